#include "propagation/los.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "propagation/path.h"
#include "propagation/resultlog.h"
#include "services/preferences.h"
#include "services/texts.h"

TLOS::TLOS(const CoverageSettings& settings) : settings_(settings) {
    if (settings_.station) {
        objectId_ = settings_.station->GetId();
        centre_ = settings_.station->GetSite() ? settings_.station->GetSite()->GetData().mapPosition : Point{};
    } else if (settings_.site) {
        objectId_ = settings_.site->GetId();
        centre_ = settings_.site->GetData().mapPosition;
    } else {
        throw ZelError(tr("Site list is empty"), "los", __LINE__);
    }
    baseHeight_ = settings_.baseHeight;
    subscriberHeight_ = settings_.subscriberHeight;
    view_ = settings_.flags == 2 ? 2 : 1;
    geometry_ = MakeCoverageGeometry(settings_.maxDistance, settings_.step, settings_.startAngle, settings_.endAngle,
                                     MapSamplingStep());
}

namespace {
// The largest x >= 0 whose cell (x, ey) lies within the radius, (x gx)^2 + ey^2 <= r2, or -1:
// from the root, then stepped to the exact edge of that very test.
int RowHalfWidth(double ey, double gx, double r2, int n) {
    auto inside = [&](int x) {
        const double ex = x * gx;
        return !(ex * ex + ey * ey > r2);
    };
    if (!inside(0)) return -1;
    const double room = r2 - ey * ey;
    int x = std::clamp(static_cast<int>(std::sqrt(room > 0 ? room : 0) / gx), 0, n);
    while (x < n && inside(x + 1)) ++x;
    while (x > 0 && !inside(x)) --x;
    return x;
}

// The earth bulge of every sample of a radial's path, in PathBulge's whole metres, for the few
// sample counts that the radials of one sweep have (a path's length is its count less one times
// the step). A table is kept only while its values and their sums with a cell's height fit an
// int32, so that adding them as integers gives what the double sum truncated gives.
class BulgeTables {
public:
    BulgeTables(double step, double kFactor) : step_(step), k_(kFactor) {}
    // The table of paths of that many samples, or null where one is not worth keeping.
    const int32_t* For(int32_t count) {
        for (const Table& t : tables_)
            if (t.count == count) return t.values.empty() ? nullptr : t.values.data();
        if (tables_.size() == kKept) tables_.erase(tables_.begin());
        Table& t = tables_.emplace_back();
        t.count = count;
        if (count > kLongest) return nullptr;
        const PathBulge bulge((count - 1) * step_, k_);
        t.values.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const double b = bulge.At(i * step_);
            if (!(b >= -kBound && b <= kBound)) {
                t.values.clear();
                return nullptr;
            }
            t.values[static_cast<size_t>(i)] = static_cast<int32_t>(b);
        }
        return t.values.data();
    }

private:
    static constexpr size_t kKept = 8;
    static constexpr int32_t kLongest = 1 << 20;
    static constexpr double kBound = 1 << 30;  // and a cell's height, obstacles included, is under 2^17
    struct Table {
        int32_t count = 0;
        std::vector<int32_t> values;  // empty: none kept
    };
    double step_, k_;
    std::vector<Table> tables_;
};
}  // namespace

void TLOS::BuildMask() {
    const int n = geometry_.half;
    const double r2 = geometry_.radius_m * geometry_.radius_m;
    const int32_t start = settings_.startAngle, end = settings_.endAngle;
    const bool wholeCircle = start <= 0 && end >= 360;
    const size_t side = static_cast<size_t>(geometry_.side);
    // Per row, the cells on the map area and within the radius are one run: filled at once, the
    // cells of a sector tested one by one.
    for (int y = -n; y <= n; ++y) {
        uint8_t* row = grid_.Row(y + n);
        std::memset(row, kLosOutside, side);
        const int my = centre_.y + y;
        if (my < 0 || my > gAreaHeight - 1) continue;
        const int w = RowHalfWidth(y * gMapPointY, gMapPointX, r2, n);
        if (w < 0) continue;
        const int x0 = std::max(-w, -centre_.x), x1 = std::min(w, gAreaWidth - 1 - centre_.x);
        if (x0 > x1) continue;
        if (wholeCircle) {
            std::memset(row + (x0 + n), kLosToCompute, static_cast<size_t>(x1 - x0 + 1));
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            if (BearingInSector(CellBearing(x, y), start, end)) row[x + n] = kLosToCompute;
    }
    // The centre and its ring, whatever the mask gave them.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) Cell(n + x, n + y) = (x == 0 && y == 0) ? kLosHidden : kLosVisible;
}

bool TLOS::Sweep(Run& run) {
    const int n = geometry_.half, s = geometry_.side;
    const CoverageTerrain terrain = LoadCoverageTerrain({centre_.x - n, centre_.y - n}, s, true);
    const double step = MapSamplingStep(), k = gPreferences.kFactor, cellSize = geometry_.cell_m;
    const double hb = baseHeight_, hm = subscriberHeight_;
    const bool roof = gPreferences.subscriberOnRoof != 0;
    std::array<int32_t, kMaxLandTypes> clutter{};
    for (int code = 0; code < kMaxLandTypes; ++code)
        clutter[static_cast<size_t>(code)] = gLandTypes[static_cast<size_t>(code)].extraHeight;
    const double spread = std::sin(geometry_.angularStep_rad);
    uint8_t* grid = grid_.Data();
    // The two-point path of every radial: the heights truncated to whole metres, as given.
    const double heightA = static_cast<int>(hb), heightB = static_cast<int>(hm);

    const size_t centreCell = grid_.Index(n, n);
    // The half width of the square rings around sample i: the angular gap between neighbouring
    // radials there, in cells.
    auto ringWidth = [&](int32_t i) { return static_cast<int>(spread * i * step / cellSize * 0.5 + 0.5); };
    std::vector<int> ringWidths;
    // One radial, the earth bulge of sample i from bulgeAt(i) (whole metres, as an int32 from a
    // table or as PathBulge's double) and its rings' width from widthAt(i).
    auto sweepRadial = [&](const SampleGeometry& geometry, int32_t count, auto bulgeAt, auto widthAt) {
        // Whole metres of bulge and ground: their sum needs no truncation.
        auto heightAt = [&](size_t cell, int32_t i) { return static_cast<int32_t>(bulgeAt(i) + terrain.Height(cell)); };
        const double base = heightAt(centreCell, 0) + hb;
        double steepest = -100;
        for (int32_t i = 2; i < count; ++i) {
            const Point o = geometry.Offset(i);
            const int x = o.x + n, y = o.y + n;
            if (static_cast<unsigned>(x) >= static_cast<unsigned>(s) ||
                static_cast<unsigned>(y) >= static_cast<unsigned>(s))
                continue;
            const size_t cell = grid_.Index(x, y);
            const int32_t height = heightAt(cell, i);
            const int32_t cover = clutter[static_cast<size_t>(terrain.Land(cell) & (kMaxLandTypes - 1))];
            const double distance = i * step;
            const double slope = ((height + cover) - base) / distance;
            if (slope > steepest) steepest = slope;
            if (grid[cell] != kLosToCompute) continue;
            const double target = height + hm + (roof ? cover : 0);
            const uint8_t v = (target - base) / distance >= steepest ? kLosVisible : kLosHidden;
            grid[cell] = v;
            // The square rings that the angular gap between neighbouring radials leaves here.
            const int w = widthAt(i);
            if (w <= 0) continue;
            if (x - w >= 0 && y - w >= 0 && x + w < s && y + w < s) {
                // All rings inside the grid: no cell needs its own bounds test. A cell takes the
                // value when it is still to compute, without a branch (about half of them are).
                uint8_t* at = grid + cell;
                const ptrdiff_t stride = s;
                auto mark = [v](uint8_t* near) {
                    const uint8_t c = *near;
                    *near = c == kLosToCompute ? v : c;
                };
                for (int q = 1; q <= w; ++q)
                    for (int p = 0; p <= q; ++p) {
                        mark(at + (p - q) - q * stride);
                        mark(at + q + (p - q) * stride);
                        mark(at + (q - p) + q * stride);
                        mark(at - q + (q - p) * stride);
                    }
                continue;
            }
            for (int q = 1; q <= w; ++q)
                for (int p = 0; p <= q; ++p) {
                    const int ring[4][2] = {
                        {x - q + p, y - q}, {x + q, y - q + p}, {x + q - p, y + q}, {x - q, y + q - p}};
                    for (const auto& c : ring) {
                        if (static_cast<unsigned>(c[0]) >= static_cast<unsigned>(s) ||
                            static_cast<unsigned>(c[1]) >= static_cast<unsigned>(s))
                            continue;
                        uint8_t& near = grid_.At(c[0], c[1]);
                        if (near == kLosToCompute) near = v;
                    }
                }
        }
    };

    BulgeTables bulges(step, k);
    const int32_t radials = geometry_.radialCount;
    for (int32_t j = 0; j < radials; ++j) {
        if (run.Step(j, CancelQuestion::Stop) != RunAnswer::GoOn) return false;
        const Point end =
            RadialEndPoint(centre_, geometry_.radius_m, settings_.startAngle + j * geometry_.angularStep_deg);
        const int32_t count = PathPointCount(MapDistanceAtHeights(centre_, end, heightA, heightB) * 1000, step);
        const SampleGeometry geometry(centre_, end, count);
        if (const int32_t* table = bulges.For(count)) {
            for (auto i = static_cast<int32_t>(ringWidths.size()); i < count; ++i) ringWidths.push_back(ringWidth(i));
            const int* widths = ringWidths.data();
            sweepRadial(
                geometry, count, [table](int32_t i) { return table[i]; }, [widths](int32_t i) { return widths[i]; });
        } else {
            const PathBulge bulge((count - 1) * step, k);  // EarthBulge_m's whole metres, inline
            sweepRadial(
                geometry, count, [&](int32_t i) { return bulge.At(i * step); }, ringWidth);
        }
    }
    return true;
}

void TLOS::FillGaps() {
    const int s = geometry_.side;
    for (int r = 0; r < s; ++r) {
        // Only the cells still to compute, found by a scan of the row; filled in row order, each
        // seeing the ones filled before it.
        const uint8_t* row = grid_.Row(r);
        for (int c = 0; c < s; ++c) {
            const void* next = std::memchr(row + c, kLosToCompute, static_cast<size_t>(s - c));
            if (!next) break;
            c = static_cast<int>(static_cast<const uint8_t*>(next) - row);
            int ones = 0, twos = 0;
            if (r > 0 && r < s - 1 && c > 0 && c < s - 1) {
                // All eight neighbours on the grid: counted without a bounds test.
                const uint8_t* at = row + c;
                const ptrdiff_t stride = s;
                const uint8_t near[8] = {at[-stride - 1], at[-stride],    at[-stride + 1], at[-1],
                                         at[1],           at[stride - 1], at[stride],      at[stride + 1]};
                for (const uint8_t v : near) {
                    ones += v == kLosVisible;
                    twos += v == kLosHidden;
                }
                Cell(c, r) = ones < twos ? kLosHidden : kLosVisible;
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || c + dx < 0 || c + dx >= s || r + dy < 0 || r + dy >= s) continue;
                    const uint8_t v = Cell(c + dx, r + dy);
                    ones += v == kLosVisible;
                    twos += v == kLosHidden;
                }
            Cell(c, r) = ones < twos ? kLosHidden : kLosVisible;
        }
    }
}

bool TLOS::Save(Run& run) {
    TNetwork* network = gCurrentNetwork;
    if (!network) return false;
    const std::string path = LosFileName(network->GetData().number, objectId_);
    CoverageHeader h;
    h.side = geometry_.side;
    h.id = objectId_;
    h.centre = MapPointToGeo(centre_);
    h.baseHeight = baseHeight_;
    h.subscriberHeight = subscriberHeight_;
    h.maxDistance = settings_.maxDistance;
    try {
        WriteLosFile(path, h, grid_.Data());
    } catch (const std::bad_alloc&) {
        run.Warn(tr("Fail to create file"));
        return false;
    } catch (const ZelError& e) {
        run.Warn(std::string(tr("Fail to create file")) + "\n" + e.what());
        return false;
    }
    RegisterResultFile(objectId_, centre_, baseHeight_, subscriberHeight_, geometry_.radius_m, network->GetData().name,
                       path.substr(path.find_last_of('/') + 1));
    network->AddCoverage(objectId_, view_);
    return true;
}

int TLOS::Compute(Run& run) {
    try {
        grid_.Assign(geometry_.side, geometry_.side, kLosOutside);
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Error: Out of memory"), "los", __LINE__);
    }
    run.Open(N_("Line-of-Sight"), 0, geometry_.radialCount);
    BuildMask();
    bool done;
    try {
        done = Sweep(run);
    } catch (...) {  // the terrain could not be read into memory
        run.Close();
        throw;
    }
    run.Close();
    if (!done) return 0;
    FillGaps();
    Save(run);
    return 1;
}
