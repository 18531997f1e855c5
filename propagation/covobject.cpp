/*
 * Turns a coverage entry and its result file into an information report, a hit test and traffic
 * sums per sector. The report and the hit test pick the file by the entry's kind and read just its
 * header, while the sector load maps the level file and walks its rows. ComputeSectorLoad leaves
 * plain sums of traffic density in SectorLoad, and BuildSectorLoadReport multiplies them by the
 * cell area, so the loads are not in Erlang until they are printed. Subscriber settings, land
 * types and map scale come from globals, read at the time of the call.
 */
#include "propagation/covobject.h"

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/mappedfile.h"
#include "platform/strutil.h"
#include "propagation/bearing.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/preferences.h"
#include "services/report.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
const char* PolarizationText(int32_t polarization) { return polarization == 0 ? tr("Vertical") : tr("Horizontal"); }

// The path of the file a coverage entry shows: its line-of-sight file for kinds 1 and 2, its
// level file otherwise.
std::string CoverageObjectFile(const TCoverage& coverage, const TNetwork& network) {
    // Kinds 1 and 2 are two views of one file, so both entries depend on the same header.
    const int32_t number = network.GetData().number, owner = coverage.GetOwnerId();
    const int32_t kind = coverage.GetKind();
    return kind == 1 || kind == 2 ? LosFileName(number, owner) : CoverageFileName(number, owner);
}
}  // namespace

// A null result with an empty problem means there is nothing to describe, the file is missing, its
// centre is off the map area, or memory ran out while lines were added. A non-empty problem comes
// from the header read and always goes with null.
std::unique_ptr<ZelReport> BuildCoverageReport(const TCoverage& coverage, const TNetwork& network,
                                               std::string& problem) {
    problem.clear();
    const bool relay = network.GetData().kind == kRelay;
    const int32_t owner = coverage.GetOwnerId();
    // In a relay network the owner id names a station and the site is reached through it;
    // otherwise the id names the site itself.
    const TStation* station = relay ? network.FindStation(owner) : nullptr;
    const TSite* site = relay ? (station ? station->GetSite() : nullptr) : network.FindSite(owner);
    // An owner that has gone, or a site without stations, has nothing to describe.
    if (!site || (relay && !station) || site->GetStationCount() == 0) return nullptr;
    // For a site, station 0 supplies the antenna model, azimuth and polarization lines. The
    // station count checked above guarantees that it exists.
    const TStation& first = station ? *station : *site->GetStation(0);
    CoverageHeader header;
    if (ReadCoverageHeader(CoverageObjectFile(coverage, network), header, problem) != kCoverageHeaderRead)
        return nullptr;

    auto report = std::make_unique<ZelReport>(tr("Coverage Info"), 42);
    try {
        ReportLineWriter out(*report, "coverage");
        const int32_t kind = coverage.GetKind();
        out.Line(kind == 3 ? tr("Signal") : kind == 1 ? tr("Line-Of-Sight") : tr("Not Line-Of-Sight"), 700);
        const std::string name = relay ? station->GetName() : site->GetName();
        const std::string id = relay ? station->GetIdText() : site->GetIdText();
        out.Line(StrPrintf("%s: %s (#%s)", tr("Station"), name.c_str(), id.c_str()));
        // Distance and both antenna heights are taken from the file's header, so they are the
        // values stored with the result. Names, antenna data and powers come from the network as
        // it stands now and may have been edited since.
        out.Line(StrPrintf("%s: %6.2lf %s", tr("Distance"), header.maxDistance, tr("[km]")));
        // The ground at the antenna, with the clutter the land type adds (signed, as the site
        // report shows it).
        const Point at = site->GetData().mapPosition;
        const unsigned ground = GetTerrainHeight(at);
        const int land = GetLandTypeAt(at);
        // The land type is range-checked before it indexes the table; a value outside it counts as
        // no clutter. With ground 120 and extra 15 the line reads "120(+15)".
        const int extra = land >= 0 && land < kMaxLandTypes ? gLandTypes[static_cast<size_t>(land)].extraHeight : 0;
        if (extra != 0)
            out.Line(StrPrintf("%s: %4u(%+d) %s", tr("Height"), ground, extra, tr("[m]")));
        else
            out.Line(StrPrintf("%s: %4u %s", tr("Height"), ground, tr("[m]")));
        const StationData& s = first.GetData();
        out.Line(StrPrintf("%s: %s", PadLabel(tr("Antenna"), 11).c_str(), s.antenna.model.c_str()));
        out.Line(StrPrintf("  %s: %6.2lf %s", PadLabel(tr("Height"), 11).c_str(), header.baseHeight, tr("[m]")));
        // Azimuth, gain, polarization and power are listed for the signal kind alone; the
        // line-of-sight kinds show just the antenna model and height.
        if (kind == 3) {
            out.Line(StrPrintf("  %s: %6d %s", PadLabel(tr("Azimuth"), 11).c_str(), s.antenna.azimuth, tr("[degr.]")));
            const double gain = relay ? station->GetAntennaGain() : site->GetStationAntennaGain(0);
            out.Line(StrPrintf("  %s: %6.2lf %s", PadLabel(tr("Gain"), 11).c_str(), gain, tr("[dBi]")));
            out.Line(StrPrintf("  %s: %s", PadLabel(tr("Polarization"), 11).c_str(),
                               PolarizationText(s.antenna.polarization)));
            if (relay) {
                out.Line(
                    StrPrintf("%s: %6.2lf %s", PadLabel(tr("Power"), 11).c_str(), s.transceiver.power, tr("[dBm]")));
            } else {
                // A site lists one power per station, numbered from 1, whereas the gain above is
                // that of its first station.
                for (int k = 0; k < site->GetStationCount(); ++k)
                    out.Line(StrPrintf("%s %d: %6.2lf %s", PadLabel(tr("Power"), 11).c_str(), k + 1,
                                       site->GetStation(k)->GetData().transceiver.power, tr("[dBm]")));
            }
        }
        out.Line("");
        out.Line(StrPrintf("%s:", tr("Subscriber")));
        out.Line(StrPrintf("%s: %s", PadLabel(tr("Antenna"), 11).c_str(), gSubscriber.antenna.model.c_str()));
        out.Line(StrPrintf("  %s: %6.2lf %s (%s)", PadLabel(tr("Height"), 11).c_str(), header.subscriberHeight,
                           tr("[m]"), gPreferences.subscriberOnRoof ? tr("from roof") : tr("from ground")));
        if (kind == 3) {
            out.Line(StrPrintf("  %s: %s", PadLabel(tr("Polarization"), 16).c_str(),
                               PolarizationText(gSubscriber.antenna.polarization)));
            out.Line(StrPrintf("  %s: %6.2lf %s", PadLabel(tr("Gain"), 16).c_str(),
                               FindAntenna(gSubscriber.antenna.model).gain, tr("[dBi]")));
            out.Line(StrPrintf("%s: %5.2lf %s", tr("Rx Hardware Loss"), gSubscriber.rxFeeder.hardwareLoss, tr("[dB]")));
        }
    } catch (const ZelError&) {
        return nullptr;  // AddLine has already said "Error: Out of memory"
    }
    return report;
}

// Each stored loss is turned into a received level for the sector that faces the cell, and the
// land type's traffic is added to that sector when the level passes the threshold. Every false
// return comes before out is first written, so a refused call leaves it unchanged. Running out of
// memory for the sums throws ZelError instead.
bool ComputeSectorLoad(const TCoverage& coverage, const TNetwork& network, SectorLoad& out) {
    // The owner of a relay network's coverage is a station: the site lookup by its id would load an
    // unrelated site.
    if (network.GetData().kind == kRelay) return false;
    const TSite* site = network.FindSite(coverage.GetOwnerId());
    if (!site || site->GetStationCount() == 0) return false;
    // The stations' antennas are looked up again wherever the cells change sector: read from the
    // database once.
    const EquipmentLookupScope lookups;
    const int count = site->GetStationCount();
    // One pattern for the whole site, made once for the subscriber's polarization; the loop then
    // only looks up the loss at a bearing.
    PatternArray composite{};
    site->GetCompositePattern(composite, gSubscriber.antenna.polarization);
    MappedFile file;
    if (!MapFileReadOnly(file, CoverageFileName(network.GetData().number, coverage.GetOwnerId()))) return false;
    CoverageHeader header;
    // The shape check also fills the header, and must pass before side is used for the corner and
    // the row walk.
    if (!IsLevelFileShape(file.Data(), file.Size(), &header)) return false;
    Point centre;
    if (!CoverageCentre(header, centre)) return false;  // another area's result
    // The side is odd, so the centre cell has half cells on either side. With side 5 and centre x
    // 100, half is 2 and the columns run from 98 to 102.
    const int32_t side = header.side, half = (side - 1) / 2;
    const Point corner{centre.x - half, centre.y - half};
    const Point antenna = site->GetData().mapPosition;
    const int azimuth0 = site->GetStation(0)->GetData().antenna.azimuth;
    const double threshold = gSubscriber.transceiver.threshold;
    try {
        // Assigning also drops sums left from an earlier call with the same object.
        out.loads.assign(static_cast<size_t>(count), 0.0);
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Error: Out of memory"), "coverage", __LINE__);
    }
    // The level of every stored cell is summed into its sector, walking the stored runs of each row
    // (the order of a matrix of levels walked row by row): a large square that stores few cells
    // costs those cells, not its side squared. A row whose record is damaged stores nothing.
    const FastBearing bearing(antenna);
    // No accepted sector index is negative, so -2 makes the first counted cell load its gain and
    // power.
    int sector = -2;
    double power = 0, gain = 0;
    std::vector<CoverageRun> runs;
    for (int32_t r = 0; r < side; ++r) {
        if (!CoverageRowRuns(file.Data(), file.Size(), r, side, runs) || runs.empty()) continue;
        // The terms that depend on the row alone are worked out once here and shared by its cells.
        const FastBearing::Row rowTerms = bearing.RowOf(corner.y + r);
        for (const CoverageRun& run : runs)
            for (int i = 0; i < run.length; ++i) {
                const int v = run.bytes[i];
                if (v == 0 || v == kToCompute) continue;  // nothing stored, or never computed
                // A run's start is counted from the left edge of the square: with corner x 98,
                // start 1 and i 2 the cell is at x 101.
                const Point p{corner.x + run.start + i, corner.y + r};
                const int b = bearing.To(p, rowTerms, bearing.ColumnOf(p.x));
                const int k = SectorAtBearing(b, count, azimuth0);
                // A bearing that falls in no sector adds nothing.
                if (k < 0 || k >= count) continue;
                // Neighbouring cells mostly share a sector, so gain and power are fetched again
                // only when it changes.
                if (k != sector) {
                    sector = k;
                    gain = site->GetStationAntennaGain(k);
                    power = GetStationPower(*site, k);
                }
                // For example, power 43, gain 15, stored loss 130 and pattern loss 3 give a level
                // of -75, which counts against a threshold of -100. A level equal to the threshold
                // does not count.
                const double level = power + gain - v - HorizontalPatternLossAtBearing(b, azimuth0, composite);
                if (level > threshold) {
                    const int land = GetLandTypeAt(p);
                    if (land >= 0 && land < kMaxLandTypes)
                        out.loads[static_cast<size_t>(k)] += gLandTypes[static_cast<size_t>(land)].traffic;
                }
            }
    }
    out.siteName = site->GetName();
    out.idText = site->GetIdText();
    out.centre = header.centre;
    return true;
}

// Needs a load filled by ComputeSectorLoad. Returns null when adding a line fails.
std::unique_ptr<ZelReport> BuildSectorLoadReport(const SectorLoad& load) {
    auto report = std::make_unique<ZelReport>(tr("Sector Load"), 30);
    try {
        ReportLineWriter out(*report, "coverage");
        out.Line(StrPrintf("%s: %s (#%s)", tr("Station"), load.siteName.c_str(), load.idText.c_str()));
        out.Line(StrPrintf(tr("Longtitude: %s"), FormatLongitude(load.centre).c_str()));
        out.Line(StrPrintf(tr("Latitude: %s"), FormatLatitude(load.centre).c_str()));
        out.Line(StrPrintf(tr("Sectors Number: %d"), static_cast<int>(load.loads.size())));
        // The factor turns square metres into km2: map points of 50 by 50 m give 0.0025, so a
        // density sum of 400 prints as a load of 1.000000.
        const double cell = gMapPointX * gMapPointY * 0.000001;  // km2
        for (size_t k = 0; k < load.loads.size(); ++k)
            out.Line(StrPrintf(tr("Sector %d Load: %f"), static_cast<int>(k + 1), load.loads[k] * cell));
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}

// ---- the map object's own operations
std::string TCoverage::GetIdText() const { return StrPrintf("%d", owner_); }

// Only the id carries information; position and size are always zero.
void TCoverage::GetGeometry(int32_t& id, Point& mapPosition, Size& size) const {
    id = owner_;
    mapPosition = {0, 0};
    size = {0, 0};
}

// The target is a disc around the stored centre with the stored maximum distance as radius, edge
// included. The header is read from disk on each call, so a recomputed file takes effect at once.
bool TCoverage::HitTest(Point client) const {
    if (!gCurrentNetwork) return false;
    // The hit test runs at every move of the mouse over the map: a file it cannot read misses,
    // silently (the drawing has said it once).
    CoverageHeader header;
    std::string problem;
    if (ReadCoverageHeader(CoverageObjectFile(*this, *gCurrentNetwork), header, problem) != kCoverageHeaderRead)
        return false;
    const Point p = ScreenToMapPoint(client, gAreaView->zoom);
    // The header read has already refused a centre outside the map area, so this conversion gives
    // a point on the map.
    const Point centre = GeoToMapPoint(header.centre, true);
    return MapDistance(p, centre) <= header.maxDistance;
}

void TCoverage::ShowReport(ReportHost& host) {
    if (!gCurrentNetwork) return;
    std::string problem;
    std::unique_ptr<ZelReport> report = BuildCoverageReport(*this, *gCurrentNetwork, problem);
    // A problem and a report never come together: an unreadable file gives just the warning, a
    // readable one just the report.
    if (!problem.empty()) WarnInScope(problem);
    if (report) host.ShowReport(std::move(report), true, 1.5f);
}
