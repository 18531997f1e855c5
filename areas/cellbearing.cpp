#include "areas/cellbearing.h"

#include "model/sites.h"
#include "propagation/pathloss.h"

std::array<int16_t, 361> SectorsByBearing(const TSite& site) {
    std::array<int16_t, 361> table;
    const int n = site.GetStationCount();
    const int azimuth = n > 0 ? site.GetStation(0)->GetData().antenna.azimuth : 0;
    for (int b = -180; b <= 180; ++b)
        table[static_cast<size_t>(b + 180)] = static_cast<int16_t>(SectorAtBearing(b, n, azimuth));
    return table;
}

void BearingTables::Make(int stations, int azimuth0, const PatternArray* composite) {
    for (int b = -180; b <= 180; ++b) {
        sector[static_cast<size_t>(b + 180)] = static_cast<int16_t>(SectorAtBearing(b, stations, azimuth0));
        if (composite)
            patternLoss[static_cast<size_t>(b + 180)] = HorizontalPatternLossAtBearing(b, azimuth0, *composite);
    }
}

CellBearings::CellBearings(Point from, int columnLeft, int columnRight) : bearing_(from), left_(columnLeft) {
    if (columnRight > columnLeft) columns_.reserve(static_cast<size_t>(columnRight - columnLeft));
    for (int x = columnLeft; x < columnRight; ++x) columns_.push_back(bearing_.ColumnOf(x));
}

void CellBearings::SetRow(int y) {
    row_ = bearing_.RowOf(y);
    y_ = y;
}

int CellBearings::At(int x) { return bearing_.ToAlong({x, y_}, row_, columns_[static_cast<size_t>(x - left_)], last_); }

void CellBearings::Fill(int x0, int x1, int16_t* out) {
    for (int x = x0; x < x1; ++x) *out++ = static_cast<int16_t>(At(x));
}

SharedBearings::SharedBearings(Point from, int columnLeft, int columnRight) : bearing_(from), left_(columnLeft) {
    if (columnRight > columnLeft) columns_.reserve(static_cast<size_t>(columnRight - columnLeft));
    for (int x = columnLeft; x < columnRight; ++x) columns_.push_back(bearing_.ColumnOf(x));
}
