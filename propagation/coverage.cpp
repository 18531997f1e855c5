/*
 * Turns the distance, step and angles of a coverage run into a square grid of loss bytes around a
 * station or site, and carries that grid from the mask to a saved and registered level file. The
 * constructor fixes the owner, the centre and the geometry, and ComputeLevels then runs the stages
 * in order around a sweep that the model supplies. All stages work in place on the same grid: the
 * mask marks the cells to compute, the sweep and the gap filling replace those marks with losses,
 * and the merge may enlarge the grid before it is written. The free functions hold the bearing,
 * radius and terrain arithmetic, which depends on the global map scale and project data, so those
 * must be set up before a run starts.
 */
#include "propagation/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/resultlog.h"
#include "propagation/warnings.h"
#include "services/fieldcheck.h"
#include "services/parallel.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void OutOfMemory() { throw ZelError(tr("Error: Out of memory"), "coverage", __LINE__); }

// The obstacle footprint in map points, as FindObstacleAt measures it.
long long FootprintPoints(int32_t metres, double pointSize) {
    // Rounds to the nearest whole point once truncated: 26 m at 10 m a point gives 2.6 + 0.5 =
    // 3.1, so 3. The clamp keeps the quotient within what the integer cast can hold when a point
    // is tiny.
    const double q = metres / pointSize + 0.5;
    return static_cast<long long>(std::clamp(q, -1e12, 1e12));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
std::string CheckCoverageGeometry(double maxDistance, double step, int32_t start, int32_t end, double cell,
                                  double minDistance, double maxAllowed) {
    if (!(cell > 0)) return tr("Error: Path load");  // no map area: nothing can be sampled
    const double r = maxDistance * 1000;
    // n >= 1 needs R >= cell / 2; S <= 32767 needs n <= 16383 (R < 16383.5 cells). The message
    // gives the distances that the dialog and the grid both allow, in metres rounded inward.
    const double n = std::trunc(r / cell + 0.5);
    // The negated comparisons also refuse a NaN, which would pass a plain "n < 1" test. A radius
    // of 5000 m with 100 m cells gives n = 50 and passes.
    if (!(n >= 1) || !(n <= (kMaxCoverageSide - 1) / 2)) {
        // With 25 m cells the grid's own lower bound is ceil(12.5) = 13 m, quoted as 0.013 km, and
        // its upper bound is floor(409587.5 - 1) = 409586 m, quoted as 409.586 km. The dialog's
        // bounds replace them where they are tighter.
        const double lowest = std::max(minDistance, std::ceil(cell / 2) / 1000);
        const double highest = std::min(maxAllowed, std::floor(16383.5 * cell - 1) / 1000);
        return DoubleRange(lowest, highest).Message(tr("Distance"));
    }
    // Half the step over the radius becomes the argument of an arcsine in MakeCoverageGeometry,
    // which has no result above 1; hence the limit of twice the radius.
    if (!(step > 0) || !(0.5 * step / r <= 1)) return DoubleRange(std::round(cell), 2 * r).Message(tr("Step"));
    // A sector through north wraps: 350 to 10 gives 10 + 360 - 350 = 20 degrees.
    const int32_t span = end < start ? end + 360 - start : end - start;
    if (span <= 0) return tr("End angle must differ from Start angle");
    return {};
}

// The check comes first, so the divisions and the arcsine below have valid input. For a radius of
// 1000 m, a step of 100 m and a full circle, theta is about 5.73 degrees, 360 / 5.73 + 1 truncates
// to 63 radials, and the step is re-spread to 360 / 62 = 5.81 degrees, so that the last radial
// falls exactly on the end angle.
CoverageGeometry MakeCoverageGeometry(double maxDistance, double step, int32_t start, int32_t end, double cell) {
    const std::string refusal = CheckCoverageGeometry(maxDistance, step, start, end, cell);
    if (!refusal.empty()) throw ZelError(refusal, "coverage", __LINE__);
    CoverageGeometry g;
    g.radius_m = maxDistance * 1000;
    g.cell_m = cell;
    g.half = static_cast<int32_t>(std::trunc(g.radius_m / cell + 0.5));
    g.side = 2 * g.half + 1;
    const double theta = 2 * std::asin(0.5 * step / g.radius_m);
    double thetaDeg = theta * 180 / kPi;
    double span = end - start;
    if (end < start) span += 360;
    const double count = std::trunc(span / thetaDeg + 1.0);
    // The cap keeps the cast within 32 bits when a very small step asks for a huge number of
    // radials.
    g.radialCount = static_cast<int32_t>(std::min(count, 1e9));
    if (g.radialCount < 2) g.radialCount = 2;  // a span under one angular step: its two edges
    thetaDeg = span / (g.radialCount - 1);
    g.angularStep_deg = thetaDeg;
    g.angularStep_rad = thetaDeg * kPi / 180;
    return g;
}

// Offsets are scaled to ground units first, so the bearing is right when map points are not
// square. East (1, 0) gives phi 0 and bearing 90; west (-1, 0) gives phi 180, so -180 + 450 = 270.
// A cell just west of north, with phi 90.3, gives 359.7 and rounds to 360, not 0.
int CellBearing(int dx, int dy) {
    const double phi = std::atan2(-dy * gMapPointY, dx * gMapPointX) * 180 / kPi;
    const double bearing = -phi < -90 ? -phi + 450 : -phi + 90;
    return static_cast<int>(bearing + 0.5);
}

// A plain sector includes both its edges, while one through north leaves them out: for 350 to 10,
// bearings 355 and 5 are in, 350 and 10 are not.
bool BearingInSector(int b, int32_t start, int32_t end) {
    if (start < end) return start <= b && b <= end;
    return b < end || b > start;
}

// The half added is half a metre, not half a map point, and the cast truncates toward zero. With a
// radius of 1000 m and 10 m points, angle 90 gives 1000.5 / 10, so 100 points east and none north.
// The row offset is subtracted because map rows grow southward.
Point RadialEndPoint(Point centre, double radius, double angle) {
    const double a = angle * kPi / 180;
    const int dx = static_cast<int>((radius * std::sin(a) + 0.5) / gMapPointX);
    const int dy = static_cast<int>((radius * std::cos(a) + 0.5) / gMapPointY);
    return {centre.x + dx, centre.y - dy};
}

// These members are defined here because the header only declares region, and destroying or moving
// its unique_ptr needs the complete type.
CoverageTerrain::CoverageTerrain() = default;
CoverageTerrain::~CoverageTerrain() = default;
CoverageTerrain::CoverageTerrain(CoverageTerrain&&) noexcept = default;
CoverageTerrain& CoverageTerrain::operator=(CoverageTerrain&&) noexcept = default;

CoverageTerrain LoadCoverageTerrain(Point origin, int32_t side, bool withObstacles) {
    return LoadCoverageTerrainRows(origin, side, 0, side, withObstacles);
}

CoverageTerrain LoadCoverageTerrainRows(Point origin, int32_t side, int32_t firstRow, int32_t rows,
                                        bool withObstacles) {
    CoverageTerrain t;
    t.side = side;
    t.heightMask = gHeightMask;
    t.landMask = gLandTypeMask;
    t.landShift = gHeightBits;
    // A negative row count is taken as 0, since its conversion to an unsigned size would become
    // enormous.
    const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(std::max(rows, 0));
    try {
        t.raster = std::make_unique<region>(origin.x, origin.y + firstRow, side, rows, 0);
        // The pointer leads into memory that the raster owns. It stays valid when the terrain is
        // moved, because the move hands over the same region object.
        t.cells = t.raster->GetCells();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    // On this early return raise and obstacle stay empty, which Height() reads as nothing to add.
    // The scale tests also protect the divisions in FootprintPoints.
    if (!withObstacles || gObstacles.empty() || !(gMapPointX > 0) || !(gMapPointY > 0)) return t;
    // The obstacles' footprints painted in list order, the first one on a point winning as
    // FindObstacleAt answers, instead of asking it for every cell.
    std::vector<uint8_t>& painted = t.obstacle;
    for (const auto& o : gObstacles) {
        const ObstacleData& d = o->GetData();
        const long long cx = FootprintPoints(d.length, gMapPointX), cy = FootprintPoints(d.width, gMapPointY);
        // The footprint is centred on the obstacle's position and excludes its far edge. A length
        // of 30 m at 10 m a point gives cx = 3 and left = position - 1, so the points from -1 to
        // +1 are covered.
        const long long left = d.mapPosition.x - cx / 2, top = d.mapPosition.y - cy / 2;
        // The bounds are counted from the square's north-west corner and clipped to the requested
        // columns and rows. Rows stay numbered within the whole square here, so firstRow is
        // subtracted only when a cell index is formed.
        const long long x0 = std::max<long long>(left - origin.x, 0),
                        x1 = std::min<long long>(left + cx - origin.x, side);
        const long long y0 = std::max<long long>(top - origin.y, firstRow),
                        y1 = std::min<long long>(top + cy - origin.y, static_cast<long long>(firstRow) + rows);
        if (x0 >= x1 || y0 >= y1) continue;
        // Both arrays are allocated at the first obstacle that touches the square, so a square
        // without any pays no memory for them.
        if (t.raise.empty()) {
            try {
                t.raise.assign(cells, 0);
                painted.assign(cells, 0);
            } catch (const std::bad_alloc&) {
                OutOfMemory();
            }
        }
        for (long long y = y0; y < y1; ++y)
            for (long long x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y - firstRow) * static_cast<size_t>(side) + static_cast<size_t>(x);
                // The separate mark is needed because an obstacle of height 0 also claims its
                // point, which a test of raise for 0 would miss.
                if (painted[i]) continue;
                painted[i] = 1;
                t.raise[i] = d.height;
            }
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
TCoverageLev::TCoverageLev(const CoverageSettings& settings) : settings_(settings) {
    TNetwork* network = gCurrentNetwork;
    if (!network) throw ZelError(tr("Site list is empty"), "coverage", __LINE__);
    // Both vectors grow together in station order, so one sector number picks the pattern and the
    // downtilt of the same station.
    auto addStation = [this](const TStation& s) {
        PatternArray p{};
        s.GetAntennaPattern(p, kVerticalPlane,
                            IsCoPolar(s.GetData().antenna.polarization, gSubscriber.antenna.polarization));
        verticalPatterns_.push_back(p);
        downtilts_.push_back(s.GetData().antenna.downtilt);
    };
    // A station takes precedence when both owners are set. It brings the frequency of its own
    // channel, while a site, whose stations may differ, takes the middle of the network's band.
    if (settings_.station) {
        const TStation& s = *settings_.station;
        objectId_ = s.GetId();
        centre_ = s.GetSite() ? s.GetSite()->GetData().mapPosition : Point{};
        frequency_ = network->GetChannelFrequency(s.GetData().transceiver.channel);
        addStation(s);
    } else if (settings_.site) {
        const TSite& site = *settings_.site;
        // A site without stations has no sector to serve any bearing.
        if (site.GetStationCount() == 0) throw ZelError(tr("Station list is empty"), "coverage", __LINE__);
        objectId_ = site.GetId();
        centre_ = site.GetData().mapPosition;
        frequency_ = (network->GetData().lowerFreq + network->GetData().upperFreq) / 2;
        for (const auto& s : site.Stations()) addStation(*s);
    } else {
        throw ZelError(tr(network->GetData().kind == kRelay ? "Station list is empty" : "Site list is empty"),
                       "coverage", __LINE__);
    }
    baseHeight_ = settings_.baseHeight;
    subscriberHeight_ = settings_.subscriberHeight;
    headerDistance_ = settings_.maxDistance;
    // The geometry must come before the grid, which takes its side from it. At the largest side of
    // 32767 the grid needs about 1 GB, so a failed allocation is a real case and is turned into
    // the program's own error.
    geometry_ = MakeCoverageGeometry(settings_.maxDistance, settings_.step, settings_.startAngle, settings_.endAngle,
                                     MapSamplingStep());
    try {
        grid_.Assign(geometry_.side, geometry_.side, kNoValue);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}

TCoverageLev::~TCoverageLev() = default;

void TCoverageLev::BuildMask() {
    const int n = geometry_.half;
    const double r2 = geometry_.radius_m * geometry_.radius_m;
    const double gx2 = gMapPointX * gMapPointX, gy2 = gMapPointY * gMapPointY;
    const int32_t start = settings_.startAngle, end = settings_.endAngle;
    // A sector that holds every bearing needs no bearing (the atan2 of every cell).
    const bool wholeCircle = start <= 0 && end >= 360;
    // Each row is its own: bands of rows over the sweep's threads.
    constexpr int kBandRows = 64;
    const int side = 2 * n + 1;
    QuietRun quiet;
    // Bands write separate rows of the grid, so the threads need no lock. For a side of 101 there
    // are two bands, with offsets -50 to 13 and 14 to 50; the last one is cut short at n.
    ParallelFor(
        quiet, (side + kBandRows - 1) / kBandRows, CancelQuestion::Stop, 0,
        [&](int32_t band, Run&) {
            const int from = -n + band * kBandRows, to = std::min(n, from + kBandRows - 1);
            MaskRows(from, to, r2, gx2, gy2, wholeCircle);
        },
        SweepThreads());
}

void TCoverageLev::MaskRows(int fromDy, int toDy, double r2, double gx2, double gy2, bool wholeCircle) {
    const int n = geometry_.half;
    const int32_t start = settings_.startAngle, end = settings_.endAngle;
    for (int dy = fromDy; dy <= toDy; ++dy) {
        uint8_t* row = grid_.Row(dy + n);
        const int y = centre_.y + dy;
        const bool rowOff = y < 0 || y > gAreaHeight - 1;
        // The cheap tests come first, so that the arc tangent in CellBearing is worked out only
        // for cells on the map, inside the circle and in a partial sector. Distances are compared
        // as squares in ground units, which keeps the circle round when map points are not square.
        for (int dx = -n; dx <= n; ++dx) {
            uint8_t& cell = row[dx + n];
            const int x = centre_.x + dx;
            if (rowOff || x < 0 || x > gAreaWidth - 1) {
                cell = kNoValue;
            } else if (static_cast<double>(dy * dy) * gy2 + static_cast<double>(dx * dx) * gx2 > r2) {
                cell = kNoValue;
            } else if (dx == 0 && dy == 0) {
                // the centre keeps its value (the centre cells are written next)
            } else if (wholeCircle) {
                cell = kToCompute;
            } else {
                cell = BearingInSector(CellBearing(dx, dy), start, end) ? kToCompute : kNoValue;
            }
        }
    }
}

// At 1 GHz and 100 m cells this is 0 + 92.5 - 20 = 72.5, stored as 72. A frequency of 0 makes the
// logarithm infinite, and the result is then 1.
uint8_t CentreCellLoss(double frequency, double cell) {
    const double loss = std::trunc(20 * std::log10(frequency) + 92.5 + 20 * std::log10(cell / 1000));
    return std::isfinite(loss) ? static_cast<uint8_t>(std::clamp(loss, 1.0, static_cast<double>(kMaxStoredLoss))) : 1;
}

// Writes the whole 3 x 3 block whatever the mask put there, including cells outside the sector. It
// relies on n being at least 1, which the geometry check ensures.
void TCoverageLev::FillCentreCells() {
    const uint8_t value = CentreCellLoss(frequency_, geometry_.cell_m);
    const int n = geometry_.half;
    for (int r = n - 1; r <= n + 1; ++r)
        for (int c = n - 1; c <= n + 1; ++c) Cell(c, r) = value;
}

// Clears the part of the sector from bearing a to the end angle and keeps what lies before it. In
// a sector from 350 to 30, a = 355 clears bearings above 355 and below 30, while a = 370 becomes
// 10 and clears 10 to 30. The eight cells around the centre are cleared too when their bearing
// falls in that part.
void TCoverageLev::CutSector(double a) {
    const int n = geometry_.half;
    const double end = settings_.endAngle;
    // After north (a sweep through north runs past 360) the rest of the sector is a..end again.
    const bool pastNorth = a >= 360;
    if (pastNorth) a -= 360;
    for (int dy = -n; dy <= n; ++dy)
        for (int dx = -n; dx <= n; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int b = CellBearing(dx, dy);
            // The pastNorth test matters when a lands slightly beyond the end angle: the range
            // a..end is then empty, where the wrapped form would clear nearly the whole circle.
            const bool cut = (!pastNorth && end < a) ? (b < end || b > a) : (a <= b && b <= end);
            if (cut) Cell(dx + n, dy + n) = kNoValue;
        }
}

// Works outward ring by ring, so that the neighbour toward the centre is settled before it is
// needed. Ring 1 is skipped because FillCentreCells has already given it values.
void TCoverageLev::FillGaps() {
    const int n = geometry_.half;
    auto value = [&](int dx, int dy, int& sum, int& count) {
        const uint8_t v = Cell(dx + n, dy + n);
        // Both marks, 254 and 255, lie at or above this limit, so only real losses enter the mean.
        if (v < kToCompute) {
            sum += v;
            ++count;
        }
    };
    // A cell still to compute takes the mean of its neighbours along the ring and toward the
    // centre that hold a value; one without such a neighbour stays.
    auto fill = [&](int dx, int dy, int ax, int ay, int bx, int by, int cx, int cy) {
        uint8_t& cell = Cell(dx + n, dy + n);
        if (cell != kToCompute) return;
        int sum = 0, count = 0;
        value(ax, ay, sum, count);
        value(bx, by, sum, count);
        value(cx, cy, sum, count);
        // The mean is truncated: neighbours of 100 and 103 with a third outside give 203 / 2 =
        // 101.
        if (count > 0) cell = static_cast<uint8_t>(sum / count);
    };
    for (int k = 2; k <= n; ++k) {
        // Each side is visited from its middle toward the corners, as 0, 1, -1, 2, -2 and so on. A
        // cell filled here counts as a neighbour for the next one, so the order affects the
        // result, and the corners come last because they draw on the ends of the sides.
        auto sideOrder = [&](auto&& visit) {
            visit(0);
            for (int d = 1; d < k; ++d) {
                visit(d);
                visit(-d);
            }
        };
        sideOrder([&](int x) { fill(x, -k, x - 1, -k, x + 1, -k, x, -k + 1); });  // top
        sideOrder([&](int x) { fill(x, k, x - 1, k, x + 1, k, x, k - 1); });      // bottom
        sideOrder([&](int y) { fill(-k, y, -k, y - 1, -k, y + 1, -k + 1, y); });  // left
        sideOrder([&](int y) { fill(k, y, k, y - 1, k, y + 1, k - 1, y); });      // right
        fill(-k, -k, -k + 1, -k, -k, -k + 1, -k + 1, -k + 1);
        fill(k, -k, k - 1, -k, k, -k + 1, k - 1, -k + 1);
        fill(k, k, k - 1, k, k, k - 1, k - 1, k - 1);
        fill(-k, k, -k + 1, k, -k, k - 1, -k + 1, k - 1);
    }
}

namespace {
// How far (in cells along a row or a column) from the centre cell a level file's stored cells
// reach where they lie on the map area, and whether every row record is sound. The file's centre
// cell sits on map point `centre`.
struct StoredReach {
    int32_t reach = 0;
    bool damaged = false;
};
StoredReach ReachOnTheArea(const MappedFile& file, const CoverageHeader& h, Point centre) {
    StoredReach out;
    const int half = (h.side - 1) / 2;
    // The file's columns and rows that fall on the area.
    const int c0 = std::max(0, half - centre.x), c1 = std::min(h.side - 1, half - centre.x + gAreaWidth - 1);
    // For a half side of 50 and a centre on map row 20, rows 0 to 29 of the file lie north of the
    // area, so r0 is 30.
    const int r0 = std::max(0, half - centre.y), r1 = std::min(h.side - 1, half - centre.y + gAreaHeight - 1);
    std::vector<CoverageRun> runs;
    // Rows off the area are decoded as well, because a broken record anywhere in the file must be
    // reported; they are left out only after that check.
    for (int r = 0; r < h.side; ++r) {
        if (!CoverageRowRuns(file.Data(), file.Size(), r, h.side, runs)) {
            out.damaged = true;
            continue;
        }
        if (r < r0 || r > r1) continue;
        for (const CoverageRun& run : runs) {
            const int from = std::max(run.start, c0), to = std::min(run.start + run.length - 1, c1);
            // Cells without a value are trimmed from both ends of the clipped run. Those in the
            // middle cannot affect the reach, which depends on the outermost cells alone.
            int first = from, last = to;
            while (first <= to && run.bytes[first - run.start] == kNoValue) ++first;
            while (last >= first && run.bytes[last - run.start] == kNoValue) --last;
            if (first > last) continue;
            // With half = 50, a run over columns 40 to 70 in row 45 gives distances 5, 10 and 20,
            // so the reach becomes at least 20. A run wholly on one side yields a negative
            // distance for the other, which the maximum ignores.
            out.reach = std::max({out.reach, std::abs(r - half), half - first, last - half});
        }
    }
    return out;
}
}  // namespace

void TCoverageLev::MergeWithPrevious(Run& run) {
    if (!settings_.append || !gCurrentNetwork) return;
    const std::string path = ResolveExistingPath(CoverageFileName(gCurrentNetwork->GetData().number, objectId_));
    MappedFile old;
    if (!MapFileReadOnly(old, path)) return;  // no previous result: nothing to merge
    CoverageHeader h;
    if (!IsLevelFileShape(old.Data(), old.Size(), &h)) {
        run.Warn(tr("Damaged coverage file"));
        return;
    }
    // A previous result around another point (the site has moved) does not belong under this one.
    Point oldCentre;
    if (!CoverageCentre(h, oldCentre) || oldCentre != centre_) {
        run.Warn(tr("Damaged coverage file"));
        return;
    }
    // The merged grid is as large as the new one or as far as the old file's stored cells on the
    // map area reach, whichever is larger; never the side the header claims, which a small or
    // damaged file can set to the largest. Runs never store cells off the area, and those could
    // not be shown.
    const StoredReach stored = ReachOnTheArea(old, h, centre_);
    // A new side of 101 and a reach of 80 give a merged side of 161, with the new grid placed 30
    // cells in from each edge.
    const int32_t newSide = geometry_.side;
    const int32_t side = std::max(newSide, 2 * stored.reach + 1);
    // The new grid is pasted over the old file's cells: where it has values they win.
    Grid<uint8_t> fresh;
    try {
        // The new losses are set aside by a swap rather than a copy. If the larger grid cannot be
        // allocated, the swap in the handler puts them back before the error leaves.
        fresh.Swap(grid_);
        grid_.Assign(side, side, kNoValue);
    } catch (const std::bad_alloc&) {
        grid_.Swap(fresh);
        OutOfMemory();
    }
    const int oldHalf = (h.side - 1) / 2, half = (side - 1) / 2;
    std::vector<CoverageRun> runs;
    // Only the old rows that fall inside the merged grid are visited. Old and new indices differ
    // by the two half sides, which keeps both centres on the same cell.
    for (int r = std::max(0, oldHalf - half); r <= std::min(h.side - 1, oldHalf + half); ++r) {
        if (!CoverageRowRuns(old.Data(), old.Size(), r, h.side, runs)) continue;
        uint8_t* row = grid_.Row(r - oldHalf + half);
        for (const CoverageRun& run : runs)
            for (int k = 0; k < run.length; ++k) {
                const int c = run.start + k - oldHalf + half;
                if (c >= 0 && c < side && run.bytes[k] != kNoValue) row[c] = run.bytes[k];
            }
    }
    // The file that is saved next is named from the same network number and owner, so the mapping
    // is released before it is written.
    old.Close();
    if (stored.damaged) run.Warn(tr("Damaged coverage file"));
    const int offset = (side - newSide) / 2;
    for (int r = 0; r < newSide; ++r)
        for (int c = 0; c < newSide; ++c) {
            const uint8_t v = fresh.At(c, r);
            if (v != kNoValue) grid_.At(c + offset, r + offset) = v;
        }
    // The header keeps the larger grid's reach, so that the outer ring of the old run stays found.
    if (side > newSide) {
        // Only the size of the grid changes; the radius, the radial count and the angular step
        // remain those of the new run. Code that addresses cells by their offset from the centre
        // must read the half side again after a merge.
        geometry_.side = side;
        geometry_.half = (side - 1) / 2;
    }
    headerDistance_ = std::max(headerDistance_, h.maxDistance);
}

// Every way out closes the progress stage first, and a failure becomes a warning and false instead
// of an exception, so the losses in memory survive a disk error.
bool TCoverageLev::Save(const std::string& path, Run& run) {
    const int32_t s = geometry_.side;
    CoverageHeader h;
    h.side = s;
    h.id = objectId_;
    h.centre = MapPointToGeo(centre_);
    h.baseHeight = baseHeight_;
    h.subscriberHeight = subscriberHeight_;
    h.maxDistance = headerDistance_;
    run.Open(N_("Saving Result"), 0, s);
    try {
        WriteLevelFile(path, h, grid_.Data());
        run.Step(s);
    } catch (const std::bad_alloc&) {
        run.Close();
        run.Warn(tr("Fail to create file"));
        return false;
    } catch (const ZelError& e) {
        run.Close();
        run.Warn(std::string(tr("Fail to create file")) + "\n" + e.what());
        return false;
    }
    run.Close();
    return true;
}

bool TCoverageLev::SaveAndRegister(Run& run) {
    TNetwork* network = gCurrentNetwork;
    if (!network) return false;
    const std::string path = CoverageFileName(network->GetData().number, objectId_);
    // Registration waits for a successful write, so neither the result log nor the network gains
    // an entry for a file that this run failed to save.
    if (!Save(path, run)) return false;
    // Without a slash the search returns npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    RegisterResultFile(objectId_, centre_, baseHeight_, subscriberHeight_, headerDistance_ * 1000,
                       network->GetData().name, name);
    network->AddCoverage(objectId_, 3);
    return true;
}

RadialPath TCoverageLev::Radial(int32_t j, AreaView* reader) const {
    RadialPath p;
    p.end = RadialEndPoint(centre_, geometry_.radius_m, RadialAngle(j));
    // The heights the radial's path gets: the truncated base and subscriber heights, where 0 takes
    // the record's own (the station's, the serving sector's, the subscriber's).
    const int hb = static_cast<int>(baseHeight_), hm = static_cast<int>(subscriberHeight_);
    double heightA = hb, heightB = hm == 0 ? gSubscriber.antenna.height : hm;
    if (settings_.station) {
        p.sector = 0;
        if (hb == 0) heightA = settings_.station->GetData().antenna.height;
    } else if (settings_.site) {
        // A negative answer for the sector is replaced by 0, so the path is still given a station.
        p.sector = std::max(settings_.site->GetSectorAt(p.end), 0);
        if (hb == 0) heightA = GetStationHeight(*settings_.site, p.sector);
    }
    // MapDistanceAtHeights, its ground heights read through the reader.
    AreaView& view = reader ? *reader : *gAreaView;
    // The length runs between the two antennas, ground height plus antenna height at each end, so
    // relief can alter the number of samples. The factor 1000 turns kilometres into metres.
    const double length =
        DistanceAtHeights(MapDistance(centre_, p.end), view.ReadHeight(centre_.x, centre_.y) + heightA,
                          view.ReadHeight(p.end.x, p.end.y) + heightB) *
        1000;
    p.pointCount = PathPointCount(length, MapSamplingStep());
    // The length is rebuilt from the sample count, so it is a whole number of sampling steps: 101
    // points at 50 m give 5000 m, which may differ slightly from the measured length.
    p.length = (p.pointCount - 1) * MapSamplingStep();
    return p;
}

int TCoverageLev::SweepThreads() const { return settings_.threads > 0 ? settings_.threads : WorkerThreads(); }

void TCoverageLev::SteppedWalkOn(Grid<uint8_t>& grid, const RadialPath& radial, const SampleLoss& lossAt) {
    const int n = geometry_.half, s = geometry_.side;
    const double r = geometry_.radius_m, step = settings_.step;
    const int32_t count = radial.pointCount;
    const SampleGeometry geometry(centre_, radial.end, count);
    auto cellOf = [&](int32_t i) -> uint8_t* {
        const Point o = geometry.Offset(i);
        const int x = o.x + n, y = o.y + n;
        // A negative coordinate becomes a very large unsigned number, so one comparison for each
        // axis covers both edges.
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(s) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(s))
            return nullptr;
        return &grid.At(x, y);
    };
    const long long steps = static_cast<long long>(std::trunc(r / step));
    int32_t last = count - 1;
    int lastValue = kMaxStoredLoss;
    for (long long k = 0; k <= steps; ++k) {
        const double distance = r - k * step;
        // With a radius of 1000 m, a step of 100 m and 101 samples, k = 0 gives sample 100, the
        // end, and k = 1 gives 0.9 x 101 - 1 = 89.9, so sample 89. Samples 90 to 99 are then
        // interpolated. The distance is derived from k each time, so rounding errors do not add
        // up.
        const double q = distance / r * count - 1.0;
        if (!(q >= 3)) continue;
        const int32_t a = static_cast<int32_t>(q);
        if (a >= count) continue;
        uint8_t* cell = cellOf(a);
        if (!cell) continue;
        // A cell that already holds a value or lies outside is not computed again; it only becomes
        // the anchor for the next interpolation.
        if (*cell != kToCompute) {
            last = a;
            lastValue = *cell;
            continue;
        }
        StoreLossIn(grid, static_cast<size_t>(cell - grid.Data()), lossAt(a, distance));
        // The stored byte is read back, so the interpolation starts from the clipped value and not
        // from the raw loss.
        const int li = *cell;
        if (last - a > 1) {
            // With 100 at sample 89 and 120 at sample 100, sample 94 gets 100 + 20 x 5 / 11 + 0.5
            // = 109.59, stored as 109. Any cell on the way except one outside is overwritten,
            // including one that an earlier radial has filled.
            for (int32_t j = a + 1; j < last; ++j) {
                uint8_t* between = cellOf(j);
                if (!between || *between == kNoValue) continue;
                *between = lastValue == kNoValue
                               ? static_cast<uint8_t>(li)
                               : static_cast<uint8_t>(
                                     std::trunc(li + static_cast<double>(lastValue - li) * (j - a) / (last - a) + 0.5));
            }
        }
        last = a;
        lastValue = li;
    }
}

void ReportNegativeLosses(int64_t count, Run& run) {
    if (count > 0) run.Warn(tr("Error: Negative loss!"));
}

// The order matters. The mask would overwrite the centre cells if it came after them, gaps must be
// filled before old values join the grid, and the merge settles the side and distance that the
// saved header takes. A cancelled sweep returns before the merge, so the previous file stays
// untouched.
bool TCoverageLev::ComputeLevels(Run& run, const std::function<bool()>& sweep) {
    const WarningsToRun warnings(run);
    BuildMask();
    FillCentreCells();
    if (!sweep()) return false;
    ReportNegativeLosses(NegativeLossCount(), run);
    FillGaps();
    MergeWithPrevious(run);
    // The result is not tested, because a failed write has already been handed to the run as a
    // warning and the losses can still be shown.
    SaveAndRegister(run);
    return true;
}
