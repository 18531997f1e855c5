#include "propagation/covdraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#include <geodesic.h>

#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/projection.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "propagation/levfile.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/resultlog.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerArcSecond = kPi / (180.0 * 3600.0);
// The normal-section azimuth differs from the geodesic's by far less than this within any
// coverage radius; a bearing whose fraction lies this close to one half is left to the geodesic.
constexpr double kRoundingMargin = 0.002;

// Pixels and map points at a zoom: one pixel spans 1 - z points for z <= 0; z + 1 pixels show one
// point for z > 0. Offsets are never negative here.
struct ZoomMap {
    int z;
    int Points(int pixels) const { return z > 0 ? pixels / (z + 1) : pixels * (1 - z); }
};

// The part of a map square shown in the rectangle, in window pixels.
bool ShownPart(const Rect& square, const Rect& rect, Rect& window, Rect& part) {
    window = MapRectToScreen(square, gAreaView->zoom);
    part = {std::max(window.left, rect.left), std::max(window.top, rect.top), std::min(window.right, rect.right),
            std::min(window.bottom, rect.bottom)};
    return part.left < part.right && part.top < part.bottom;
}

// The identity of the open map area's geometry: bearings kept for another area are not reused.
struct AreaKey {
    double lon = 0, lat = 0, cellX = 0, cellY = 0, a = 0, f = 0;
    friend bool operator==(const AreaKey&, const AreaKey&) = default;
};
AreaKey CurrentAreaKey() {
    const geod_geodesic& g = CurrentGeodesic();
    return {gAreaOriginLon, gAreaOriginLat, gMapCellX, gMapCellY, g.a, g.f};
}

// Zeroed memory for a grid of kept bearings. Large grids take whole pages of the system's large
// page size where it offers them: a grid of a few megabytes is then a few page faults instead of a
// thousand (each of which zeroes a page and maps it, on some virtual machines at great cost).
class ZeroedCells {
public:
    static constexpr size_t kLargePage = size_t{2} << 20;

    ZeroedCells() = default;
    explicit ZeroedCells(size_t count) : count_(count) {
        const size_t bytes = count * sizeof(uint16_t);
        if (bytes < kLargePage) {
            cells_ = static_cast<uint16_t*>(std::calloc(count, sizeof(uint16_t)));
            return;
        }
        // Mapped anonymous memory is zeroed; aligned to a large page so that the system can back
        // it with large pages.
        mapped_ = (bytes + kLargePage - 1) / kLargePage * kLargePage + kLargePage;
        void* base = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            mapped_ = 0;
            return;
        }
        base_ = base;
        const uintptr_t aligned = (reinterpret_cast<uintptr_t>(base) + kLargePage - 1) / kLargePage * kLargePage;
        cells_ = reinterpret_cast<uint16_t*>(aligned);
        ::madvise(cells_, mapped_ - kLargePage, MADV_HUGEPAGE);  // a hint: without it, small pages
    }
    ~ZeroedCells() { Release(); }
    ZeroedCells(ZeroedCells&& o) noexcept { *this = std::move(o); }
    ZeroedCells& operator=(ZeroedCells&& o) noexcept {
        if (this != &o) {
            Release();
            cells_ = std::exchange(o.cells_, nullptr);
            base_ = std::exchange(o.base_, nullptr);
            mapped_ = std::exchange(o.mapped_, 0);
            count_ = std::exchange(o.count_, 0);
        }
        return *this;
    }
    uint16_t* Data() const { return cells_; }
    size_t Count() const { return cells_ ? count_ : 0; }

private:
    void Release() {
        if (base_)
            ::munmap(base_, mapped_);
        else
            std::free(cells_);
        cells_ = nullptr;
        base_ = nullptr;
        mapped_ = 0;
    }
    uint16_t* cells_ = nullptr;
    void* base_ = nullptr;  // the mapping, when the cells are mapped
    size_t mapped_ = 0;
    size_t count_ = 0;
};

// The bearings from one antenna to the map points of a rectangle (the part of a coverage square
// that lies on the map area), filled as pixels ask. A slot holds the bearing + 181 (1..361), 0 for
// one not known yet: a new grid is zeroed memory, whose pages cost nothing until a pixel asks.
struct BearingGrid {
    Point antenna;
    Rect cells;
    AreaKey area;
    ZeroedCells values;
    // Of each row, a run of map columns [first, second) whose bearings are all known (at zoom 0 a
    // drawing fills whole runs; zoomed, single slots).
    std::vector<std::pair<int, int>> known;
    uint64_t lastDrawing = 0;  // the drawing that used it last
    size_t Bytes() const { return values.Count() * sizeof(uint16_t) + known.size() * sizeof(known[0]); }
};
constexpr uint16_t kUnknownBearing = 0;
constexpr uint16_t KeptBearing(int bearing) { return static_cast<uint16_t>(bearing + 181); }

// A band's mark in the level pass's work buffer: its number of low bits set (band 3: 0b111), 0
// for none. The or of two marks is the mark of the better band.
constexpr uint8_t LevelMark(int band) { return static_cast<uint8_t>((1u << band) - 1); }
// The band of a mark (of an or of marks).
constexpr std::array<uint8_t, 128> BandsOfMarks() {
    std::array<uint8_t, 128> bands{};
    for (int b = 1; b <= 7; ++b) bands[LevelMark(b)] = static_cast<uint8_t>(b);
    return bands;
}
constexpr std::array<uint8_t, 128> kBandOfMark = BandsOfMarks();

// The level pass over a run of pixels: each takes the mark of its kept bearing's row and its loss
// in the table. Returns the or of the marks taken. Kept out of line, so that its loop works in
// registers (inlined into the drawing, whose locals its row walk takes by reference, it reloads
// them after every byte it stores).
[[gnu::noinline]] uint8_t OrMarksAlong(const uint8_t* table, const uint16_t* kept, const uint8_t* losses, uint8_t* out,
                                       int count) {
    uint8_t seen = 0;
    for (int j = 0; j < count; ++j) {
        const uint8_t v = table[static_cast<size_t>(kept[j]) * 256 + losses[j]];
        seen |= v;
        out[j] |= v;
    }
    return seen;
}
// The same for pixels whose map and grid columns are given one by one.
// keptRow[0] holds the bearing of map column keptLeft.
[[gnu::noinline]] uint8_t OrMarksAt(const uint8_t* table, const uint16_t* keptRow, int keptLeft, const int* mapColumns,
                                    const uint8_t* losses, const int* gridColumns, uint8_t* out, int count) {
    uint8_t seen = 0;
    for (int j = 0; j < count; ++j) {
        const uint8_t v = table[static_cast<size_t>(keptRow[mapColumns[j] - keptLeft]) * 256 + losses[gridColumns[j]]];
        seen |= v;
        out[j] |= v;
    }
    return seen;
}

// What the machine's memory allows the kept bearings: a sixteenth of it, at least 64 MB and at
// most 2 GB. A screen full of large coverages (17 squares of 2001 cells take about 130 MB) stays
// kept on any machine that can show them.
size_t DefaultBearingBudget() {
    constexpr size_t kMin = size_t{64} << 20, kMax = size_t{2} << 30;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return kMin;
    const uint64_t sixteenth = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 16;
    return static_cast<size_t>(std::clamp<uint64_t>(sixteenth, kMin, kMax));
}

// The kept bearings, bounded by bytes whatever the files say: a square is kept only for its part
// on the map area (a file may claim a square far larger than the area), all grids together take
// at most the budget, and a part larger than half of it is not kept at all.
//
// A drawing never pushes out what the same drawing has used: when the grids that the drawing has
// already used fill the budget, a further coverage is drawn with its bearings computed on the way
// (cheap: the walk along its rows) instead of pushing out one that the next repaint needs again.
// Only grids that the drawing has not used give way, least recently used first. Drawing more
// coverages than the budget holds thus costs the extra ones' bearings, never all of them.
class BearingCache {
public:
    BearingCache() : budget_(DefaultBearingBudget()) {}

    // A new drawing begins: the grids used from here on are this drawing's.
    void BeginDrawing() { ++drawing_; }

    // The kept bearings of the antenna over the square's part on the area, or null.
    BearingGrid* Get(Point antenna, const Rect& square) {
        const Rect cells{std::max(square.left, 0), std::max(square.top, 0), std::min(square.right, gAreaWidth),
                         std::min(square.bottom, gAreaHeight)};
        if (cells.left >= cells.right || cells.top >= cells.bottom) return nullptr;
        const size_t count =
            static_cast<size_t>(cells.right - cells.left) * static_cast<size_t>(cells.bottom - cells.top);
        const size_t rows = static_cast<size_t>(cells.bottom - cells.top);
        const size_t bytes = count * sizeof(uint16_t) + rows * sizeof(std::pair<int, int>);
        const AreaKey area = CurrentAreaKey();
        for (auto it = grids_.begin(); it != grids_.end(); ++it)
            if (it->antenna == antenna && it->cells == cells && it->area == area) {
                grids_.splice(grids_.begin(), grids_, it);
                grids_.front().lastDrawing = drawing_;
                return &grids_.front();
            }
        if (bytes > budget_ / 2) return nullptr;
        // Push out the least recently used grids that this drawing has not used, as far as needed.
        auto it = grids_.end();
        while (total_ + bytes > budget_ && it != grids_.begin()) {
            --it;
            if (it->lastDrawing == drawing_) continue;
            total_ -= it->Bytes();
            it = grids_.erase(it);
        }
        if (total_ + bytes > budget_) return nullptr;
        ZeroedCells values(count);
        if (!values.Data()) return nullptr;  // drawn with its bearings computed on the way
        std::vector<std::pair<int, int>> known;
        try {
            known.assign(rows, {0, 0});
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        grids_.push_front({antenna, cells, area, std::move(values), std::move(known), drawing_});
        total_ += bytes;
        return &grids_.front();
    }
    void Clear() {
        grids_.clear();
        total_ = 0;
    }
    void SetBudget(size_t bytes) {
        budget_ = bytes ? bytes : DefaultBearingBudget();
        Clear();
    }
    size_t Budget() const { return budget_; }
    size_t Bytes() const { return total_; }

private:
    std::list<BearingGrid> grids_;
    size_t total_ = 0;
    size_t budget_;
    uint64_t drawing_ = 0;
};

BearingCache& Bearings() {
    static BearingCache cache;
    return cache;
}

CoverageDrawingStats gStats;

// The result files of the last drawing, kept mapped for the next one: a file mapped again has
// every page it shows faulted in again, which costs a screen full of coverages more than banding
// their pixels. A file is mapped again when its path names another file or the file has changed
// (a new run writes a new file in its place); a drawing lets go of the files it did not use, so
// that a deleted result file does not stay held.
class KeptFiles {
public:
    void BeginDrawing() { ++drawing_; }
    // The mapped file at path, or null when it cannot be mapped.
    const MappedFile* Map(const std::string& path) {
        auto it = files_.find(path);
        if (it != files_.end()) {
            if (it->second.file.Path() == ResolveExistingPath(path) && it->second.file.StillCurrent()) {
                it->second.drawing = drawing_;
                return &it->second.file;
            }
            files_.erase(it);
        }
        MappedFile file;
        if (!MapFileReadOnly(file, path)) return nullptr;
        Kept& kept = files_[path];
        kept.file = std::move(file);
        kept.drawing = drawing_;
        return &kept.file;
    }
    void EndDrawing() {
        std::erase_if(files_, [this](const auto& e) { return e.second.drawing != drawing_; });
    }
    void Clear() { files_.clear(); }

private:
    struct Kept {
        MappedFile file;
        uint64_t drawing = 0;
    };
    std::unordered_map<std::string, Kept> files_;
    uint64_t drawing_ = 0;
};

KeptFiles& Files() {
    static KeptFiles files;
    return files;
}

// A mapped level or line-of-sight file with its header, or null; a damaged file is queued for
// the warning once.
const MappedFile* MapResultFile(const std::string& path, bool level, CoverageHeader& header, Point& centre) {
    const MappedFile* file = Files().Map(path);
    if (!file) return nullptr;
    const bool shape = level ? IsLevelFileShape(file->Data(), file->Size(), &header)
                             : IsLosFileShape(file->Data(), file->Size(), &header);
    if (!shape) {
        QueueLayerWarning(path, std::string(tr("Damaged coverage file")) + " " + path);
        return nullptr;
    }
    return CoverageCentre(header, centre) ? file : nullptr;
}

// Drawing runs inside a paint, where a message box would start a nested event loop and come again
// at every repaint. What the look-ups made while drawing report (a missing or damaged equipment
// database) is queued instead, once per project, for the view to show after its paint.
class QueuedLookupWarnings : public WarningScope {
public:
    void Add(const std::string& text) override { QueueLayerWarning("coverage drawing: " + text, text); }
};

Rect SquareOf(Point centre, int32_t side) {
    const int n = (side - 1) / 2;
    return {centre.x - n, centre.y - n, centre.x - n + side, centre.y - n + side};
}
}  // namespace

int SignalBand(int level, const std::array<int32_t, 6>& thresholds) {
    for (int i = 0; i < 6; ++i)
        if (level <= thresholds[static_cast<size_t>(i)]) return i + 1;
    return 7;
}

int ReceivedLevel(double power, double gain, double subscriberGain, double loss, double horizontalLoss,
                  double hardwareLoss) {
    const double level = std::trunc(power + gain + subscriberGain - loss - horizontalLoss - hardwareLoss);
    if (!(level >= -32768)) return -32768;  // also a NaN
    if (level > 32767) return 32767;
    return static_cast<int>(level);
}

// ---------------------------------------------------------------------------------------------
FastBearing::FastBearing(Point from) : from_(from) {
    const geod_geodesic& g = CurrentGeodesic();
    a_ = g.a;
    e2_ = g.f * (2 - g.f);
    const GeoPoint geo = MapPointToGeo(from);
    const double lat = geo.y * kRadiansPerArcSecond;
    sinLat1_ = std::sin(lat);
    cosLat1_ = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat1_ * sinLat1_);
    x1_ = n * cosLat1_;
    z1_ = n * (1 - e2_) * sinLat1_;
}

FastBearing::Row FastBearing::RowOf(int y) const {
    const double lat = (gAreaOriginLat - y * gMapCellY) * kRadiansPerArcSecond;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat * sinLat);
    return {n * cosLat, n * (1 - e2_) * sinLat - z1_};
}

FastBearing::Column FastBearing::ColumnOf(int x) const {
    const double dLon = (x - from_.x) * gMapCellX * kRadiansPerArcSecond;
    return {std::cos(dLon), std::sin(dLon)};
}

int FastBearing::To(Point to, const Row& row, const Column& column) const {
    if (to == from_) return 0;
    // Both points on the ellipsoid in a frame turned so that the first lies on its meridian; the
    // direction to the second, seen in the first's east and north, is the normal-section azimuth.
    double east, north;
    Direction(row, column, east, north);
    return FromDirection(to, east, north);
}

int FastBearing::FromDirection(Point to, double east, double north) const {
    const double azimuth = std::atan2(east, north) * (180 / kPi);
    const double magnitude = std::fabs(azimuth);
    const double fraction = magnitude - std::floor(magnitude);
    // Near a half degree the rounding, near due south the sign could go either way.
    if (!std::isfinite(azimuth) || std::fabs(fraction - 0.5) < kRoundingMargin || magnitude > 180 - kRoundingMargin)
        return MapBearing(from_, to);
    return static_cast<int>(std::lround(azimuth));
}

namespace {
// The whole degrees b = -179 .. 179 as windows of directions (east, north) strictly inside which To
// rounds to b without a doubt: from b - 0.5 to b + 0.5 less a margin a little wider than To's own.
// Due south (180 or -180 by the side the geodesic leaves on) has no window. The table reaches
// three degrees further on each side with windows that hold no direction, so that a walk may try
// a neighbour of any degree without a test of its range.
struct DegreeWindow {
    double sinLo, cosLo, sinHi, cosHi;
};
constexpr int kWindowDegrees = 179;
constexpr int kWindowReach = kWindowDegrees + 3;
using DegreeWindowTable = std::array<DegreeWindow, 2 * kWindowReach + 1>;
const DegreeWindowTable& DegreeWindows() {
    static const auto windows = [] {
        DegreeWindowTable w{};  // zero: no direction is strictly inside
        const double m = kRoundingMargin + 1e-6;
        for (int b = -kWindowDegrees; b <= kWindowDegrees; ++b) {
            const double lo = (b - 0.5 + m) * kPi / 180, hi = (b + 0.5 - m) * kPi / 180;
            w[static_cast<size_t>(b + kWindowReach)] = {std::sin(lo), std::cos(lo), std::sin(hi), std::cos(hi)};
        }
        return w;
    }();
    return windows;
}

// sin(azimuth - lo) > 0 and sin(hi - azimuth) > 0 for the window's lo and hi (less than a degree
// apart): the azimuth lies between them. Rounding moves the answer by far less than the margin.
// b lies within kWindowReach.
inline bool InsideWindow(const DegreeWindowTable& windows, int b, double east, double north) {
    const DegreeWindow& w = windows[static_cast<size_t>(b + kWindowReach)];
    return east * w.cosLo - north * w.sinLo > 0 && north * w.sinHi - east * w.cosHi > 0;
}
// Any degree as a starting point of a walk.
int WalkStart(int hint) { return hint < -kWindowReach + 1 || hint > kWindowReach - 1 ? 0 : hint; }
}  // namespace

int FastBearing::ToAlong(Point to, const Row& row, const Column& column, int& hint) const {
    if (to == from_) return 0;
    double east, north;
    Direction(row, column, east, north);
    const DegreeWindowTable& windows = DegreeWindows();
    const int start = WalkStart(hint);
    for (int b : {start, start + 1, start - 1})
        if (InsideWindow(windows, b, east, north)) return hint = b;
    return hint = FromDirection(to, east, north);
}

void FastBearing::FillAlong(int y, const Row& row, int x0, const Column* columns, int count, uint16_t* out, int offset,
                            int& hint) const {
    const DegreeWindowTable& windows = DegreeWindows();
    const int antenna = y == from_.y ? from_.x - x0 : -1;  // the antenna's column in the run
    int b = WalkStart(hint);
    for (int k = 0; k < count; ++k) {
        double east, north;
        Direction(row, columns[k], east, north);
        int answer = b;
        if (!InsideWindow(windows, b, east, north)) {
            if (InsideWindow(windows, b + 1, east, north))
                answer = ++b;
            else if (InsideWindow(windows, b - 1, east, north))
                answer = --b;
            else if (k == antenna)
                answer = 0;  // the walk goes on from the degree before
            else
                answer = b = std::clamp(FromDirection({x0 + k, y}, east, north), -180, 180);
        }
        out[k] = static_cast<uint16_t>(answer + offset);
    }
    hint = b;
}

void ForgetCoverageDrawingCache() {
    Bearings().Clear();
    Files().Clear();
}

void SetCoverageDrawingCacheBudget(size_t bytes) { Bearings().SetBudget(bytes); }

CoverageDrawingStats CoverageDrawingStatistics() {
    CoverageDrawingStats s = gStats;
    s.keptBytes = Bearings().Bytes();
    s.budgetBytes = Bearings().Budget();
    return s;
}

// ---------------------------------------------------------------------------------------------
void DrawLosCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    CoverageHeader h;
    Point centre;
    const std::string path = LosFileName(network->GetData().number, coverage.GetOwnerId());
    const MappedFile* file = MapResultFile(path, false, h, centre);
    if (!file) return;
    Rect window, part;
    const Rect square = SquareOf(centre, h.side);
    if (!ShownPart(square, rect, window, part)) return;
    const ZoomMap zoom{gAreaView->zoom};
    const int kind = coverage.GetKind();
    const uint8_t wanted = kind == 1 ? kLosVisible : kLosHidden;
    const uint8_t index = static_cast<uint8_t>(gPaletteLosBase + (kind == 1 ? 0 : 1));
    const uint8_t* cells = file->Data() + kCoverageHeaderSize;
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= h.side) break;
        const uint8_t* row = cells + static_cast<size_t>(r) * static_cast<size_t>(h.side);
        uint8_t* out = buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width);
        for (int x = part.left; x < part.right; ++x) {
            const int c = zoom.Points(x - window.left);
            if (c >= h.side) break;
            if (row[c] == wanted) out[x - rect.left] = index;
        }
    }
}

void FillBandRow(uint8_t* row, const BandTerms& t, double horizontalLoss, const std::array<int32_t, 6>& thresholds) {
    auto bandAt = [&](int loss) {
        return static_cast<uint8_t>(
            SignalBand(static_cast<int16_t>(
                           ReceivedLevel(t.power, t.gain, t.subscriberGain, loss, horizontalLoss, t.hardwareLoss)),
                       thresholds));
    };
    // Every step of the level's sum rounds monotonically, and so do the truncation, the clamp and
    // the banding: the band never grows with the loss. Between two losses of the same band every
    // loss has that band, so the row is filled by halving the ranges whose ends differ: a few
    // dozen evaluations instead of 255.
    struct Span {
        int lo, hi;
        uint8_t bandLo, bandHi;
    };
    row[0] = 0;
    Span stack[32];
    int depth = 0;
    stack[depth++] = {1, 255, bandAt(1), bandAt(255)};
    while (depth > 0) {
        const Span s = stack[--depth];
        if (s.bandLo == s.bandHi) {
            std::memset(row + s.lo, s.bandLo, static_cast<size_t>(s.hi - s.lo + 1));
            continue;
        }
        if (s.hi - s.lo <= 1) {
            row[s.lo] = s.bandLo;
            row[s.hi] = s.bandHi;
            continue;
        }
        const int mid = s.lo + (s.hi - s.lo) / 2;
        const uint8_t bandMid = bandAt(mid);
        stack[depth++] = {mid, s.hi, bandMid, s.bandHi};
        stack[depth++] = {s.lo, mid, s.bandLo, bandMid};
    }
}

void DrawLevelCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage) {
    const TNetwork* network = gCurrentNetwork;
    const int width = rect.right - rect.left;
    if (!network || width <= 0) return;
    // The transmitter: a relay station, or a site whose sectors serve by bearing. A coverage whose
    // owner has gone (or a site without stations) has nothing to draw.
    const bool relay = network->GetData().kind == kRelay;
    const TStation* station = nullptr;
    const TSite* site = nullptr;
    if (relay) {
        station = network->FindStation(coverage.GetOwnerId());
        if (!station || !station->GetSite()) return;
    } else {
        site = network->FindSite(coverage.GetOwnerId());
        if (!site || site->GetStationCount() == 0) return;
    }
    CoverageHeader h;
    Point centre;
    const std::string path = CoverageFileName(network->GetData().number, coverage.GetOwnerId());
    const MappedFile* file = MapResultFile(path, true, h, centre);
    if (!file) return;
    Rect window, part;
    const Rect square = SquareOf(centre, h.side);
    if (!ShownPart(square, rect, window, part)) return;

    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    const double rxLoss = gSubscriber.rxFeeder.hardwareLoss;
    const int subscriberPolarization = gSubscriber.antenna.polarization;
    PatternArray pattern{};
    Point antenna;
    int azimuth;
    std::vector<BandTerms> sectors;
    if (relay) {
        station->GetAntennaPattern(pattern, kHorizontalPlane,
                                   IsCoPolar(station->GetData().antenna.polarization, subscriberPolarization));
        sectors.push_back({station->GetData().transceiver.power, station->GetAntennaGain(), subscriberGain,
                           station->GetData().txFeeder.hardwareLoss + rxLoss});
        azimuth = station->GetData().antenna.azimuth;
        antenna = station->GetSite()->GetData().mapPosition;
    } else {
        site->GetCompositePattern(pattern, subscriberPolarization);
        for (int k = 0; k < site->GetStationCount(); ++k)
            sectors.push_back({GetStationPower(*site, k), site->GetStationAntennaGain(k), subscriberGain,
                               GetStationTxHardwareLoss(*site, k) + rxLoss});
        azimuth = site->GetStation(0)->GetData().antenna.azimuth;
        antenna = site->GetData().mapPosition;
    }
    std::array<double, kPatternSize> horizontalLoss;
    for (int i = 0; i < kPatternSize; ++i)
        horizontalLoss[static_cast<size_t>(i)] = PatternValueLoss(pattern[static_cast<size_t>(i)]);
    const std::array<int32_t, 6>& thresholds = gGeneralOptions.signalLevels;
    // The band of every whole-degree bearing (-180..180) and stored loss (0..255, 0 no value): the
    // level the pixel formula gives, with the serving sector's power, gain and hardware loss and
    // the pattern loss toward that bearing, banded. Row KeptBearing(b) holds bearing b; column 0
    // (no value) is 0. Row 0 is for a kept bearing not known yet: kNotKnown where the pixel has a
    // value (the pixel is banded again once its bearing is known), 0 where it has none. A pixel
    // thus costs one look-up whatever it holds.
    // The table holds each band's mark (LevelMark), so that a pixel takes the best band by an or.
    constexpr uint8_t kNotKnown = 0x80;
    std::vector<uint8_t> bands(362 * 256, 0);
    std::fill(bands.begin() + 1, bands.begin() + 256, kNotKnown);
    // A bearing served by the same sector with the same pattern loss as the one before (an omni
    // antenna's, the flat parts of a pattern) has the same row.
    const BandTerms* previousSector = nullptr;
    double previousLoss = 0;
    for (int b = -180; b <= 180; ++b) {
        const BandTerms& s =
            sectors[relay ? 0 : static_cast<size_t>(SectorAtBearing(b, site->GetStationCount(), azimuth))];
        const double loss = horizontalLoss[static_cast<size_t>(PatternIndexOf(b, azimuth))];
        uint8_t* row = bands.data() + static_cast<size_t>(KeptBearing(b)) * 256;
        if (&s == previousSector && loss == previousLoss) {
            std::memcpy(row, row - 256, 256);
        } else {
            FillBandRow(row, s, loss, thresholds);
            for (int l = 0; l < 256; ++l) row[l] = LevelMark(row[l]);
        }
        previousSector = &s;
        previousLoss = loss;
    }

    // The grid column and the map column under each pixel column of the part, as far as the
    // square reaches. At zoom 0 both step by one.
    const ZoomMap zoom{gAreaView->zoom};
    const Point origin{gAreaView->view.left, gAreaView->view.top};
    const int side = h.side;
    std::vector<int> gridColumns, mapColumns;
    gridColumns.reserve(static_cast<size_t>(part.right - part.left));
    mapColumns.reserve(static_cast<size_t>(part.right - part.left));
    for (int x = part.left; x < part.right; ++x) {
        const int c = zoom.Points(x - window.left);
        if (c >= side) break;
        gridColumns.push_back(c);
        mapColumns.push_back(origin.x + zoom.Points(x));
    }
    const int n = static_cast<int>(gridColumns.size());
    if (n == 0) return;
    const bool unitStep = zoom.z == 0;

    // The kept bearings and the pixel columns whose map points they hold (map columns grow with
    // the pixels, so these are one run [keptFirst, keptEnd)).
    BearingGrid* kept = Bearings().Get(antenna, square);
    int keptFirst = n, keptEnd = n;
    if (kept) {
        keptFirst = static_cast<int>(std::lower_bound(mapColumns.begin(), mapColumns.end(), kept->cells.left) -
                                     mapColumns.begin());
        keptEnd = static_cast<int>(std::lower_bound(mapColumns.begin(), mapColumns.end(), kept->cells.right) -
                                   mapColumns.begin());
    }
    const size_t keptWidth = kept ? static_cast<size_t>(kept->cells.right - kept->cells.left) : 0;

    // Bearings not kept are walked along the row: the last pixel's whole degree is tried first,
    // without an arc tangent (FastBearing::ToAlong, FillAlong), and the answer is MapBearing's.
    const FastBearing bearing(antenna);
    std::vector<FastBearing::Column> columns;  // of the pixel columns, made when first needed
    std::vector<uint16_t> walked;              // at zoom 0, the walked bearings of a row's pixels not kept
    uint64_t computed = 0;

    std::vector<uint8_t> losses(static_cast<size_t>(side));
    int decoded = -1;
    bool damaged = false;
    const uint8_t* table = bands.data();
    for (int y = part.top; y < part.bottom; ++y) {
        const int r = zoom.Points(y - window.top);
        if (r >= side) break;
        if (r != decoded) {
            // A damaged row (a file cut short, say) draws nothing; the file is reported once.
            if (!DecodeCoverageRow(file->Data(), file->Size(), r, side, losses.data())) damaged = true;
            decoded = r;
        }
        const int my = origin.y + zoom.Points(y);
        bool rowReady = false;
        FastBearing::Row rowTerms;
        int hint = 0;
        auto prepare = [&] {
            if (!rowReady) {
                rowTerms = bearing.RowOf(my);
                rowReady = true;
            }
            if (columns.empty()) {
                columns.reserve(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k) columns.push_back(bearing.ColumnOf(mapColumns[static_cast<size_t>(k)]));
            }
        };
        auto walk = [&](int i) {
            prepare();
            ++computed;
            const int b = bearing.ToAlong({mapColumns[static_cast<size_t>(i)], my}, rowTerms,
                                          columns[static_cast<size_t>(i)], hint);
            return std::clamp(b, -180, 180);
        };
        uint8_t* const out = buffer.data() + static_cast<size_t>(y - rect.top) * static_cast<size_t>(width) +
                             static_cast<size_t>(part.left - rect.left);
        const uint8_t* const rowLosses = losses.data();
        const int* const gridColumn = gridColumns.data();
        const bool rowKept = kept && my >= kept->cells.top && my < kept->cells.bottom;
        const int first = rowKept ? keptFirst : n, end = rowKept ? keptEnd : n;
        if (unitStep) {
            // Grid columns, map columns and pixels step together: the bearings of a run of pixels
            // are walked in one pass (into the kept row, or a row of their own), and the row is
            // banded from them by one look-up a pixel. The kept row's known run grows by what is
            // walked into it; a pixel whose bearing is known is not walked again.
            const uint8_t* const l = rowLosses + gridColumn[0];
            auto fill = [&](int from, int to, uint16_t* into) {  // the pixels [from, to)
                prepare();
                bearing.FillAlong(my, rowTerms, mapColumns[static_cast<size_t>(from)], columns.data() + from, to - from,
                                  into, KeptBearing(0), hint);
                computed += static_cast<uint64_t>(to - from);
            };
            if (walked.empty() && (first > 0 || end < n)) walked.resize(static_cast<size_t>(n));
            if (first > 0) {
                fill(0, first, walked.data());
                OrMarksAlong(table, walked.data(), l, out, first);
            }
            if (first < end) {
                const int left = kept->cells.left;
                uint16_t* const keptRow = kept->values.Data() + static_cast<size_t>(my - kept->cells.top) * keptWidth;
                const int a = mapColumns[static_cast<size_t>(first)], b = a + (end - first);
                // Map columns [xa, xb) of the run.
                auto fillKept = [&](int xa, int xb) {
                    fill(first + (xa - a), first + (xb - a), keptRow + (xa - left));
                };
                std::pair<int, int>& known = kept->known[static_cast<size_t>(my - kept->cells.top)];
                if (known.first >= known.second || b < known.first || a > known.second) {
                    fillKept(a, b);
                    known = {a, b};
                } else {
                    if (a < known.first) fillKept(a, known.first);
                    if (known.second < b) fillKept(known.second, b);
                    known = {std::min(a, known.first), std::max(b, known.second)};
                }
                OrMarksAlong(table, keptRow + (a - left), l + first, out + first, end - first);
            }
            if (end < n) {
                fill(end, n, walked.data() + end);
                OrMarksAlong(table, walked.data() + end, l + end, out + end, n - end);
            }
            continue;
        }
        // Zoomed: pixels share map points (zoomed in) or skip them (zoomed out); a pixel whose
        // bearing is not kept yet is walked alone. The mark of a pixel's band from its bearing as
        // kept and its loss:
        auto put = [out, table](int i, uint16_t keptBearing, uint8_t loss) {
            out[i] |= table[static_cast<size_t>(keptBearing) * 256 + loss];
        };
        for (int i = 0; i < first; ++i)
            if (const uint8_t loss = rowLosses[gridColumn[i]]) put(i, KeptBearing(walk(i)), loss);
        if (first < end) {
            // The bands from the kept bearings. When the row had pixels with a value whose bearing
            // is not kept yet (they took kNotKnown), their bearings are walked and kept, kNotKnown
            // is taken off the row, and the row is banded again (an or of the same marks changes
            // nothing where they were right).
            uint16_t* const keptRow = kept->values.Data() + static_cast<size_t>(my - kept->cells.top) * keptWidth;
            uint8_t* const o = out + first;
            const int count = end - first;
            const int* const mapColumn = mapColumns.data() + first;
            const int* const gridColumnHere = gridColumn + first;
            const int keptLeft = kept->cells.left;
            if (OrMarksAt(table, keptRow, keptLeft, mapColumn, rowLosses, gridColumnHere, o, count) & kNotKnown) {
                for (int j = 0; j < count; ++j) {
                    o[j] &= static_cast<uint8_t>(~kNotKnown);
                    uint16_t& slot = keptRow[mapColumn[j] - keptLeft];
                    if (slot == kUnknownBearing && rowLosses[gridColumnHere[j]] != 0)
                        slot = KeptBearing(walk(first + j));
                }
                OrMarksAt(table, keptRow, keptLeft, mapColumn, rowLosses, gridColumnHere, o, count);
            }
        }
        for (int i = end; i < n; ++i)
            if (const uint8_t loss = rowLosses[gridColumn[i]]) put(i, KeptBearing(walk(i)), loss);
    }
    gStats.bearingsComputed += computed;
    if (damaged) QueueLayerWarning(path, std::string(tr("Damaged coverage file")) + " " + path);
}

void DrawCoverages(MapDib& layer, const Rect& area) {
    Bearings().BeginDrawing();
    Files().BeginDrawing();
    // Whatever this drawing did not use is let go, however it ends.
    struct EndOfDrawing {
        ~EndOfDrawing() { Files().EndDrawing(); }
    } end;
    const TNetwork* network = gCurrentNetwork;
    if (!network || !IsMapAreaOpen()) return;
    const Rect rect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, layer.Width()),
                    std::min(area.bottom, layer.Height())};
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    const QueuedLookupWarnings lookupWarnings;
    // Every coverage looks up the subscriber's antenna and its stations' antennas: read once for
    // the drawing, not once for each coverage.
    const EquipmentLookupScope lookups;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return;  // nothing is drawn
    }
    // Every pixel of the buffer that holds something goes into the layer: a palette index of the
    // line-of-sight pass as it is, a band mark of the level pass as its band's signal colour.
    auto copy = [&](bool marks) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            uint8_t* out = layer.Row(rect.top + y) + rect.left;
            for (int x = 0; x < width; ++x)
                if (in[x])
                    out[x] = marks ? static_cast<uint8_t>(gPaletteSignalBase - 1 + kBandOfMark[in[x] & 0x7F]) : in[x];
        }
    };
    bool any = false;
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 1 || c->GetKind() == 2) {
            DrawLosCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(false);
    any = false;
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    for (const auto& c : network->Coverages())
        if (c->GetKind() == 3) {
            DrawLevelCoverage(buffer, rect, *c);
            any = true;
        }
    if (any) copy(true);
}
