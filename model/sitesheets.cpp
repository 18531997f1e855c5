/*
 * Does the work behind the site and station pages, apart from the windows themselves: it creates
 * sites, adds and removes stations or cells, lists channels and link partners, and moves values
 * between records and page texts. A page's texts come from LoadStationFields or LoadSiteFields;
 * StoreStationFields writes edited station texts into a working record, with the stored record at
 * hand to tell what has changed. Functions that change the site or network go through TSite and
 * TNetwork, so the network's index follows. Refusals and warnings are returned as untranslated
 * texts, and a null or an empty list means there is no objection.
 */
#include "model/sitesheets.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/maplabel.h"
#include "map/siteicon.h"
#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/texts.h"

namespace {
// The site id of a link end; false for an end without station or site.
bool EndSiteId(const TStation* station, int32_t& id) {
    if (!station || !station->GetSite()) return false;
    id = station->GetSite()->GetId();
    return true;
}

// A channel list longer than this is of no use to anyone choosing from it; a band and bandwidth
// that give more (a bandwidth of a few Hz read from a file) list the first channels only.
constexpr int32_t kMaxPlanChannels = 4096;
}  // namespace

// Returns positions in the network's line list, not ids. A 0 for either site lifts the filter, so
// every link qualifies.
std::vector<int> QualifyingLinks(const TNetwork& network, int32_t siteA, int32_t siteB) {
    std::vector<int> positions;
    for (int i = 0; i < network.GetLineCount(); ++i) {
        const TLine* line = network.GetLine(i);
        bool qualifies = siteA == 0 || siteB == 0;
        int32_t a = 0, b = 0;
        // The two sites may be the link's ends in either order. A link with an end that has no
        // station or site never matches a particular pair.
        if (!qualifies && EndSiteId(line->GetStationA(), a) && EndSiteId(line->GetStationB(), b))
            qualifies = (a == siteA && b == siteB) || (b == siteA && a == siteB);
        if (qualifies) positions.push_back(i);
    }
    return positions;
}

// Can return null, when the site has no network and none is current.
TNetwork* SheetNetwork(const TSite* site) {
    if (site && site->GetNetwork()) return site->GetNetwork();
    return gCurrentNetwork;
}

// ---------------------------------------------------------------------------------------------
int CellCountIndex(int cells) {
    for (size_t i = 0; i < kCellCounts.size(); ++i)
        if (kCellCounts[i] == cells) return static_cast<int>(i);
    // A count that is not among the offered ones has no index.
    return -1;
}

// Only prepares the record: the network supplies the id but does not hold the site until AddSite
// is called.
SiteData NewSiteRecord(const TNetwork& network, Point mapPoint) {
    SiteData d;
    d.id = network.NewSiteId();
    d.name = StrPrintf("Site#%d", d.id);
    d.mapPosition = mapPoint;
    // Derived from the same point as mapPosition, so the two positions agree from the start.
    d.geoPosition = MapPointToGeo(mapPoint);
    d.label = gSiteGeneralOptions.label;
    d.icon = gSiteGeneralOptions.icon;
    // Must follow the copy of the default label, which would overwrite the text. Starting equal to
    // the name is also what lets StoreSiteName keep the label in step with it.
    d.label.text = d.name;
    return d;
}

TSite* CreateSite(TNetwork& network, Point mapPoint) {
    // The site joins the network before it gets its station: AddSite sets the back-pointer, and
    // without it AddStation would not index the station and NewCellRecord could not read a CDMA
    // network's channels per bandwidth.
    TSite* site = network.AddSite(NewSiteRecord(network, mapPoint));
    StationData station;
    if (network.GetData().kind == kRelay) {
        station.id = network.NewStationId();
        station.name = StrPrintf("Station#%d", station.id);
    } else {
        // The site is still empty here, so the first cell comes from DefaultCellRecord and gets id
        // 1.
        station = NewCellRecord(*site, 0);
    }
    site->AddStation(station);
    return site;
}

// Null means that a station may be added. The text is only marked for translation, so whoever
// shows it has to translate it.
const char* NewStationRefusal(const TSite& site) {
    return site.GetStationCount() >= kMaxRelayStations ? N_("Too many stations") : nullptr;
}

// Keeps at least one station on the site, as CreateSite sets it up; null means that deleting is
// allowed.
const char* DeleteStationRefusal(const TSite& site) {
    return site.GetStationCount() <= 1 ? N_("Can not delete the only station") : nullptr;
}

TStation* AddRelayStation(TSite& site, const TNetwork& network) {
    if (NewStationRefusal(site)) return nullptr;
    // Station 0 as it is stored, not as its page shows it.
    StationData data = site.GetStationCount() > 0 ? site.GetStation(0)->GetData() : StationData();
    // A copied id would make two stations share one index key and one coverage, so the copy gets
    // its own id, and a name made from it.
    data.id = network.NewStationId();
    data.name = StrPrintf("Station#%d", data.id);
    // The copy has no link: it receives on nothing yet, as an unlinked station read from a file.
    data.transceiver.receiveChannel = 0;
    return site.AddStation(data);
}

bool RemoveRelayStation(TSite& site, TNetwork& network, int position) {
    TStation* station = site.GetStation(position);
    if (!station || DeleteStationRefusal(site)) return false;
    // Its line of sight would still be drawn, and a later station of its id would inherit it.
    network.RemoveCoverage(station->GetId());
    // Deletes the station, so its id had to be used for the coverage before this call.
    return site.RemoveStation(station);
}

StationData DefaultCellRecord(const TSite& site) {
    StationData data;
    // A CDMA cell counts its own channels per bandwidth: a new one starts from its network's, as
    // its page would store it, not from the plain record's 1.
    const TNetwork* network = site.GetNetwork();
    // A network value below 1 is not taken over; the record then keeps its own default.
    if (site.GetNetworkKind() == kCDMA && network && network->GetData().channelsPerBandwidth >= 1)
        data.transceiver.channelsPerBandwidth = network->GetData().channelsPerBandwidth;
    return data;
}

// Cells are numbered within their site, so ids repeat from site to site. New cells copy cell 0
// with its antenna, transceiver and feeders; only an empty site starts from the default record.
StationData NewCellRecord(const TSite& site, int position) {
    StationData data = site.GetStationCount() > 0 ? site.GetStation(0)->GetData() : DefaultCellRecord(site);
    data.id = position + 1;
    data.name = StrPrintf("Cell#%d", data.id);
    return data;
}

bool ResizeCells(TSite& site, int cells) {
    const int n = site.GetStationCount();
    if (cells == n || cells < 0) return false;
    // Removing from the end leaves the positions of the remaining cells unchanged, and with them
    // the ids, which are position + 1.
    for (int i = n - 1; i >= cells; --i) site.RemoveStation(site.GetStation(i));
    // Going from 3 to 6 cells adds positions 3, 4 and 5 with ids 4, 5 and 6. Starting from none,
    // the first cell takes the defaults and the following ones copy it.
    for (int i = n; i < cells; ++i) site.AddStation(NewCellRecord(site, i));
    return true;
}

// Returns one azimuth per cell, indexed by cell. With 3 cells, start position 2 and azimuth 30,
// cell index 1 gets 30, index 2 gets 150 and index 0 gets 270. A start position of 0 names the
// last cell.
std::vector<int> SpreadTargets(int cells, int startPos1, int azimuth) {
    std::vector<int> out(static_cast<size_t>(std::max(cells, 0)));
    if (cells <= 0) return out;
    // Whole degrees only: 7 cells stand 51 apart, which leaves 54 between the last and the first.
    const int step = 360 / cells;
    int b = azimuth;
    // An azimuth of exactly 360 is left as given for the starting cell; the cells after it are
    // reduced to 0..359.
    if (b < 0 || b > 360) b = ((b % 360) + 360) % 360;
    // The start position is taken modulo the count, so any start names a cell.
    const long long start = ((static_cast<long long>(startPos1) - 1) % cells + cells) % cells;
    for (int i = 0; i < cells; ++i) {
        out[static_cast<size_t>((start + i) % cells)] = b;
        b = (b + step) % 360;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
std::vector<ChannelPlanEntry> ChannelPlan(const TNetwork& network) {
    const NetworkData& d = network.GetData();
    // The cap comes before the reserve and the loops, so a tiny bandwidth cannot make the list
    // huge.
    const int32_t n = std::min(ChannelCount(d.lowerFreq, d.upperFreq, d.bandwidth), kMaxPlanChannels);
    std::vector<ChannelPlanEntry> plan;
    plan.reserve(static_cast<size_t>(n) * 2);
    const char* mhz = tr("MHz");
    // All F channels come first, then all R channels under negative numbers: with n = 10, F1 is
    // entry 0 and R1 is entry 10. There is no channel 0. Frequencies are in GHz and shown in MHz.
    for (int32_t i = 1; i <= n; ++i)
        plan.push_back({StrPrintf("F%d: %0.3f %s", i, network.GetChannelFrequency(i) * 1000, mhz), i});
    for (int32_t i = 1; i <= n; ++i)
        plan.push_back({StrPrintf("R%d: %0.3f %s", i, network.GetChannelFrequency(-i) * 1000, mhz), -i});
    return plan;
}

int ChannelPlanIndex(const std::vector<ChannelPlanEntry>& plan, int32_t channel) {
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i].channel == channel) return static_cast<int>(i);
    // Reached for channel 0, for example, or for a number beyond the plan.
    return -1;
}

BandEdges TransceiverBandEdges(const NetworkData& network) {
    const double low = network.lowerFreq + network.duplex;
    const double high = network.upperFreq + network.duplex;
    // The edges span both the band and the band shifted by the duplex distance, whichever way it
    // points. For 7.1 to 7.4 GHz, a duplex of 0.2 gives 7.1 to 7.6, and -0.2 gives 6.9 to 7.4.
    return {low <= network.lowerFreq ? low : network.lowerFreq, high >= network.upperFreq ? high : network.upperFreq};
}

// Has three results: the first readable record of the model, an entry with an empty name when the
// database has no such model, and nullopt when a damaged record of that name comes first, so that
// nothing can be said about it.
std::optional<TransceiverEntry> CheckedTransceiver(const SdbListing<TransceiverEntry>& database,
                                                   const std::string& model) {
    const TransceiverEntry* first = nullptr;
    // Starts above any real place, so without a readable record a damaged one of that name always
    // counts.
    int32_t place = INT32_MAX;
    for (size_t i = 0; i < database.records.size(); ++i)
        if (database.records[i].name == model) {
            first = &database.records[i];
            place = database.places[i];
            break;
        }
    for (const SdbDamage& d : database.damaged)
        if (d.name == model && d.index < place) return std::nullopt;
    if (first) return *first;
    TransceiverEntry absent;
    absent.name.clear();
    return absent;
}

// Warns only about what the edit changed, so opening and closing a page with an old mismatch stays
// silent. Without a usable record there is nothing to compare with and the list is empty.
std::vector<const char*> TransceiverWarnings(const StationData& station, const StationData& before,
                                             const NetworkData& network,
                                             const std::optional<TransceiverEntry>& record) {
    std::vector<const char*> out;
    if (!record) return out;
    const TransceiverData& now = station.transceiver;
    const bool newModel = now.model != before.transceiver.model;
    if (newModel) {
        const BandEdges edges = TransceiverBandEdges(network);
        // Each band edge is tested on its own, in MHz, so a transceiver that misses both yields
        // the message twice.
        for (double f_GHz : {edges.lower_GHz, edges.upper_GHz})
            if (!TrxCoversFrequency(*record, f_GHz * 1000)) out.push_back(N_("Invalid Transceiver bandwidth"));
    }
    // A new model brings new limits, so power and threshold are tested again even when their
    // values stayed the same.
    if ((newModel || now.power != before.transceiver.power) && !TrxPowerFits(*record, now.power))
        out.push_back(N_("TRx power does not match database settings"));
    if ((newModel || now.threshold != before.transceiver.threshold) && !TrxThresholdFits(*record, now.threshold))
        out.push_back(N_("TRx threshold does not match database settings"));
    return out;
}

double FeederLoss_dB(int32_t length_m, double otherLoss_dB, double lossPer100m_dB) {
    // The loss is quoted per 100 m, hence the 0.01: 50 m at 6 dB per 100 m with 0.5 dB of other
    // losses makes 3.5 dB.
    return length_m * 0.01 * lossPer100m_dB + otherLoss_dB;
}

// ---------------------------------------------------------------------------------------------
StationFields LoadStationFields(const StationData& s) {
    StationFields f;
    f.name = s.name;
    f.height = EditText(s.antenna.height, "%0.1f");
    f.downtilt = StrPrintf("%d", s.antenna.downtilt);
    f.azimuth = StrPrintf("%d", s.antenna.azimuth);
    f.horizontal = s.antenna.polarization != 0;
    f.spaceDiversity = EditText(s.antenna.spaceDiversity, "%0.1f");
    f.frequencyDiversity = EditText(s.antenna.frequencyDiversity, "%0.1f");
    f.power = EditText(s.transceiver.power, "%0.3f");
    f.threshold = EditText(s.transceiver.threshold, "%0.3f");
    // The channel is loaded twice, as group text here and as a number below; StoreStationFields
    // reads back the one that suits the page kind.
    f.group = StrPrintf("%d", s.transceiver.channel);
    f.channelsPerBw = StrPrintf("%d", s.transceiver.channelsPerBandwidth);
    f.txLength = StrPrintf("%d", s.txFeeder.length);
    f.txOther = EditText(s.txFeeder.otherLoss, "%0.1f");
    f.rxLength = StrPrintf("%d", s.rxFeeder.length);
    f.rxOther = EditText(s.rxFeeder.otherLoss, "%0.1f");
    f.antenna = s.antenna.model;
    f.transceiver = s.transceiver.model;
    f.txWaveguide = s.txFeeder.model;
    f.rxWaveguide = s.rxFeeder.model;
    f.channel = s.transceiver.channel;
    return f;
}

// Returns false only for a number outside 1..1000 and leaves value untouched then. Text after the
// number is ignored, so "12 x" reads as 12.
bool ReadChannelsPerBandwidth(std::string_view text, int32_t networkValue, int32_t& value) {
    const std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // look too large.
    errno = 0;
    const long n = std::strtol(begin, &end, 10);
    if (end == begin) {  // no number: the network's value stays
        value = networkValue;
        return true;
    }
    if (errno == ERANGE || n < 1 || n > 1000) return false;
    value = static_cast<int32_t>(n);
    return true;
}

// Names the same limits that ReadChannelsPerBandwidth tests; the two must change together.
std::string ChannelsPerBandwidthMessage() { return LongRange(1, 1000).Message(tr("Channels per BW")); }

namespace {
void StoreFeeder(const std::optional<std::string>& model, const std::string& length, const std::string& other,
                 HardwareLossData& feeder) {
    if (model) feeder.model = *model;
    // Length and other loss are stored first because the hardware loss below is computed from
    // them.
    ReadLongField(length, feeder.length);
    ReadDoubleField(other, feeder.otherLoss);
    // No waveguide chosen: its loss per 100 m is not known here, and the computed loss stays.
    if (model) feeder.hardwareLoss = FeederLoss_dB(feeder.length, feeder.otherLoss, FindWaveguide(*model).loss);
}
}  // namespace

// Writes into work, field by field. stored is the record as it was before the edit and serves only
// to tell whether the threshold was changed.
void StoreStationFields(StationPageKind kind, const StationFields& f, const NetworkData& network,
                        const StationData& stored, StationData& work) {
    const bool relay = kind == StationPageKind::Relay;
    // Only relay pages edit the name; cells keep the one they have.
    if (relay) work.name = f.name;
    if (f.antenna) work.antenna.model = *f.antenna;
    ReadDoubleField(f.height, work.antenna.height);
    ReadLongField(f.downtilt, work.antenna.downtilt);
    ReadLongField(f.azimuth, work.antenna.azimuth);
    work.antenna.polarization = f.horizontal ? 1 : 0;
    if (relay) {
        ReadDoubleField(f.spaceDiversity, work.antenna.spaceDiversity);
        ReadDoubleField(f.frequencyDiversity, work.antenna.frequencyDiversity);
    }
    TransceiverData& t = work.transceiver;
    if (f.transceiver) t.model = *f.transceiver;
    ReadDoubleField(f.power, t.power);
    // Every kind starts from the network's value. A CDMA cell may then replace it with its own,
    // and a text out of range leaves the network's value in place.
    t.channelsPerBandwidth = network.channelsPerBandwidth;
    if (kind == StationPageKind::CDMA)
        ReadChannelsPerBandwidth(f.channelsPerBw, network.channelsPerBandwidth, t.channelsPerBandwidth);
    double threshold = t.threshold;
    if (ReadDoubleField(f.threshold, threshold)) {
        t.threshold = threshold;
        // An estimated real threshold stays until the threshold itself is changed.
        if (threshold != stored.transceiver.threshold) t.realThreshold = threshold;
    }
    if (relay) {
        if (f.channel) t.channel = *f.channel;
        // A relay station receives on the other half of the same channel pair: sending on F3 (3)
        // means receiving on R3 (-3).
        t.receiveChannel = -t.channel;
    } else {
        ReadLongField(f.group, t.channel);
    }
    StoreFeeder(f.txWaveguide, f.txLength, f.txOther, work.txFeeder);
    StoreFeeder(f.rxWaveguide, f.rxLength, f.rxOther, work.rxFeeder);
}

// ---------------------------------------------------------------------------------------------
SiteFields LoadSiteFields(const SiteData& site) {
    const GeoPoint geo = MapPointToGeo(site.mapPosition);
    return {site.name, FormatLongitude(geo), FormatLatitude(geo)};
}

PositionFault ReadSitePosition(const SiteFields& shown, const std::string& longitude, const std::string& latitude,
                               Point stored, Point& mapPoint) {
    // Texts as shown name the stored point, also where the two-decimal seconds would not lead
    // back to it exactly.
    if (longitude == shown.longitude && latitude == shown.latitude) {
        mapPoint = stored;
        return PositionFault::None;
    }
    // ParseMapPoint reports through the global gOutOfArea, which has to be read before the next
    // parse overwrites it. On a fault mapPoint is not written.
    const Point p = ParseMapPoint(longitude, latitude);
    if (!gOutOfArea) {
        mapPoint = p;
        return PositionFault::None;
    }
    // Which text is at fault: the longitude with the area's own top latitude.
    ParseMapPoint(longitude, FormatLatitude(MapPointToGeo({0, 0})));
    // The second parse used a latitude known to lie in the area, so a point still outside puts the
    // blame on the longitude. When both texts are wrong, the longitude is reported first.
    return gOutOfArea ? PositionFault::Longitude : PositionFault::Latitude;
}

void StoreSiteName(SiteData& work, std::string& previousName, const std::string& typed, bool typedByUser) {
    work.name = typed;
    // The label follows the name only while it still equals the previous one. With name and label
    // both "Hill", typing "Hill 2" changes both; a label reworded to "North" stays. Names set by
    // the program leave the label and previousName alone.
    if (typedByUser && work.label.text == previousName) {
        work.label.text = typed;
        previousName = typed;
    }
}

void PaintSitePreview(Canvas& canvas, Point centre, const SiteData& site) {
    const Point anchor = LabelConnectorEnd(centre, site.label.angle, site.label.length);
    const Rect square = IconSquare(centre, site.icon.size);
    // The connector starts at the centre of the symbol, so it is drawn first and the symbol covers
    // its beginning; the label comes last, on top.
    if (site.label.visible) DrawLabelConnector(canvas, site.label, centre, anchor);
    DrawSiteIcon(canvas, square, site.icon, kSiteIconCategory, 0);
    if (site.label.visible) DrawLabel(canvas, site.label, anchor);
}

// ---------------------------------------------------------------------------------------------
std::vector<TStation*> ConnectCandidates(const TStation& station, const TNetwork& network) {
    std::vector<TStation*> out;
    for (const auto& site : network.Sites()) {
        // Skipping the station's own site also keeps the station itself out of the list.
        if (site.get() == station.GetSite()) continue;
        for (const auto& s : site->Stations())
            if (!s->GetLink()) out.push_back(s.get());
    }
    return out;
}

TLine* ConnectStations(TNetwork& network, TStation* a, TStation* b) {
    if (!a || !b) return nullptr;
    // Works on a copy of the general link settings, so the label text set here does not reach the
    // defaults for later links.
    LineData data = gLineGeneral;
    data.label.text = a->GetName() + "-" + b->GetName();
    return network.AddLine(a, b, data);
}
