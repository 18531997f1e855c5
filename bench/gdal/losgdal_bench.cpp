// The line-of-sight coverage beside GDAL's viewshed (GDALViewshedGenerate), in one process on one
// terrain: the work unit's 50 km circle around its centre site at the dialog's step of three
// cells, the base antenna 40 m and the subscriber 1.5 m above the ground, the same effective earth
// (K = 4/3) and no clutter or obstacles (GDAL's viewshed knows only the heights). GDAL gets the square of the coverage
// as an in-memory raster of the same heights with the map's cell size and writes its result into memory; the coverage
// runs its mask, sweep and gap fill without writing its file. The run fails instead of reporting a time when fewer than
// 99 % of the cells inside the circle agree.
//
// Built only where GDAL's development files are installed (make bench installs them); the
// program itself never links GDAL.
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_srs_api.h>

#include <time.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/workunit.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "propagation/coverage.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "services/preferences.h"

namespace {
constexpr double kBaseHeight_m = 40;
constexpr double kSubscriberHeight_m = 1.5;

// GDAL lowers every height by c d^2 / (2 a), a the WGS 84 semi-major axis; the path profiles
// raise the ground between the ends by d1 d2 / (12.75 K) (metres, km): the same line of sight
// when c = 2 a / (12.75e6 K).
double GdalCurvatureCoefficient(double kFactor) { return 2 * 6378137.0 / (12.75e6 * kFactor); }

class LosScene {
public:
    LosScene() {
        site_ = workunit::OpenProject(kRelay);
        for (int code = 0; code < kMaxLandTypes; ++code) gLandTypes[static_cast<size_t>(code)].extraHeight = 0;
        StationData st;
        st.id = 10;
        st.antenna.height = kBaseHeight_m;
        st.transceiver.channel = 50;
        site_->AddStation(st);
        settings.station = site_->GetStation(0);
        settings.maxDistance = workunit::kRadiusKm;
        settings.step = 3 * MapSamplingStep();  // the dialog's default
        settings.baseHeight = kBaseHeight_m;
        settings.subscriberHeight = kSubscriberHeight_m;
        settings.flags = 1;
    }
    ~LosScene() { workunit::CloseProject(); }
    CoverageSettings settings;

private:
    ScriptedPrompts prompts_;
    TSite* site_ = nullptr;
};

// The coverage's grid without its file: mask, sweep (raster load included) and gap fill.
void RunLos(TLOS& los) {
    los.Cells().Assign(los.Side(), los.Side(), kLosOutside);
    los.BuildMask();
    QuietRun none;
    if (!los.Sweep(none)) std::abort();
    los.FillGaps();
}

// The square of the coverage as GDAL's input: heights of the same cells, north-west corner at
// (0, 0), cells of the map's metres.
GDALDatasetH TerrainDataset(const TLOS& los) {
    const int n = los.Half(), s = los.Side();
    const Point centre = los.Centre();
    const CoverageTerrain terrain = LoadCoverageTerrain({centre.x - n, centre.y - n}, s, false);
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDatasetH dem = GDALCreate(mem, "", s, s, 1, GDT_Float32, nullptr);
    std::vector<float> heights(static_cast<size_t>(s) * static_cast<size_t>(s));
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>(terrain.Height(i));
    double transform[6] = {0, gMapPointX, 0, 0, 0, -gMapPointY};
    GDALSetGeoTransform(dem, transform);
    // A projected system in metres on WGS 84: GDAL applies the earth's curvature only to a raster
    // that has one.
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 32639);
    GDALSetSpatialRef(dem, srs);
    OSRDestroySpatialReference(srs);
    if (GDALRasterIO(GDALGetRasterBand(dem, 1), GF_Write, 0, 0, s, s, heights.data(), s, s, GDT_Float32, 0, 0) !=
        CE_None)
        std::abort();
    return dem;
}

GDALDatasetH RunGdal(GDALDatasetH dem, const TLOS& los) {
    const double x = (los.Half() + 0.5) * gMapPointX, y = -(los.Half() + 0.5) * gMapPointY;
    return GDALViewshedGenerate(GDALGetRasterBand(dem, 1), "MEM", "", nullptr, x, y, kBaseHeight_m, kSubscriberHeight_m,
                                kLosVisible, kLosHidden, kLosOutside, kLosOutside,
                                GdalCurvatureCoefficient(gPreferences.kFactor), GVM_Edge, workunit::kRadiusKm * 1000,
                                nullptr, nullptr, GVOT_NORMAL, nullptr);
}

// The share of the cells that either marks inside the circle on which both agree.
double Agreement(TLOS& los, GDALDatasetH shed) {
    const int s = los.Side();
    double transform[6];
    GDALGetGeoTransform(shed, transform);
    const int ox = static_cast<int>(std::lround(transform[0] / gMapPointX));
    const int oy = static_cast<int>(std::lround(-transform[3] / gMapPointY));
    const int w = GDALGetRasterXSize(shed), h = GDALGetRasterYSize(shed);
    std::vector<uint8_t> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (GDALRasterIO(GDALGetRasterBand(shed, 1), GF_Read, 0, 0, w, h, cells.data(), w, h, GDT_Byte, 0, 0) != CE_None)
        return 0;
    size_t decided = 0, same = 0;
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c) {
            const int gc = c - ox, gr = r - oy;
            uint8_t theirs = kLosOutside;
            if (gc >= 0 && gc < w && gr >= 0 && gr < h)
                theirs = cells[static_cast<size_t>(gr) * static_cast<size_t>(w) + static_cast<size_t>(gc)];
            const uint8_t ours = los.Cell(c, r);
            if (ours == kLosOutside && theirs == kLosOutside) continue;
            ++decided;
            same += ours == theirs;
        }
    return decided ? static_cast<double>(same) / static_cast<double>(decided) : 0;
}

// The processor time of this thread: both run on it, and other work on the machine does not count.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Time of ours and of GDAL's, alternating, one of each per iteration, in processor time of this
// thread (others load the machine); the reported time is ours, gdal_ms GDAL's, ratio_to_gdal the
// quotient (goal: at most 1.0).
void BM_LosVsGdalViewshed(benchmark::State& state) {
    GDALAllRegister();
    LosScene scene;
    TLOS los(scene.settings);
    GDALDatasetH dem = TerrainDataset(los);
    double ours_s = 0, theirs_s = 0;
    double agreement = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        RunLos(los);
        const double t1 = ThreadSeconds();
        GDALDatasetH shed = RunGdal(dem, los);
        const double t2 = ThreadSeconds();
        if (!shed) {
            state.SkipWithError("GDAL's viewshed failed");
            break;
        }
        ours_s += t1 - t0;
        theirs_s += t2 - t1;
        state.SetIterationTime(t1 - t0);
        agreement = Agreement(los, shed);
        GDALClose(shed);
    }
    GDALClose(dem);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["gdal_ms"] = theirs_s / iterations * 1000;
    state.counters["ratio_to_gdal"] = theirs_s > 0 ? ours_s / theirs_s : 0;
    state.counters["agree_pct"] = agreement * 100;
    if (agreement < 0.99) state.SkipWithError("fewer than 99 % of the cells agree with GDAL's viewshed");
}
BENCHMARK(BM_LosVsGdalViewshed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
