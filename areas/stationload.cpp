#include "areas/stationload.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "equipment/antenna.h"
#include "equipment/lookupscope.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/largeblock.h"
#include "platform/mappedfile.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "propagation/covdraw.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/parallel.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// The most cells a run takes on (a region of 16384 x 16384 points).
constexpr int64_t kMaxCells = int64_t{1} << 28;

const char* const kCalculationError = N_("Error: frequency channels calculation ");

// The channels of a sector load run in O(n); a load beyond this many subscribers is refused.
constexpr double kMaxSubscribersOfLoad = 2147483648.0;  // 2^31

// The law weight of one axis at the rotated coordinate t, with the truncation [-minus, plus]
// (the Rayleigh law has none) and the weights of whole cells looked up in a table.
struct AxisLaw {
    int law = kLawUniform;
    double plus = 0;   // cells
    double minus = 0;  // cells
    double sigma = 0;  // cells
    int first = 0;     // the table's first whole cell
    std::vector<double> table;

    bool Prepare(int lawCode, double plusCells, double minusCells, double sigmaCells, double reach) {
        law = lawCode;
        plus = plusCells;
        minus = minusCells;
        sigma = sigmaCells;
        if (law != kLawUniform && law != kLawNormal && law != kLawRayleigh) return false;
        if (law == kLawUniform) return true;
        // trunc(t) of every cell lies within the region's reach from the origin.
        const int r = static_cast<int>(std::min(reach + 2, 1e8));
        first = -r;
        table.resize(static_cast<size_t>(2 * r + 1));
        for (int a = -r; a <= r; ++a)
            table[static_cast<size_t>(a + r)] = law == kLawNormal ? NormalDensity(a, sigma) : RayleighDensity(a, sigma);
        return true;
    }
    double Weight(double t) const {
        if (law != kLawRayleigh && (t <= -minus || t >= plus)) return 0.0;
        if (law == kLawUniform) return 1.0;
        const long long a = static_cast<long long>(std::trunc(t)) - first;
        if (a < 0 || a >= static_cast<long long>(table.size())) {
            const int whole = static_cast<int>(std::trunc(t));
            return law == kLawNormal ? NormalDensity(whole, sigma) : RayleighDensity(whole, sigma);
        }
        return table[static_cast<size_t>(a)];
    }
};

// What a site gives a bearing as FastBearing returns it (-180 .. 180): its serving station and the
// loss of its composite pattern there, looked up instead of recomputed for every cell.
struct BearingTables {
    std::array<int16_t, 361> sector{};
    std::array<double, 361> patternLoss{};
    void Make(int stations, int azimuth0, const PatternArray* composite) {
        for (int b = -180; b <= 180; ++b) {
            sector[static_cast<size_t>(b + 180)] = static_cast<int16_t>(SectorAtBearing(b, stations, azimuth0));
            if (composite)
                patternLoss[static_cast<size_t>(b + 180)] = HorizontalPatternLossAtBearing(b, azimuth0, *composite);
        }
    }
    static size_t Slot(int bearing) { return static_cast<size_t>(std::clamp(bearing, -180, 180) + 180); }
};

bool SoundSigma(int law, float sigma) { return law == kLawUniform || (std::isfinite(sigma) && sigma > 0); }

// The sums of a run (the laws' weights, every sector's load) must come out as one loop over the
// cells in row-major order adds them, whatever the number of threads, so that every load, channel
// count and availability keeps its bits. What they add is computed on the worker threads a block
// of cells at a time; the blocks are then added in their order. A dependent add costs about a
// nanosecond a cell, the values several times that, so the adding of some blocks overlaps the
// computing of the next ones.
//
// No worker waits for its turn (a turn handed from thread to thread stalls whenever the thread
// next in line is descheduled): a worker leaves its finished block ready and, when no other worker
// is adding, adds every ready block in order; the worker that is adding takes the others' ready
// blocks too and looks again after it stops, so no ready block is left behind. Blocks not added
// yet are kept; a block that never became ready (a stopped or failed run, whose sums are not used)
// stops the adding there. Blocks that have been added are handed out again to be filled: freed and
// allocated again, they would make the allocator give back and map again fresh pages, each a page
// fault, all through the run.
template <class Block, class Add>
class InOrderAdder {
public:
    InOrderAdder(int32_t count, Add add)
        : add_(std::move(add)), blocks_(static_cast<size_t>(count)), ready_(static_cast<size_t>(count)) {}

    // A block to fill: one that has been added, emptied, or a new one of Block(capacity). Every
    // block of a run is given the same capacity.
    std::unique_ptr<Block> Fresh(size_t capacity) {
        std::unique_lock<std::mutex> lock(spareMutex_);
        if (spare_.empty()) {
            lock.unlock();
            return std::make_unique<Block>(capacity);
        }
        std::unique_ptr<Block> block = std::move(spare_.back());
        spare_.pop_back();
        lock.unlock();
        block->Empty();
        return block;
    }

    // Called by the worker of a block once, when its values are ready.
    void Ready(int32_t index, std::unique_ptr<Block> block) {
        blocks_[static_cast<size_t>(index)] = std::move(block);
        ready_[static_cast<size_t>(index)].store(true, std::memory_order_seq_cst);
        const int32_t count = static_cast<int32_t>(blocks_.size());
        for (;;) {
            if (adding_.exchange(true, std::memory_order_seq_cst)) return;  // the adder looks again
            while (next_ < count && ready_[static_cast<size_t>(next_)].load(std::memory_order_acquire)) {
                add_(*blocks_[static_cast<size_t>(next_)]);
                std::unique_ptr<Block> done = std::move(blocks_[static_cast<size_t>(next_)]);
                {
                    std::lock_guard<std::mutex> lock(spareMutex_);
                    spare_.push_back(std::move(done));
                }
                ++next_;
            }
            const int32_t at = next_;
            adding_.store(false, std::memory_order_seq_cst);
            if (at >= count || !ready_[static_cast<size_t>(at)].load(std::memory_order_seq_cst)) return;
        }
    }

private:
    Add add_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::atomic<bool>> ready_;
    std::atomic<bool> adding_{false};
    int32_t next_ = 0;  // the next block to add; touched only by the worker that is adding
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<Block>> spare_;
};

// Whole rows of about `cells` cells a block. A block is worth handing to a worker when it takes a
// few tens of microseconds: the hand-out and hand-back of a block cost a few microseconds; a block
// whose values are added keeps them in the cache until then (256 kB for 32768 cells).
constexpr int kCellsPerValuesBlock = 32768;
constexpr int kCellsPerScanBlock = 65536;
int RowsPerBlock(int width, int cells) { return std::max(1, cells / std::max(1, width)); }

// The values of a block of cells, and for each the sum it goes to: room for a block's cells, each
// written before it is read.
struct CellValues {
    explicit CellValues(size_t capacity)
        : values(std::make_unique_for_overwrite<double[]>(capacity)),
          targets(std::make_unique_for_overwrite<int16_t[]>(capacity)) {}
    void Add(int target, double value) {
        targets[count] = static_cast<int16_t>(target);
        values[count++] = value;
    }
    void Empty() { count = 0; }
    std::unique_ptr<double[]> values;
    std::unique_ptr<int16_t[]> targets;
    size_t count = 0;
};

// Adds values[i] into sums[targets[i]] for i < count, in order. A run of cells bound for the same
// sum is added in a register: the same additions in the same order.
void AddInOrder(const double* values, const int16_t* targets, size_t count, double* sums) {
    for (size_t i = 0; i < count;) {
        const int16_t target = targets[i];
        double sum = sums[target];
        do sum += values[i++];
        while (i < count && targets[i] == target);
        sums[target] = sum;
    }
}

// The sum of value(row, column) over a width x height block of cells, added in row-major order.
template <class Value>
double SumInCellOrder(int width, int height, const Value& value) {
    const int rows = RowsPerBlock(width, kCellsPerValuesBlock);
    const int32_t blocks = (height + rows - 1) / rows;
    double total = 0;
    auto add = [&total](const CellValues& block) {
        double sum = total;
        for (size_t i = 0; i < block.count; ++i) sum += block.values[i];
        total = sum;
    };
    InOrderAdder<CellValues, decltype(add)> adder(blocks, add);
    QuietRun quiet;
    ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        const int top = block * rows, bottom = std::min(height, top + rows);
        // Room for a block's cells; a region smaller than a block needs no more than its own.
        std::unique_ptr<CellValues> values =
            adder.Fresh(static_cast<size_t>(std::min(rows, height)) * static_cast<size_t>(width));
        double* v = values->values.get();
        for (int r = top; r < bottom; ++r)
            for (int c = 0; c < width; ++c) *v++ = value(r, c);
        values->count = static_cast<size_t>(v - values->values.get());
        adder.Ready(block, std::move(values));
    });
    return total;
}

// The number of cells of a width x height block for which inside(row, column) holds.
template <class Inside>
int64_t CountCells(int width, int height, const Inside& inside) {
    const int rows = RowsPerBlock(width, kCellsPerScanBlock);
    const int32_t blocks = (height + rows - 1) / rows;
    std::vector<int64_t> counts(static_cast<size_t>(blocks), 0);
    QuietRun quiet;
    ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        int64_t n = 0;
        for (int r = block * rows; r < std::min(height, (block + 1) * rows); ++r)
            for (int c = 0; c < width; ++c) n += inside(r, c) ? 1 : 0;
        counts[static_cast<size_t>(block)] = n;
    });
    int64_t total = 0;
    for (const int64_t n : counts) total += n;
    return total;
}

// A grid made without filling it, on a large block, whose workers write every cell of their rows
// first; otherwise as Grid (At, Row). Grid fills every cell on the thread that makes it, and a
// fresh megabyte filled there is a quarter of a thousand page faults taken one after another.
template <class T>
class WorkerFilledGrid {
public:
    void Make(int32_t columns, int32_t rows) {
        cells_ = MakeLargeArrayForOverwrite<T>(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        columns_ = columns;
        rows_ = rows;
    }
    void Clear() { cells_.reset(); }
    bool Empty() const { return !cells_; }
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    T* Row(int32_t row) { return cells_.get() + static_cast<size_t>(row) * static_cast<size_t>(columns_); }
    const T* Row(int32_t row) const { return cells_.get() + static_cast<size_t>(row) * static_cast<size_t>(columns_); }
    T& At(int32_t column, int32_t row) { return Row(row)[column]; }
    const T& At(int32_t column, int32_t row) const { return Row(row)[column]; }

private:
    LargeArray<T> cells_;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
};

// The rows of a level file decoded by a worker, kept from block to block.
std::vector<uint8_t>& ThreadRowBuffer() {
    thread_local std::vector<uint8_t> row;
    return row;
}
}  // namespace

ChannelCalcParams FirstRunChannelParams() {
    ChannelCalcParams p;
    p.subscribers = 1000;
    p.loadPerSubscriber_Erl = 0.05f;
    p.bsIndex = 0;
    p.probability = 0.98f;
    p.densitySource = kDensityLaws;
    p.allocation = kAllocateMaxSignal;
    p.trafficModel = kModelEngset;
    p.lawX = p.lawY = kLawUniform;
    p.sigmaX_km = p.sigmaY_km = 10.0f;
    p.rotation_deg = 0;
    p.xPlus_km = p.xMinus_km = p.yPlus_km = p.yMinus_km = 1000.0f;
    return p;
}

const char* TrafficModelName(int32_t model) {
    switch (model) {
        case kModelEngset: return "Энгсетта";
        case kModelErlangB: return "Эрланга B";
        default: return "";
    }
}

const char* LawName(int32_t law) {
    switch (law) {
        case kLawUniform: return N_("Uniform");
        case kLawNormal: return N_("Normal");
        case kLawRayleigh: return N_("Rayleigh");
        default: return "";
    }
}

// Both recursions run on the reciprocal of the blocking: 1/B(n) = 1 + (n / A) / B(n-1) and
// 1/E(n) = 1 + n / ((N - n) b) / E(n-1). Each step then waits on one multiplication and one
// addition, not on a division; the sums only grow, so nothing is lost to cancellation.
int ErlangBChannels(int N, double e, double P) {
    const double A = N * e;
    const double target = 1 - P;
    double inverse = 1.0;
    for (int n = 1;; ++n) {
        inverse = 1 + n / A * inverse;
        if (1 / inverse <= target || n == std::numeric_limits<int>::max()) return n;
    }
}

double ErlangBBlocking(int n, double A) {
    double inverse = 1.0;
    for (int k = 1; k <= n; ++k) inverse = 1 + k / A * inverse;
    return 1 / inverse;
}

int EngsetChannels(int N, double e, double P) {
    if (N <= 0) return 1;
    const double beta = e / (1 - e);
    const int m = std::max(1, static_cast<int>(std::trunc(N * e)));
    double inverse = 1.0;
    for (int n = 1; n < N; ++n) {
        inverse = 1 + n / ((N - n) * beta) * inverse;
        if (n >= m && 1 - 1 / inverse >= P) return n;
    }
    return N;
}

double NormalDensity(int a, double s) {
    const double a2 = static_cast<double>(a) * a;
    return std::exp(-a2 / (2 * s * s)) * 0.3989422804014327 / s;
}

double RayleighDensity(int a, double s) {
    if (a < 1) return 0.0;
    const double a2 = static_cast<double>(a) * a;
    return std::exp(-a2 / (2 * s * s)) * a / (s * s);
}

int FrequencyChannels(int trafficChannels, int channelsPerBandwidth) {
    return static_cast<int>(std::ceil(static_cast<double>(trafficChannels) / channelsPerBandwidth));
}

int64_t SubscribersOfLoad(double load, double e) { return static_cast<int64_t>(std::trunc(load / e * (1 + 1e-9))); }

// ---------------------------------------------------------------------------------------------
TSectorLoad::TSectorLoad(const RegionData& region, const ChannelCalcParams& params, const TNetwork& network, Run& run)
    : region_(region), params_(params), network_(network), run_(run) {
    // The cells of the region on the map area (its result grids hold the whole rectangle).
    const Rect r = RegionAreaPart(region_);
    origin_ = {r.left, r.top};
    width_ = std::max(0, r.Width());
    height_ = std::max(0, r.Height());
    const int sites = static_cast<int>(std::min<size_t>(region_.siteIds.size(), kMaxLoadSites));
    stationCount_ = std::clamp(params_.bsNumber, 0, sites);
    params_.bsNumber = stationCount_;
}

void TSectorLoad::ClearLoads() {
    load_.fill(0.0);
    channels_.fill(0);
    unserved_ = 0;
}

bool TSectorLoad::ParametersAreSound() const {
    const ChannelCalcParams& p = params_;
    const float e = p.loadPerSubscriber_Erl;
    if (!std::isfinite(e) || e <= 0) return false;
    if (p.trafficModel == kModelEngset && e >= 1) return false;
    if (!std::isfinite(p.probability) || p.probability >= 1) return false;
    if (p.densitySource == kDensityLaws && (!SoundSigma(p.lawX, p.sigmaX_km) || !SoundSigma(p.lawY, p.sigmaY_km)))
        return false;
    if (network_.GetData().channelsPerBandwidth < 1) return false;
    if (width_ <= 0 || height_ <= 0 || static_cast<int64_t>(width_) * height_ > kMaxCells) return false;
    // Sector loads are kept for 12 sectors a site.
    for (int i = 0; i < stationCount_; ++i)
        if (const TSite* site = network_.FindSite(region_.siteIds[static_cast<size_t>(i)]))
            if (site->GetStationCount() > kMaxLoadSectors) return false;
    return true;
}

bool TSectorLoad::Compute() {
    // Every site's antennas are looked up in both passes: read from the database once.
    const EquipmentLookupScope lookups;
    computed_ = false;
    ClearLoads();
    bool ok = false;
    if (ParametersAreSound()) {
        const bool laws = params_.densitySource == kDensityLaws;
        try {
            ok = params_.allocation == kAllocateRandom ? LoadByRandom(laws, params_.trafficModel)
                                                       : LoadByMaxSignal(laws, params_.trafficModel);
        } catch (const std::bad_alloc&) {
            run_.Close();
            run_.Warn(tr("Error: Out of memory"));
            ok = false;
        }
    }
    if (!ok) {
        run_.Warn(tr(kCalculationError));
        return false;
    }
    computed_ = true;
    return true;
}

// The traffic of every cell of a run: with the laws, the cell's weight over the weights' sum times
// the subscribers' load; with the land types, the density of the cell's type over its area.
// Computed where it is needed, as often as needed, always by the same expressions: a region of
// millions of cells need not keep a value for each.
class TSectorLoad::CellTraffic {
public:
    CellTraffic(const ChannelCalcParams& p, Point origin, int width, int height, bool laws)
        : p_(p), origin_(origin), width_(width), height_(height), laws_(laws) {}

    // Prepares the laws and sums their weights over the cells, row by row; false when the laws
    // cannot spread anything.
    bool Prepare() {
        if (!laws_) {
            area_km2_ = gMapPointX * gMapPointY * 1e-6;
            return true;
        }
        const double m = (gMapPointX + gMapPointY) * 0.5;  // metres a cell
        if (!(m > 0)) return false;
        const double sx = static_cast<double>(p_.sigmaX_km) * 1000 / m,
                     sy = static_cast<double>(p_.sigmaY_km) * 1000 / m;
        const double xp = static_cast<double>(p_.xPlus_km) * 1000 / m,
                     xm = static_cast<double>(p_.xMinus_km) * 1000 / m;
        const double yp = static_cast<double>(p_.yPlus_km) * 1000 / m,
                     ym = static_cast<double>(p_.yMinus_km) * 1000 / m;
        const double theta = p_.rotation_deg * kPi / 180;
        cosT_ = std::cos(theta);
        sinT_ = std::sin(theta);
        ox_ = p_.origin.x - origin_.x;
        oy_ = p_.origin.y - origin_.y;
        // |u| and |v| stay below the distance of the farthest corner from the origin.
        const double reach = std::hypot(std::max(std::abs(ox_), std::abs(width_ - ox_)) + 1.0,
                                        std::max(std::abs(oy_), std::abs(height_ - oy_)) + 1.0);
        if (!fx_.Prepare(p_.lawX, xp, xm, sx, reach) || !fy_.Prepare(p_.lawY, yp, ym, sy, reach)) return false;
        double S = 0;
        if (p_.lawX == kLawUniform && p_.lawY == kLawUniform) {
            // Every weight is 0 or 1 and every partial sum a whole number far below 2^53: each
            // addition is exact, so the sum is the number of cells inside, counted in any order.
            S = static_cast<double>(CountCells(width_, height_, [this](int r, int c) { return Weight(r, c) != 0; }));
        } else {
            S = SumInCellOrder(width_, height_, [this](int r, int c) { return Weight(r, c); });
        }
        if (!std::isfinite(S) || !(S > 0)) return false;
        sum_ = S;
        return true;
    }

    // The traffic of the cell in row r and column c of the run.
    double At(int r, int c) const {
        if (!laws_) {
            const int code = GetLandTypeAt({origin_.x + c, origin_.y + r});
            const double density =
                code >= 0 && code < kMaxLandTypes ? gLandTypes[static_cast<size_t>(code)].traffic : 0;
            return density * area_km2_;
        }
        const double subscribers = p_.subscribers;
        const double e = p_.loadPerSubscriber_Erl;
        return Weight(r, c) * subscribers * e / sum_;
    }

private:
    double Weight(int r, int c) const {
        const double dy = r - oy_;  // southward
        const double dx = c - ox_;
        const double u = dx * cosT_ + dy * sinT_;
        const double v = dx * sinT_ - dy * cosT_;
        return fx_.Weight(u) * fy_.Weight(v);
    }

    const ChannelCalcParams& p_;
    Point origin_;
    int width_, height_;
    bool laws_;
    double area_km2_ = 0;
    double cosT_ = 1, sinT_ = 0;
    int ox_ = 0, oy_ = 0;
    AxisLaw fx_, fy_;
    double sum_ = 1;
};

bool TSectorLoad::DistributeSubscribers(Grid<double>& cells, bool laws) {
    cells.Assign(width_, height_, 0.0);
    offered_ = 0;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!traffic.Prepare()) return false;
    for (int r = 0; r < height_; ++r) {
        double* row = cells.Row(r);
        for (int c = 0; c < width_; ++c) {
            const double t = traffic.At(r, c);
            row[c] = t;
            offered_ += t;
        }
    }
    return true;
}

// A region grid file read where it lies (little-endian int16 values over the region's grid
// rectangle, row by row): the run reads the window of it that holds its own cells, the region's
// cells on the map area. Mapped, not copied: the run's workers read its rows directly.
class TSectorLoad::GridFile {
public:
    // False when the file is missing or not exactly the grid of the rectangle whole.
    bool Open(const std::string& path, const Rect& whole, Point origin) {
        if (!file_.Open(path) || file_.Size() != RegionGridBytes(whole.Width(), whole.Height())) return false;
        columns_ = whole.Width();
        left_ = origin.x - whole.left;
        top_ = origin.y - whole.top;
        return true;
    }
    // The values of the run's row, from its first column on.
    const uint8_t* Row(int32_t row) const {
        return file_.Data() +
               2 * (static_cast<size_t>(top_ + row) * static_cast<size_t>(columns_) + static_cast<size_t>(left_));
    }
    static int16_t In(const uint8_t* row, int32_t column) { return LoadLEInt16(row + 2 * static_cast<size_t>(column)); }

private:
    MappedFile file_;
    int32_t columns_ = 0, left_ = 0, top_ = 0;
};

bool TSectorLoad::ReadRegionGrids(GridFile& best, GridFile& level) const {
    const std::string rg3 = RegionFilePath(region_.name, ".rg3"), rg1 = RegionFilePath(region_.name, ".rg1");
    // The grids hold the region's whole rectangle; the run takes the cells on the map area. A grid
    // of another size (the region resized since, a damaged file) is no grid of this region.
    const Rect whole = RegionGridRect(region_);
    if (!RegionGridTooLarge(region_) && IsSafeFileName(region_.name) && best.Open(rg3, whole, origin_) &&
        level.Open(rg1, whole, origin_))
        return true;
    run_.Warn(std::string(tr("File was not found...")) + rg3 + " or " + rg1);
    return false;
}

bool TSectorLoad::SpreadTraffic(CellTraffic& traffic, bool laws, Grid<double>& cells) {
    offered_ = 0;
    return laws ? traffic.Prepare() : DistributeSubscribers(cells, laws);
}

bool TSectorLoad::LoadByMaxSignal(bool laws, int model) {
    unserved_ = 0;
    // With the laws a cell's traffic is computed again where it is summed (cheaper than keeping
    // millions of them); the land types' look-up costs more, so their values are kept.
    Grid<double> cells;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!SpreadTraffic(traffic, laws, cells)) return false;
    ClearLoads();
    const double threshold = gSubscriber.transceiver.threshold;
    GridFile best, level;
    if (!ReadRegionGrids(best, level)) return false;

    // The site ids of the grid, found by the workers (the order they are met in does not matter).
    std::vector<uint8_t> seen(65536, 0);
    const int rowsPerBlock = RowsPerBlock(width_, kCellsPerScanBlock);
    QuietRun quiet;
    ParallelFor(quiet, (height_ + rowsPerBlock - 1) / rowsPerBlock, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
        const int top = block * rowsPerBlock, bottom = std::min(height_, top + rowsPerBlock);
        int16_t last = 0;
        for (int r = top; r < bottom; ++r) {
            const uint8_t* row = best.Row(r);
            for (int c = 0; c < width_; ++c) {
                const int16_t id = GridFile::In(row, c);
                if (id == last) continue;
                last = id;
                std::atomic_ref<uint8_t> flag(seen[static_cast<size_t>(id + 32768)]);
                if (flag.load(std::memory_order_relaxed) == 0) flag.store(1, std::memory_order_relaxed);
            }
        }
    });
    // Each site of the grid: its position among the first station-count ids of the region (first
    // wins; -1 when it is not there) and its bearings from the antenna by column.
    struct SiteBearings {
        const TSite* site = nullptr;
        int stations = 0;
        int k = -1;
        BearingTables tables;
        std::unique_ptr<FastBearing> bearing;
        std::vector<FastBearing::Column> columns;
    };
    std::vector<SiteBearings> met;
    // The place in met of each site id met; read only for the ids met, so never filled.
    const auto slotOfId = std::make_unique_for_overwrite<uint16_t[]>(65536);
    for (int32_t id = -32768; id <= 32767; ++id) {
        if (id == 0 || !seen[static_cast<size_t>(id + 32768)]) continue;
        slotOfId[static_cast<size_t>(id + 32768)] = static_cast<uint16_t>(met.size());
        SiteBearings& fresh = met.emplace_back();
        fresh.site = network_.FindSite(id);
        for (int i = 0; i < stationCount_ && fresh.k < 0; ++i)
            if (region_.siteIds[static_cast<size_t>(i)] == id) fresh.k = i;
    }
    // The bearings on the workers, a site each (a column's terms take a sine and a cosine).
    ParallelFor(quiet, static_cast<int32_t>(met.size()), CancelQuestion::Stop, 0, [&](int32_t slot, Run&) {
        SiteBearings& s = met[static_cast<size_t>(slot)];
        if (!s.site) return;
        s.stations = s.site->GetStationCount();
        // A single station serves every bearing: its site needs no bearings.
        if (s.stations > 1) {
            s.tables.Make(s.stations, s.site->GetStation(0)->GetData().antenna.azimuth, nullptr);
            s.bearing = std::make_unique<FastBearing>(s.site->GetData().mapPosition);
            s.columns.resize(static_cast<size_t>(width_));
            for (int c = 0; c < width_; ++c) s.columns[static_cast<size_t>(c)] = s.bearing->ColumnOf(origin_.x + c);
        }
    });

    // Each cell's traffic goes to a sector's load or to the unserved load; a cell that stops the
    // run is met by the adding only after every cell before it has been added.
    constexpr int kUnserved = kMaxLoadSites * kMaxLoadSectors;
    enum Stop : int { kGoesOn, kUnknownSite, kBadSector, kSiteNotInRun };
    struct RowValues : CellValues {
        using CellValues::CellValues;
        void Empty() {
            CellValues::Empty();
            stop = kGoesOn;
            id = 0;
        }
        Stop stop = kGoesOn;  // at the cell after the last value
        int32_t id = 0;       // of that cell's site
    };
    // What the adding writes, on cache lines of its own: a line that the workers read for every
    // cell would be taken from them at every row added.
    struct alignas(64) Sums {
        std::array<double, kMaxLoadSites * kMaxLoadSectors + 1> loads{};
        Stop stop = kGoesOn;
        int32_t stopId = 0;
    } sums;
    auto add = [&sums](const RowValues& row) {
        if (sums.stop != kGoesOn) return;
        AddInOrder(row.values.get(), row.targets.get(), row.count, sums.loads.data());
        sums.stop = row.stop;
        sums.stopId = row.id;
    };
    InOrderAdder<RowValues, decltype(add)> adder(height_, add);
    // Every row's cells on the workers: their traffic, serving sector and load.
    run_.Open(N_("Sector Load [Erl]"), 0, height_);
    const RunAnswer swept = ParallelFor(run_, height_, CancelQuestion::Stop, 0, [&](int32_t r, Run&) {
        std::unique_ptr<RowValues> values = adder.Fresh(static_cast<size_t>(width_));
        const int y = origin_.y + r;
        const uint8_t* bestRow = best.Row(r);
        const uint8_t* levelRow = level.Row(r);
        const double* cellsRow = laws ? nullptr : cells.Row(r);
        std::vector<int> rowOf(met.size(), std::numeric_limits<int>::min());
        std::vector<FastBearing::Row> rowTerms(met.size());
        std::vector<int> hints(met.size(), 0);
        for (int c = 0; c < width_; ++c) {
            const int id = GridFile::In(bestRow, c);
            if (id == 0) continue;  // no server
            const size_t slot = slotOfId[static_cast<size_t>(id + 32768)];
            const SiteBearings& s = met[slot];
            int sector = -1;
            if (s.stations == 1) {
                sector = 0;
            } else if (s.stations > 1) {
                if (rowOf[slot] != y) {
                    rowOf[slot] = y;
                    rowTerms[slot] = s.bearing->RowOf(y);
                }
                const int b = s.bearing->ToAlong({origin_.x + c, y}, rowTerms[slot], s.columns[static_cast<size_t>(c)],
                                                 hints[slot]);
                sector = s.tables.sector[BearingTables::Slot(b)];
            }
            const int k = s.k;
            values->stop = !s.site                                   ? kUnknownSite
                           : sector < 0 || sector >= kMaxLoadSectors ? kBadSector
                           : k < 0                                   ? kSiteNotInRun
                                                                     : kGoesOn;
            if (values->stop != kGoesOn) {
                values->id = id;
                break;
            }
            const double t = laws ? traffic.At(r, c) : cellsRow[c];
            values->Add(GridFile::In(levelRow, c) >= threshold ? static_cast<int>(Index(k, sector)) : kUnserved, t);
        }
        adder.Ready(r, std::move(values));
    });
    run_.Close();
    if (swept == RunAnswer::Stop) return false;
    std::copy_n(sums.loads.begin(), load_.size(), load_.begin());
    unserved_ = sums.loads[kUnserved];
    if (sums.stop == kBadSector) {
        run_.Warn(tr("Invalid sector number"));
        return false;
    }
    if (sums.stop != kGoesOn) {
        run_.Warn(StrPrintf("%s #%d", tr("Invalid site ID"), sums.stopId));
        return false;
    }
    return CountChannels(model);
}

bool TSectorLoad::LoadByRandom(bool laws, int model) {
    // As for the maximal signal: with the laws a cell's traffic is computed again where it is
    // shared out, with the land types it is kept.
    Grid<double> cells;
    CellTraffic traffic(params_, origin_, width_, height_, laws);
    if (!SpreadTraffic(traffic, laws, cells)) return false;
    // The sites whose level reaches each cell: at most kMaxLoadSites.
    static_assert(kMaxLoadSites <= 255);
    WorkerFilledGrid<uint8_t> covering;
    covering.Make(width_, height_);
    {
        const int rowsPerBlock = RowsPerBlock(width_, kCellsPerScanBlock);
        QuietRun quiet;
        ParallelFor(quiet, (height_ + rowsPerBlock - 1) / rowsPerBlock, CancelQuestion::Stop, 0,
                    [&](int32_t block, Run&) {
                        const int top = block * rowsPerBlock, bottom = std::min(height_, top + rowsPerBlock);
                        std::fill_n(covering.Row(top), static_cast<size_t>(bottom - top) * width_, 0);
                    });
    }
    // A cell's share of its traffic for each site that reaches it (x, y on the map).
    auto shareAt = [&](int x, int y) {
        const int c = x - origin_.x, r = y - origin_.y;
        return (laws ? traffic.At(r, c) : cells.At(c, r)) / covering.At(c, r);
    };
    ClearLoads();
    const double threshold = gSubscriber.transceiver.threshold;
    const double subscriberGain = FindAntenna(gSubscriber.antenna.model).gain;
    const double subscriberLoss = gSubscriber.rxFeeder.hardwareLoss;

    // Every site of the run must exist before anything is read.
    std::vector<const TSite*> sites(static_cast<size_t>(stationCount_));
    int32_t steps = 0;
    for (int k = 0; k < stationCount_; ++k) {
        const int32_t id = region_.siteIds[static_cast<size_t>(k)];
        sites[static_cast<size_t>(k)] = network_.FindSite(id);
        if (!sites[static_cast<size_t>(k)]) {
            run_.Warn(StrPrintf("%s #%d", tr("Invalid site ID"), id));
            return false;
        }
        steps += sites[static_cast<size_t>(k)]->GetStationCount();
    }
    const Rect regionRect{origin_.x, origin_.y, origin_.x + width_, origin_.y + height_};
    // What the counting pass finds for each site on its part of the region (1 + the serving station
    // where the level reaches the threshold, else 0), kept for the sharing pass while memory allows:
    // the sharing pass then needs neither the level file nor a bearing.
    std::vector<WorkerFilledGrid<uint8_t>> found(static_cast<size_t>(stationCount_));
    std::vector<Rect> part(static_cast<size_t>(stationCount_));
    size_t kept = 0;
    constexpr size_t kMaxKept = size_t{256} << 20;

    // The sharing pass adds each block's shares of a site (from shares(top, bottom, values)) to
    // the site's loads in the order of the cells, as one loop would.
    auto shareBlocks = [&](double* loads, const Rect& common, const auto& shares) {
        // Added on cache lines of their own (the loads lie beside what the workers read for every
        // cell), then kept.
        struct alignas(64) SiteLoads {
            std::array<double, kMaxLoadSectors> loads;
        } sums;
        std::copy_n(loads, kMaxLoadSectors, sums.loads.begin());
        auto add = [&sums](const CellValues& block) {
            AddInOrder(block.values.get(), block.targets.get(), block.count, sums.loads.data());
        };
        const int rowsPerBlock = RowsPerBlock(common.Width(), kCellsPerValuesBlock);
        const int blocks = (common.Height() + rowsPerBlock - 1) / rowsPerBlock;
        InOrderAdder<CellValues, decltype(add)> adder(blocks, add);
        QuietRun quiet;
        ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
            const int top = common.top + block * rowsPerBlock, bottom = std::min(common.bottom, top + rowsPerBlock);
            std::unique_ptr<CellValues> values = adder.Fresh(
                static_cast<size_t>(std::min(rowsPerBlock, common.Height())) * static_cast<size_t>(common.Width()));
            shares(top, bottom, *values);
            adder.Ready(block, std::move(values));
        });
        std::copy_n(sums.loads.begin(), kMaxLoadSectors, loads);
    };

    run_.Open(N_("Calculation"), 0, 2 * steps);
    int32_t position = 0;
    BearingTables tables;
    std::vector<FastBearing::Column> columns;
    for (int pass = 1; pass <= 2; ++pass) {
        for (int k = 0; k < stationCount_; ++k) {
            const TSite& site = *sites[static_cast<size_t>(k)];
            run_.SetCaption(StrPrintf(tr("Step %d  %s #%d"), pass, "", site.GetId()));
            if (run_.Step(position) == RunAnswer::Stop) {
                run_.Close();
                return false;
            }
            const int stations = site.GetStationCount();
            double* loads = &load_[Index(k, 0)];
            WorkerFilledGrid<uint8_t>& mine = found[static_cast<size_t>(k)];
            if (pass == 2 && !mine.Empty()) {
                position += stations;
                const Rect& common = part[static_cast<size_t>(k)];
                shareBlocks(loads, common, [&](int top, int bottom, CellValues& shares) {
                    for (int y = top; y < bottom; ++y) {
                        const uint8_t* f = mine.Row(y - common.top);
                        for (int x = common.left; x < common.right; ++x, ++f)
                            if (*f != 0) shares.Add(*f - 1, shareAt(x, y));
                    }
                });
                continue;
            }
            const std::string path = GetFilePath(DirKind::Project, network_.CoverageFileName(site.GetId(), "lev"));
            MappedFile file;
            CoverageHeader header;
            if (!MapFileReadOnly(file, path) || !IsLevelFileShape(file.Data(), file.Size(), &header)) {
                run_.Close();
                run_.Warn(StrPrintf("%s %s", tr("File was not found..."), path.c_str()));
                return false;
            }
            // The site's stations count in the position as if the site were swept once for each.
            position += stations;
            if (stations == 0) continue;
            if (stations > kMaxLoadSectors) {
                run_.Close();
                run_.Warn(tr("Invalid sector number"));
                return false;
            }
            const int32_t side = header.side, half = (side - 1) / 2;
            const Point antenna = site.GetData().mapPosition;
            const Rect square{antenna.x - half, antenna.y - half, antenna.x - half + side, antenna.y - half + side};
            const Rect common = square.Intersect(regionRect);
            if (common.IsEmpty()) continue;
            PatternArray composite{};
            site.GetCompositePattern(composite, gSubscriber.antenna.polarization);
            tables.Make(stations, site.GetStation(0)->GetData().antenna.azimuth, &composite);
            std::array<double, kMaxLoadSectors> base{};  // Pw + G + G_sub of each station
            std::array<double, kMaxLoadSectors> txLoss{};
            for (int x = 0; x < stations; ++x) {
                base[static_cast<size_t>(x)] =
                    GetStationPower(site, x) + site.GetStationAntennaGain(x) + subscriberGain;
                txLoss[static_cast<size_t>(x)] = GetStationTxHardwareLoss(site, x);
            }
            const size_t area = static_cast<size_t>(common.Width()) * static_cast<size_t>(common.Height());
            bool keep = false;
            if (pass == 1 && kept + area <= kMaxKept) {
                try {
                    mine.Make(common.Width(), common.Height());
                    kept += area;
                    part[static_cast<size_t>(k)] = common;
                    keep = true;
                } catch (const std::bad_alloc&) {
                    mine.Clear();
                }
            }
            const FastBearing bearing(antenna);
            columns.resize(static_cast<size_t>(common.Width()));
            for (int x = common.left; x < common.right; ++x)
                columns[static_cast<size_t>(x - common.left)] = bearing.ColumnOf(x);
            // Each cell belongs to one station of the site: one sweep finds every station's cells in
            // the row-major order that a sweep per station would. reach(x, y, station) is told of each
            // cell whose level reaches the threshold.
            auto sweepRows = [&](int top, int bottom, std::vector<uint8_t>& row, auto&& reach) {
                row.resize(static_cast<size_t>(side));
                for (int y = top; y < bottom; ++y) {
                    DecodeCoverageRow(file.Data(), file.Size(), y - square.top, side, row.data());
                    const FastBearing::Row rowTerms = bearing.RowOf(y);
                    int hint = 0;
                    for (int x = common.left; x < common.right; ++x) {
                        const int b = row[static_cast<size_t>(x - square.left)];
                        if (b == 0) continue;
                        const size_t slot = BearingTables::Slot(
                            bearing.ToAlong({x, y}, rowTerms, columns[static_cast<size_t>(x - common.left)], hint));
                        const int sector = tables.sector[slot];
                        if (sector < 0 || sector >= stations) continue;
                        const double sum = base[static_cast<size_t>(sector)] - b - tables.patternLoss[slot] -
                                           txLoss[static_cast<size_t>(sector)] - subscriberLoss;
                        const double level = std::clamp(std::trunc(sum), -32768.0, 32767.0);
                        if (level >= threshold) reach(x, y, sector);
                    }
                }
            };
            // The site's rows are swept in blocks on the worker threads (Cancel is seen between
            // sites, as before). The counting pass writes only the cells of its rows.
            if (pass == 1) {
                constexpr int kRowsPerBlock = 16;
                const int blocks = (common.Height() + kRowsPerBlock - 1) / kRowsPerBlock;
                QuietRun quiet;
                ParallelFor(quiet, blocks, CancelQuestion::Stop, 0, [&](int32_t block, Run&) {
                    const int top = common.top + block * kRowsPerBlock;
                    const int bottom = std::min(common.bottom, top + kRowsPerBlock);
                    if (keep)
                        std::fill_n(mine.Row(top - common.top),
                                    static_cast<size_t>(bottom - top) * static_cast<size_t>(common.Width()), 0);
                    sweepRows(top, bottom, ThreadRowBuffer(), [&](int x, int y, int sector) {
                        ++covering.At(x - origin_.x, y - origin_.y);
                        if (keep) mine.At(x - common.left, y - common.top) = static_cast<uint8_t>(sector + 1);
                    });
                });
                continue;
            }
            shareBlocks(loads, common, [&](int top, int bottom, CellValues& shares) {
                sweepRows(top, bottom, ThreadRowBuffer(),
                          [&](int x, int y, int sector) { shares.Add(sector, shareAt(x, y)); });
            });
        }
    }
    run_.Close();
    return CountChannels(model);
}

bool TSectorLoad::CountChannels(int model) {
    channels_.fill(0);
    if (model != kModelEngset && model != kModelErlangB) {
        run_.Warn(tr("Internal error. Unknown law."));
        return true;
    }
    const double e = params_.loadPerSubscriber_Erl;
    const double P = params_.probability;
    const int C = network_.GetData().channelsPerBandwidth;
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) {
            const double L = load_[Index(i, j)];
            if (L / e >= kMaxSubscribersOfLoad) return false;
        }
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) {
            const double L = load_[Index(i, j)];
            if (!(L > 0)) continue;
            const int N = static_cast<int>(SubscribersOfLoad(L, e));
            const int n = model == kModelEngset ? EngsetChannels(N, e, P) : ErlangBChannels(N, e, P);
            channels_[Index(i, j)] = FrequencyChannels(n, C);
        }
    return true;
}

double TSectorLoad::Availability() const {
    double total = 0;
    for (int i = 0; i < stationCount_; ++i)
        for (int j = 0; j < kMaxLoadSectors; ++j) total += load_[Index(i, j)];
    if (params_.allocation == kAllocateRandom) {
        // The traffic the region was offered: subscribers x load with the laws, the cells' sum with
        // the land types (which ignore the subscribers).
        const double offered = params_.densitySource == kDensityLaws
                                   ? params_.subscribers * static_cast<double>(params_.loadPerSubscriber_Erl)
                                   : offered_;
        return offered > 0 ? total / offered : 1.0;
    }
    const double T = total + unserved_;
    return T > 0 ? total / T : 1.0;
}

std::unique_ptr<ZelReport> TSectorLoad::MakeReport() const {
    if (!computed_) return nullptr;
    ScopedCNumbers numbers;
    const ChannelCalcParams& p = params_;
    auto report = std::make_unique<ZelReport>(tr("Results of calculation of number of BS frequency channels"), 65);
    try {
        auto line = [&](std::string text, int32_t weight = 400, bool italic = false, bool underline = false) {
            if (!report->AddLine(std::move(text), weight, italic, underline))
                throw ZelError(tr("Error: Out of memory"), "stationload", __LINE__);
        };
        auto labelled = [&](const char* label, const std::string& value) { line(PadLabel(label, 50) + ": " + value); };
        line("");
        line(StrPrintf("%s \"%s\"", tr("Region"), region_.name.c_str()), 700);
        line("");
        labelled(tr("Subscribers"), StrPrintf("%d", p.subscribers));
        labelled(tr(" Subscriber load "), StrPrintf("%.3f", static_cast<double>(p.loadPerSubscriber_Erl)));
        labelled(tr("BS number"), StrPrintf("%d", stationCount_));
        labelled(tr("Probability of an establishment of connection"),
                 StrPrintf("%.3f", static_cast<double>(p.probability)));
        labelled(tr("Channels per bandwidth"), StrPrintf("%d", network_.GetData().channelsPerBandwidth));
        line("");
        labelled("Формула для расчета числа каналов", TrafficModelName(p.trafficModel));
        line("");
        line(p.allocation == kAllocateRandom ? tr("Full random allocation strategy")
                                             : tr("Maximal signal allocation strategy"));
        line("");
        line(StrPrintf("%s:", tr("Subscribers distribution law")), 400, true);
        if (p.densitySource != kDensityLaws) {
            line(tr("By terrain types"));
        } else {
            line(StrPrintf("%5c: %s", 'X', tr(LawName(p.lawX))));
            line(StrPrintf("%5c: %s", 'Y', tr(LawName(p.lawY))));
            line("");
            line(StrPrintf("%s:", tr("Origin coordinates")), 400, true);
            const GeoPoint origin = MapPointToGeo(p.origin);
            line(StrPrintf("    %s: %s", tr("Latitude"), FormatLatitude(origin).c_str()));
            line(StrPrintf("    %s: %s", tr("Longitude"), FormatLongitude(origin).c_str()));
            line("");
            line(StrPrintf("%s %s:", tr("StdDev"), "[km]"), 400, true);
            line(StrPrintf("    %s f(x): %4.1f       %s f(y): %4.1f", tr("for"), static_cast<double>(p.sigmaX_km),
                           tr("for"), static_cast<double>(p.sigmaY_km)));
            line("");
            // "и" is the same in both builds.
            line(std::string(tr("Truncation parameters of laws")) + " f(x) и f(y) [km]:", 400, true);
            // Each distance cut at the region's edge on its side (before the rotation).
            const double k = (gMapPointX + gMapPointY) * 0.5 * 0.001;
            const double xPlus = std::min<double>(p.xPlus_km, (origin_.x + width_ - p.origin.x) * k);
            const double xMinus = std::min<double>(p.xMinus_km, (p.origin.x - origin_.x) * k);
            const double yPlus = std::min<double>(p.yPlus_km, (origin_.y + height_ - p.origin.y) * k);
            const double yMinus = std::min<double>(p.yMinus_km, (p.origin.y - origin_.y) * k);
            line(StrPrintf("x+: %4.1f  x-: %4.1f  y+: %4.1f  y-: %4.1f,", xPlus, xMinus, yPlus, yMinus));
            line("");
            line(StrPrintf("%s %s: %3d ", tr("axis X orientation angle"), "[degr.]", p.rotation_deg));
        }
        line("");
        line(StrPrintf("%s  %s  %s  %s", tr("BS ID"), tr("Sector Load [Erl]"), tr("Subscribers"),
                       tr("Frequency channel number")),
             400, false, true);
        const double e = p.loadPerSubscriber_Erl;
        double totalLoad = 0, totalSubscribers = 0;
        long long totalChannels = 0;
        for (int i = 0; i < stationCount_; ++i) {
            line("");
            const TSite* site = network_.FindSite(region_.siteIds[static_cast<size_t>(i)]);
            if (!site) continue;
            line(StrPrintf(" %s: %s", "", site->GetName().c_str()), 700);
            const int stations = std::min(site->GetStationCount(), kMaxLoadSectors);
            for (int j = 0; j < stations; ++j) {
                const double load = load_[Index(i, j)];
                const int channels = channels_[Index(i, j)];
                line(StrPrintf(" %02d: %16.3f %17.0f %15d", j + 1, load, load / e, channels));
                totalLoad += load;
                totalSubscribers += load / e;
                totalChannels += channels;
            }
        }
        line(std::string(63, ' '), 400, false, true);
        line(StrPrintf(" %s: %13.3f %17.0f %15lld", tr("Total"), totalLoad, totalSubscribers, totalChannels));
        line("");
        const double availability = Availability();
        labelled(tr(" Probability of territorial availability "), StrPrintf("%.3f", availability));
        labelled(tr("System efficiency"), StrPrintf("%.3f", availability * static_cast<double>(p.probability)));
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}
