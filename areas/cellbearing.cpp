/*
 * Fills the per-degree lookup tables and the per-column bearing terms once, so that sweeps over
 * cells only read them.
 */
#include "areas/cellbearing.h"

#include "model/sites.h"
#include "propagation/pathloss.h"

void BearingTables::Make(int stations, int azimuth0, const PatternArray* composite) {
    for (int b = -180; b <= 180; ++b) {
        // Bearing -180 lands at index 0, 0 at 180 and 180 at 360, matching Index.
        sector[static_cast<size_t>(b + 180)] = static_cast<int16_t>(SectorAtBearing(b, stations, azimuth0));
        if (composite)
            patternLoss[static_cast<size_t>(b + 180)] = HorizontalPatternLossAtBearing(b, azimuth0, *composite);
    }
}

SharedBearings::SharedBearings(Point from, int columnLeft, int columnRight) : bearing_(from), left_(columnLeft) {
    if (columnRight > columnLeft) columns_.reserve(static_cast<size_t>(columnRight - columnLeft));
    for (int x = columnLeft; x < columnRight; ++x) columns_.push_back(bearing_.ColumnOf(x));
}
