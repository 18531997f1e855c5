#pragma once
// What the text prescribes for the models that walk their radials in steps (the own model, CCIR),
// step by step: the terrain raster of the square with the obstacle or the land cover added to every
// cell (FindObstacleAt per cell), a path per radial from the path's own constructor and block
// sampler, samples 0 and 1 lowered by their clutter, the stepped walk from the radial's end with
// the loss of each computed sample from TPath::CalcLossTo, and the interpolation between.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "map/raster.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "propagation/coverage.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"

struct ReferenceSample {
    TPath& path;
    int32_t a;
    double distance;
    double base;  // heights[0] + base height
    int32_t sector;
};

// The grid of a straightforward run of `model` (masked and with its centre cells); lossAt gives the
// loss of a computed sample. The test terrain keeps every sum inside the cells' height bits.
inline std::vector<uint8_t> ReferenceWalk(TCoverageLev& model, const std::function<double(ReferenceSample&)>& lossAt,
                                          const std::function<void(TPath&)>& beginRadial = nullptr) {
    const CoverageSettings& s = model.Settings();
    model.BuildMask();
    model.FillCentreCells();
    std::vector<uint8_t> grid = model.Cells().Values();
    const int n = model.Half(), side = model.Side();
    const Point centre = model.Centre(), origin{centre.x - n, centre.y - n};
    region raster(origin.x, origin.y, side, side, 0);
    uint16_t* cells = raster.GetCells();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint16_t& c = cells[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
            const TObstacle* o = FindObstacleAt({origin.x + x, origin.y + y});
            const int add = o ? o->GetData().height
                              : gLandTypes[static_cast<size_t>((c & gLandTypeMask) >> gHeightBits)].extraHeight;
            c = static_cast<uint16_t>(c + add);
        }
    const double radius = s.maxDistance * 1000;
    for (int j = 0; j < model.Geometry().radialCount; ++j) {
        const double angle = (s.startAngle + j * model.Geometry().angularStep_deg) * 3.14159265358979323846 / 180;
        const Point end{centre.x + static_cast<int>((radius * std::sin(angle) + 0.5) / gMapPointX),
                        centre.y - static_cast<int>((radius * std::cos(angle) + 0.5) / gMapPointY)};
        const int hb = static_cast<int>(s.baseHeight), hm = static_cast<int>(s.subscriberHeight);
        std::unique_ptr<TPath> path;
        int32_t sector = 0;
        if (s.station) {
            path = std::make_unique<TPath>(s.station->GetData(), gSubscriber,
                                           s.station->GetSite()->GetData().mapPosition, end, hb, hm);
        } else {
            path = std::make_unique<TPath>(*s.site, gSubscriber, end, hb, hm);
            sector = s.site->GetSectorAt(end);
        }
        if (path->MakeBlockProfile(raster, n) != 1) continue;
        for (int i = 0; i < 2 && i < path->pointCount; ++i)
            path->heights[static_cast<size_t>(i)] -=
                gLandTypes[static_cast<size_t>(path->landTypes[static_cast<size_t>(i)])].extraHeight;
        if (beginRadial) beginRadial(*path);
        const double base = path->heights[0] + s.baseHeight;
        const int32_t count = path->pointCount;  // CalcLossTo changes it
        const std::vector<Point> points = path->points;
        auto cellOf = [&](int32_t i) -> uint8_t* {
            const Point p = points[static_cast<size_t>(i)];
            const int x = p.x - origin.x, y = p.y - origin.y;
            if (x < 0 || y < 0 || x >= side || y >= side) return nullptr;
            return &grid[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
        };
        const long long steps = static_cast<long long>(std::trunc(radius / s.step));
        int32_t last = count - 1;
        int lastValue = 253;
        for (long long k = 0; k <= steps; ++k) {
            const double distance = radius - k * s.step;
            const double q = distance / radius * count - 1.0;
            if (!(q >= 3)) continue;
            const int32_t a = static_cast<int32_t>(q);
            if (a >= count) continue;
            uint8_t* cell = cellOf(a);
            if (!cell) continue;
            if (*cell != 254) {
                last = a;
                lastValue = *cell;
                continue;
            }
            ReferenceSample sample{*path, a, distance, base, sector};
            double l = lossAt(sample);
            if (l < 0) l = 1;
            if (!(l < 254)) l = 253;
            *cell = static_cast<uint8_t>(std::trunc(l));
            const int li = *cell;
            for (int32_t i = a + 1; i < last; ++i) {
                uint8_t* between = cellOf(i);
                if (!between || *between == 255) continue;
                *between = lastValue == 255
                               ? static_cast<uint8_t>(li)
                               : static_cast<uint8_t>(
                                     std::trunc(li + static_cast<double>(lastValue - li) * (i - a) / (last - a) + 0.5));
            }
            last = a;
            lastValue = li;
        }
    }
    return grid;
}
