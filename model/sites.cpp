/*
 * Keeps sites, their stations and the owning network in step, and answers the geometric questions
 * about them: which sector faces a bearing, what the combined antenna pattern is, where the symbol
 * lies on screen. A site owns its stations, while a station only points back to its site and to
 * its link. Stations are added, removed and renumbered through AddStation, RemoveStation and
 * SetId, because these also update the network's station index; changing the list or an id
 * directly would leave that index stale. A site without a network works the same way but skips the
 * index. Painting and hit testing both start from ClientPosition, which depends on the current
 * area view.
 */
#include "model/sites.h"

#include <algorithm>
#include <cmath>

#include "equipment/antenna.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/report.h"

SiteGeneralOptions gSiteGeneralOptions;
StationData gSubscriber;

namespace {
// The side of a symbol at a scale, kept within int.
int ScaledSide(int scale, int size) { return ClampToInt(static_cast<long long>(scale) * size); }
}  // namespace

// ---------------------------------------------------------------------------------------------
TStation::TStation(TSite* site, const StationData& data) : data_(data), site_(site) {}

TStation::~TStation() {
    if (link_) link_->Forget(this);
}

void TStation::SetId(int32_t id) {
    TNetwork* network = site_ ? site_->GetNetwork() : nullptr;
    if (id == data_.id) return;
    // The index entry is taken out while the record still holds the old id and put back once the
    // new one is written. Going from 5 to 9, the station leaves under 5 and returns under 9; with
    // the order changed, the removal would look for the wrong id.
    if (network) network->StationIndexRemove(*this);
    data_.id = id;
    if (network) network->StationIndexAdd(*site_, *this, false);
}

std::string TStation::GetIdText() const { return StrPrintf("%d", data_.id); }

// A station without a site gets empty brackets, as in "Sector1()".
std::string TStation::GetLabel() const { return data_.name + "(" + (site_ ? site_->GetName() : std::string()) + ")"; }

TStation* TStation::GetLinkedStation() const {
    if (!link_) return nullptr;
    // By identity: station ids may repeat (cells are numbered within their site, and files are
    // not checked), and an id compare would then answer the station itself.
    return link_->GetStationA() == this ? link_->GetStationB() : link_->GetStationA();
}

void TStation::GetAntennaPattern(PatternArray& out, int plane, bool copolar) const {
    FindAntenna(data_.antenna.model).GetPattern(out, plane, copolar);
}

void TStation::GetHorizontalPattern(PatternArray& out, int polarization) const {
    out.fill(0.0f);
    GetAntennaPattern(out, 1, IsCoPolar(data_.antenna.polarization, polarization));
    // Index 0 is -180 degrees and index 360 is +180, the same direction, so both must carry the
    // same value.
    out[360] = out[0];
}

double TStation::GetAntennaGain() const { return FindAntenna(data_.antenna.model).gain; }

// ---------------------------------------------------------------------------------------------
int SectorAtBearing(int bearing, int stationCount, int azimuth0) {
    if (stationCount <= 0) return -1;
    // Bearings and azimuths read from files may lie anywhere: both are brought into 0..359,
    // which leaves the result for values already there unchanged.
    const int b = ((bearing % 360) + 360) % 360;
    const int azimuth = ((azimuth0 % 360) + 360) % 360;
    // More than 360 stations would make the width 0 and the division below fail, hence the lower
    // bound of 1.
    const int w = std::max(1, 360 / stationCount);
    // The first sector starts half a width before station 0's azimuth, so that the azimuth lies in
    // its middle. The start may be negative.
    const int s = azimuth - w / 2;
    // Degrees clockwise from that start. With 3 stations and azimuth 0, w is 120 and s is -60:
    // bearing 60 gives d = 120 and station 1, bearing 300 gives d = 360, quotient 3, and the
    // modulo leads back to station 0. The modulo also gives station 0 the degrees left over when
    // 360 does not divide evenly, 3 of them for 7 stations.
    const int d = s < b ? b - s : b + 360 - s;
    return (d / w) % stationCount;
}

TSite::TSite(const SiteData& data, int networkKind, TNetwork* network)
    : data_(data), kind_(networkKind), network_(network) {}

TSite::~TSite() {
    while (!stations_.empty()) {
        // A station that RemoveStation turns down is erased directly, so each round shortens the
        // list and the loop ends.
        if (!RemoveStation(stations_.front().get())) stations_.erase(stations_.begin());
    }
}

std::string TSite::GetIdText() const { return StrPrintf("%d", data_.id); }

TStation* TSite::GetStation(int index) const {
    if (index < 0 || index >= GetStationCount()) return nullptr;
    return stations_[static_cast<size_t>(index)].get();
}

TStation* TSite::AddStation(const StationData& data) {
    stations_.push_back(std::make_unique<TStation>(this, data));
    TStation* added = stations_.back().get();
    // The index is told once the station is in the list. The returned pointer outlives later
    // growth of the vector, since only the unique_ptrs move and not the stations.
    if (network_) network_->StationIndexAdd(*this, *added, true);
    return added;
}

bool TSite::RemoveStation(TStation* station) {
    // Searching from the back finds the last station at once, the one ResizeCells removes first.
    auto it = std::find_if(stations_.rbegin(), stations_.rend(),
                           [station](const std::unique_ptr<TStation>& s) { return s.get() == station; });
    if (!station || it == stations_.rend()) return false;
    if (network_) {
        TStation* partner = station->GetLinkedStation();
        // The links go while both stations still exist. The station's own link is read only after
        // the partner's has been removed, because the two are normally one link and it must not be
        // removed twice.
        if (partner && partner->GetLink()) network_->RemoveLine(partner->GetLink());
        if (station->GetLink()) network_->RemoveLine(station->GetLink());
        network_->StationIndexRemove(*station);
    }
    // A reverse iterator's base() lies one past its element, so the step with next is what makes
    // the erase hit the station found and not its neighbour.
    stations_.erase(std::next(it).base());
    return true;
}

int TSite::GetSectorAt(Point mapPoint) const {
    if (stations_.empty()) return -1;
    return SectorAtBearing(MapBearing(data_.mapPosition, mapPoint), GetStationCount(),
                           stations_.front()->GetData().antenna.azimuth);
}

double TSite::GetStationAntennaGain(int index) const {
    const TStation* s = GetStation(index);
    return s ? s->GetAntennaGain() : 0.0;
}

void TSite::GetCompositePattern(PatternArray& out, int polarization) const {
    out.fill(0.0f);
    const int n = GetStationCount();
    if (n == 0) return;
    const long long w = std::max(1, 360 / n);
    PatternArray p;
    for (int j = 0; j < n; ++j) {
        stations_[static_cast<size_t>(j)]->GetHorizontalPattern(p, polarization);
        for (int k = 0; k < 360; ++k) {
            // Station j's value at k lands j widths further on: with 3 stations, station 1's value
            // at 300 goes to (300 + 120) % 360 = 60. The stations' own azimuths play no part here.
            const size_t i = static_cast<size_t>((k + j * w) % 360);
            if (!(out[i] >= p[static_cast<size_t>(k)])) out[i] = p[static_cast<size_t>(k)];
        }
    }
    out[360] = out[0];
}

double TSite::GetMeanAntennaHeight() const {
    if (stations_.empty()) return 0.0;
    double sum = 0.0;
    // Truncating at every step can lower the result: 30.6 and 21.6 give 30, then 51, then 25,
    // while the plain mean is 26.1.
    for (const auto& s : stations_) sum = std::trunc(s->GetData().antenna.height + sum);
    return std::trunc(sum / static_cast<double>(stations_.size()));
}

// Reads the global view, which must exist before a site is painted or hit-tested.
Point TSite::ClientPosition() const { return MapPointToScreen(data_.mapPosition, gAreaView->zoom); }

// Each call draws one layer: 1 the symbol, 2 the connector, 3 the label; other passes draw
// nothing. Passes 2 and 3 compute the same end point, which is what keeps the label attached to
// its connector.
void TSite::Paint(Canvas& canvas, int scale, int pass) {
    const Point p = ClientPosition();
    switch (pass) {
        case 1: {
            // The symbol is turned to station 0's azimuth, or to 0 when the site has no stations.
            const int azimuth = stations_.empty() ? 0 : stations_.front()->GetData().antenna.azimuth;
            DrawSiteIcon(canvas, IconSquare(p, ScaledSide(scale, data_.icon.size)), data_.icon, kSiteIconCategory,
                         azimuth);
            break;
        }
        case 2:
            if (data_.label.visible)
                DrawLabelConnector(canvas, data_.label, p,
                                   LabelConnectorEnd(p, data_.label.angle, ScaledConnectorLength(data_.label, scale)));
            break;
        case 3:
            if (data_.label.visible)
                DrawLabel(canvas, data_.label,
                          LabelConnectorEnd(p, data_.label.angle, ScaledConnectorLength(data_.label, scale)));
            break;
        default: break;
    }
}

void TSite::GetGeometry(int32_t& id, Point& mapPosition, Size& size) const {
    id = data_.id;
    mapPosition = data_.mapPosition;
    size = {data_.icon.size, data_.icon.size};
}

bool TSite::HitTest(Point client) const { return IconSquare(ClientPosition(), data_.icon.size).Contains(client); }

void TSite::ShowReport(ReportHost& host) {
    std::unique_ptr<ZelReport> report;
    try {
        report = BuildSiteReport(*this);
    } catch (const ZelError&) {
        // The host is not called at all in this case; exceptions other than ZelError pass on to
        // the caller.
        return;
    }
    host.ShowReport(std::move(report), true, 1.5f);
}

// ---------------------------------------------------------------------------------------------
SiteGeneralOptions DefaultSiteGeneralOptions() {
    SiteGeneralOptions o;
    // Copies the default label as it stands at this moment, so it has to be set up before
    // InitSiteDefaults runs.
    o.label = gDefaultLabel;
    o.SetIconDefaults();
    return o;
}

void InitSiteDefaults() { gSiteGeneralOptions = DefaultSiteGeneralOptions(); }

StationData DefaultSubscriber() {
    StationData s;
    s.id = -1;
    s.name = kSubscriberName;
    s.antenna.model = "Default";
    s.antenna.height = 1.5;
    return s;
}

void InitSubscriberDefaults() { gSubscriber = DefaultSubscriber(); }
