#pragma once
// The coverage grid: for one station (relay networks) or one site with all its sectors (the other
// kinds), the path loss to the subscriber at every map cell within a radius and a sector of
// bearings, computed radial by radial and stored as the owner's level file.
//
// TCoverageLev is the base of the coverage models: it holds the square grid with its geometry and
// supplies the steps every model shares (mask, centre cells, terrain raster, radials, gap fill,
// merge with a previous result, save and registration). A model derives from it and implements
// Compute.
//
// Grid cells: 255 no value (off the map, outside the circle or the sector; never stored), 254 still
// to compute, 0..253 the loss in whole dB. Cell (c, r) is map point centre + (c - n, r - n); rows
// grow southward. Computed losses are clipped to 253, so that a loss is never taken for the "to
// compute" mark; a negative loss is stored as 1 (0 would read back as "no value") and reported once
// at the end of the run.
//
// The caller passes a Run through which the run shows its progress, learns of Cancel (each sweep
// names the question that applies) and hands over its warnings; the run itself never shows a box.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "equipment/pattern.h"
#include "platform/geometry.h"
#include "platform/grid.h"
#include "propagation/levfile.h"
#include "services/run.h"

class AreaView;
class TSite;
class TStation;
class TNetwork;
class region;

// The parameter record of one coverage run, filled by a model's dialog.
struct CoverageSettings {
    TStation* station = nullptr;  // relay networks
    TSite* site = nullptr;        // the other kinds
    double maxDistance = 0;       // km
    double step = 0;              // m
    int32_t startAngle = 0;       // whole degrees clockwise from north
    int32_t endAngle = 360;
    double baseHeight = 0;        // m
    double subscriberHeight = 0;  // m
    double frequency = 0;         // GHz, shown by the dialogs
    int32_t flags = 0;            // loss flags; the line-of-sight view (1 or 2)
    int32_t areaType = 1;         // Hata and Walfish-Ikegami: 0 dense urban, 1 urban, 2 suburban, 3 rural
    uint8_t append = 0;
    int32_t roofHeight = 0;  // Walfish-Ikegami
    int32_t streetWidth = 0;
    int32_t buildingGap = 0;
    int32_t threads = 0;  // the threads the sweep takes; 0: WorkerThreads() (services/parallel.h)
};

// The geometry of a sweep: half side n = trunc(R / cell + 0.5), side S = 2n + 1, the angular step
// theta = 2 asin(step / 2R) and the radial count trunc(span / theta + 1), theta then re-spread
// exactly over the span (span = end - start, plus 360 when end < start).
struct CoverageGeometry {
    double radius_m = 0;
    double cell_m = 0;
    int32_t half = 0;  // n
    int32_t side = 0;  // S
    int32_t radialCount = 0;
    double angularStep_deg = 0;
    double angularStep_rad = 0;
};

// Why a sweep cannot be made, as the message a dialog shows for it; empty when it can. Refused:
// a radius of less than half a cell (no ring around the centre), a side over the 32767 the files
// can hold, a step over twice the radius (no angular step), and a span of 0 (start = end, or 360 to 0).
// minDistance and maxDistance are the dialog's own bounds of the distance (km), quoted with the
// grid's in the distance message.
std::string CheckCoverageGeometry(double maxDistance_km, double step_m, int32_t startAngle, int32_t endAngle,
                                  double cell_m, double minDistance_km = 0, double maxDistance_km_allowed = 1e9);
// The geometry; throws ZelError with CheckCoverageGeometry's text when it cannot be made.
CoverageGeometry MakeCoverageGeometry(double maxDistance_km, double step_m, int32_t startAngle, int32_t endAngle,
                                      double cell_m);

// The bearing of a cell offset (dy positive southward) in whole degrees 0..360, from
// phi = atan2(-dy gY, dx gX) in degrees: -phi + 450 when -phi < -90, else -phi + 90, plus 0.5
// truncated (so 360 can occur).
int CellBearing(int dx, int dy);
// Whether a whole-degree bearing lies in the sector: start <= b <= end when start < end; for a
// sector through north (start >= end) b < end or b > start.
bool BearingInSector(int bearing, int32_t startAngle, int32_t endAngle);
// The end point of the radial at an angle (degrees, may exceed 360): centre +
// (trunc((R sin a + 0.5) / gX), -trunc((R cos a + 0.5) / gY)).
Point RadialEndPoint(Point centre, double radius_m, double angle_deg);

// The value of the 3 x 3 cells around the centre: trunc(free-space loss over one cell),
// 20 log10(f) + 92.5 + 20 log10(cell / 1000), kept within 1..253.
uint8_t CentreCellLoss(double frequency_GHz, double cell_m);

// The terrain of the grid square, read once from the block files into memory: the raster's 16-bit
// cells (height and land code), plus the heights of the obstacles that stand on the square when
// a model lays them onto the terrain, kept apart as int32 so that no sum overflows the cell's
// height bits. S x S row by row, the station at (n, n).
struct CoverageTerrain {
    int32_t side = 0;
    std::unique_ptr<region> raster;
    std::vector<int32_t> raise;     // empty when no obstacle stands on the square
    std::vector<uint8_t> obstacle;  // 1 where an obstacle stands (whatever its height); empty with raise
    const uint16_t* cells = nullptr;
    uint16_t heightMask = 0;
    uint16_t landMask = 0;
    int landShift = 0;

    CoverageTerrain();
    ~CoverageTerrain();
    CoverageTerrain(CoverageTerrain&&) noexcept;
    CoverageTerrain& operator=(CoverageTerrain&&) noexcept;
    int32_t Height(size_t i) const { return (cells[i] & heightMask) + (raise.empty() ? 0 : raise[i]); }
    int Land(size_t i) const { return static_cast<int>(static_cast<unsigned>(cells[i] & landMask) >> landShift); }
};
// Reads the square of side cells whose north-west map point is origin. With obstacles, an
// obstacle standing on a cell's map point adds its height (the first obstacle of the project that
// holds the point, as FindObstacleAt answers). Throws ZelError("Error: Out of memory").
CoverageTerrain LoadCoverageTerrain(Point origin, int32_t side, bool obstacles);
// The rows firstRow .. firstRow + rows - 1 of that square alone (side cells each, row 0 of the
// result being the square's row firstRow), as the whole square holds them; side stays the row
// length. Reads only the map files, so that threads may read the rows of one square apart.
CoverageTerrain LoadCoverageTerrainRows(Point origin, int32_t side, int32_t firstRow, int32_t rows, bool obstacles);

// One radial of a sweep: the end point, the sample count and length of its path (as TPath counts
// them, with the antenna heights the path gets) and the sample geometry.
struct RadialPath {
    Point end;
    int32_t pointCount = 0;
    double length = 0;
    int sector = 0;  // the serving station of a site, 0 for a station
};

class TCoverageLev {
public:
    // Copies the settings and derives the geometry (throws ZelError when it cannot be made), takes
    // the owner from the station or the site, allocates the grid and samples the vertical
    // patterns of the owner's stations. Reads the current network (gCurrentNetwork).
    explicit TCoverageLev(const CoverageSettings& settings);
    virtual ~TCoverageLev();
    TCoverageLev(const TCoverageLev&) = delete;
    TCoverageLev& operator=(const TCoverageLev&) = delete;

    // The model's whole run: true when it ended with a result to show (a file written or its
    // failure reported), false when it was cancelled.
    virtual bool Compute(Run& run) = 0;

    // Shared steps.
    void BuildMask();
    void FillCentreCells();
    void CutSector(double angle_deg);
    void FillGaps();
    // With the append flag, pastes the owner's previous level file under the new grid. The grid
    // grows only as far as the old file's stored cells on the map area reach; a damaged file
    // gives the warning "Damaged coverage file" once, and its sound rows are kept.
    void MergeWithPrevious(Run& run);
    // Writes the level file and registers it; false after the warning "Fail to create file".
    bool Save(const std::string& path, Run& run);
    // Save, then the coverage entry of the owner with kind 3.
    bool SaveAndRegister(Run& run);
    // The run every level model makes around its sweep: mask, centre cells, the sweep (false:
    // abandoned, nothing is written), then the negative-loss warning, gap filling, the merge with
    // the previous file, save and registration. The warnings of the paths go to the run.
    bool ComputeLevels(Run& run, const std::function<bool()>& sweep);

    // The radial of index j (angle = start + j x step): its end point, its path's length and the
    // serving sector. The ends' ground heights are read through reader (null: the program's
    // gAreaView), so that a thread other than the window's can ask with a reader of its own.
    RadialPath Radial(int32_t j, AreaView* reader = nullptr) const;
    double RadialAngle(int32_t j) const { return settings_.startAngle + j * geometry_.angularStep_deg; }

    // The stepped walk of the models that evaluate a radial at every `step` metres and interpolate
    // between (the own model, CCIR): from the radial's end inward, sample
    // a = trunc((R - k step) / R x N - 1) for k = 0 .. trunc(R / step), skipping a < 3. A sample whose
    // cell is still to compute gets lossAt(a, R - k step); the samples between it and the previous
    // anchor (the last computed or already known sample, at first the radial's end with 253) are
    // interpolated. A cell of 255 (outside) is never written, and an anchor of 255 does not pull
    // the interpolation toward "no value": the samples before it take the new value flat.
    using SampleLoss = std::function<double(int32_t sample, double distance_m)>;
    void SteppedWalk(const RadialPath& radial, const SampleLoss& lossAt) { SteppedWalkOn(grid_, radial, lossAt); }
    // The same walk over another grid of the grid's side. Which samples it asks lossAt for depends
    // only on which cells are outside, still to compute or known, never on the losses: a walk over
    // a copy of the grid with any losses asks for the very samples the walk over the grid will.
    void SteppedWalkOn(Grid<uint8_t>& grid, const RadialPath& radial, const SampleLoss& lossAt);

    // The value a computed loss is stored as: clipped to 253, a negative loss as 1.
    static uint8_t StoredValue(double loss) {
        if (loss < 0) return 1;
        return loss < kMaxStoredLoss + 1 ? static_cast<uint8_t>(loss) : kMaxStoredLoss;  // also NaN
    }
    // Stores a computed loss in a cell (a negative loss counted).
    void StoreLoss(size_t cell, double loss) { StoreLossIn(grid_, cell, loss); }
    void StoreLossIn(Grid<uint8_t>& grid, size_t cell, double loss) {
        if (loss < 0) ++negativeLosses_;
        grid.Data()[cell] = StoredValue(loss);
    }
    int64_t NegativeLossCount() const { return negativeLosses_; }
    // The radials the last sweep kept: all of them, or those before the radial where Cancel cut it.
    int32_t SweptRadials() const { return sweptRadials_; }
    void SetSweptRadials(int32_t radials) { sweptRadials_ = radials; }
    // Negative losses that the sweep's workers stored and counted apart.
    void AddNegativeLosses(int64_t count) { negativeLosses_ += count; }
    // The threads the sweep takes: the settings' count, or WorkerThreads().
    int SweepThreads() const;

    const CoverageSettings& Settings() const { return settings_; }
    const CoverageGeometry& Geometry() const { return geometry_; }
    int32_t Side() const { return geometry_.side; }
    int32_t Half() const { return geometry_.half; }
    int32_t ObjectId() const { return objectId_; }
    Point Centre() const { return centre_; }
    Point GridOrigin() const { return {centre_.x - geometry_.half, centre_.y - geometry_.half}; }
    double Frequency() const { return frequency_; }
    double BaseHeight() const { return baseHeight_; }
    double SubscriberHeight() const { return subscriberHeight_; }
    double HeaderDistance() const { return headerDistance_; }
    // The grid of stored losses, side x side, row 0 at the north.
    Grid<uint8_t>& Cells() { return grid_; }
    const Grid<uint8_t>& Cells() const { return grid_; }
    uint8_t& Cell(int c, int r) { return grid_.At(c, r); }
    const std::vector<PatternArray>& VerticalPatterns() const { return verticalPatterns_; }
    const std::vector<int32_t>& Downtilts() const { return downtilts_; }

protected:
    // The mask of the rows fromDy .. toDy (offsets from the centre) of BuildMask.
    void MaskRows(int fromDy, int toDy, double r2, double gx2, double gy2, bool wholeCircle);

    CoverageSettings settings_;
    CoverageGeometry geometry_;
    int32_t objectId_ = 0;
    Point centre_;
    double frequency_ = 0;
    double baseHeight_ = 0;
    double subscriberHeight_ = 0;
    // The maximum distance written into the header and the log: the run's, or the previous
    // result's when a merge kept its larger grid.
    double headerDistance_ = 0;
    Grid<uint8_t> grid_;
    std::vector<PatternArray> verticalPatterns_;
    std::vector<int32_t> downtilts_;
    int64_t negativeLosses_ = 0;
    int32_t sweptRadials_ = 0;
};

// What each worker thread of a sweep keeps from item to item (its caches): an item takes a state
// that no other item holds and gives it back when it ends, so that no state is shared.
template <class State>
class WorkerStates {
public:
    class Lease {
    public:
        Lease(WorkerStates& owner, std::unique_ptr<State> state) : owner_(owner), state_(std::move(state)) {}
        ~Lease() { owner_.GiveBack(std::move(state_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        State& operator*() const { return *state_; }
        State* operator->() const { return state_.get(); }

    private:
        WorkerStates& owner_;
        std::unique_ptr<State> state_;
    };
    explicit WorkerStates(std::function<std::unique_ptr<State>()> make) : make_(std::move(make)) {}
    Lease Take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<State> state = std::move(free_.back());
                free_.pop_back();
                return Lease(*this, std::move(state));
            }
        }
        return Lease(*this, make_());
    }

private:
    void GiveBack(std::unique_ptr<State> state) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(state));
    }
    std::function<std::unique_ptr<State>()> make_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<State>> free_;
};

// The warning of a finished run that stored negative losses ("Error: Negative loss!" once).
void ReportNegativeLosses(int64_t count, Run& run);
