// Opening a project of the obsolete format: one relay network of 1000 sites with a station each
// and 500 links, read from its text into a project model (and opened whole).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/project.h"
#include "bench/smallproject.h"
#include "model/network.h"
#include "platform/strutil.h"
#include "services/paths.h"

namespace {
// One generated project text feeds two timings: the first parses it from memory into a local
// ProjectModel, the second writes it to disk and opens it with LoadProject into the global
// gNetworks. Both call StartEmptyProject before fetching the text and CloseProjectModel at the
// end, and both check the site count after the loop, so a reading that stops early cannot pass for
// a fast one. This constant is the fixed part and ends with the network's record, which the site
// count must follow.
const char* kHead =
    "Area_Data: UTM 37 1\n39.0 0.0 0.9996 500000.0\n2\n"
    "12.50 0.005 1.50 10 2.5000 4 1 4210752 12632256\n80.00 4.000 0.00 0 0.0000 1 0 16744448 16744448\n"
    "ZEL_parameters: 20 8 3 0.10 1.25 50.00 0.00003 1.20 1.40 2.10 34.37\n"
    "Map_data: 10 20 1 12 100 50 900\n"
    "DefaultAntenna 0.0 0.0 0.001 150.0 0 0 0 0\nDefaultTRX 0.001 150.0 30.0 -110.0 5.0\n"
    "DefaultWaveguide 0.0 4.0\nUserStation 2.50 1 33.0 -105.0\nGeneral_Options:\n16777215 0 1 2\n"
    "LOS_colors: 65280 255\nSignal_colors: 1 2 3 4 5 6 7\nERP_colors: 11 12 13 14 15 16 17\n"
    "C/I_colors: 21 22 23 24 25 26 27\nLink_Balance_colors: 31 32 33 34\n"
    "Service_colors: 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121\n"
    "Handoff_colors: 41 42 43 44 45\nSignal_levels: -110 -95 -85 -75 -65 -50\nERP_levels: 5 15 25 35 45 55\n"
    "CI_levels: -5 5 15 25 35 45\nFont: -13 0 0 0 700 0 0 0 204 0 0 0 34 Times New Roman\n"
    "Site_General_Options: 0\nImage_Data: 0 4 (16x16)\nLabel_attrbiutes: 255 0 8454143 16711680 2 1 4 4\n"
    "Label_Options: 1 0\nFont: -11 0 0 0 400 0 0 0 204 0 0 0 0 Arial\nLine_General_Options:\n"
    "Line_Options: 32768 1 2\nLabel_attrbiutes: 0 0 16777215 0 1 1 0 0\nLabel_Options: 0 0\n"
    "Font: -11 0 0 0 400 0 0 0 204 0 0 0 0 Arial\nObstacle_General_Options: 1\nImage_Data: 0 4 (20x20)\n"
    "MapText: 0\nMapVector: 0\nSite_Icons: 0\nObstacle_Icons: 0\nNetworks:\n1 0 1\n"
    "Relay1 1 0 7 2 7.425 7.725 0.028 -0.161 10 1 1 25.0 -999.0 16 34368.0\n";

// The whole file, with the directory lines of the benchmark's program directory.
const std::string& ObsoleteText() {
    // Built on the first call and kept for the whole run, so the directory lines stay as they were
    // then. Both benchmarks call this before their loops, which keeps the building out of the
    // timings.
    static const std::string text = [] {
        std::string t = "ZEL_project_data(ver.2.00)\n" + smallproject::MapDir() + "\n" + smallproject::EquipmentDir() +
                        "\n...\n" + kHead + "#Sites: 1000\n";
        for (int i = 0; i < 1000; ++i) {
            // A grid of 40 columns and 25 rows; i / 40 is an integer division. Site 0 gets 180100,
            // 179900 and site 999, in column 39 of row 24, gets 183610, 176300.
            const double lon = 180000 + 10 * (10 + (i % 40) * 9), lat = 180000 - 10 * (10 + (i / 40) * 15);
            t += StrPrintf(
                "Site_Data: %d %.2f %.2f Site%d\nImage_Data: 0 4 (13x13)\nVisualOptions: 0\n"
                "Label_Options: 1 0\n#Stations: 1\nStation: %d St%d\n"
                "Antenna: 30.00 0 %d 0 0.0 0.0 Default\nTransceiver: 30.0 -95.0 %d Default\n"
                "Hardware: 30 4.0 0.50 1.70 Default\n0 0\n",
                i + 1, lon, lat, i + 1, i + 1, i + 1, (i * 37) % 360, 1 + i % 10);
        }
        t += "#Links: 500\n";
        // Pairs 1-2, 3-4 up to 999-1000, so each number is used once. The loop count must match
        // the "#Links" line above and stay within half the sites.
        for (int i = 0; i < 500; ++i)
            t += StrPrintf("Line_Data: %d %d\nLine_Visual_Options: 0\nLine_Options: 255 0 2\nLabel_Options: 1 0\n",
                           2 * i + 1, 2 * i + 2);
        t += "#Coverage: 0\n#Regions: 0\n#Obstacles: 0\n";
        return t;
    }();
    return text;
}

void BM_ObsoleteProjectRead(benchmark::State& state) {
    smallproject::StartEmptyProject();
    const std::string& text = ObsoleteText();
    size_t sites = 0;
    for (auto _ : state) {
        // A fresh model for each pass, so nothing adds up between passes; its destruction at the
        // end of the body is timed too.
        ProjectModel model = MakeProjectModel();
        ProjectLines lines(text, "bench.pro");
        ReadProjectFile(lines, model);
        // Copied out because the model dies with the pass; a model without networks counts as 0
        // and fails the check below.
        sites = model.networks.empty() ? 0 : static_cast<size_t>(model.networks[0]->GetSiteCount());
        benchmark::DoNotOptimize(model);
    }
    if (sites != 1000) state.SkipWithError("the project did not read whole");
    state.counters["sites"] = static_cast<double>(sites);
    CloseProjectModel();
}
BENCHMARK(BM_ObsoleteProjectRead)->Unit(benchmark::kMillisecond);

// The whole open: header, map area, reading, the model made the project, its log.
void BM_ObsoleteProjectOpen(benchmark::State& state) {
    smallproject::StartEmptyProject();
    const std::string path = GetFilePath(DirKind::Project, "old.pro");
    // Binary mode keeps the line ends exactly as in the text.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(ObsoleteText().data(), 1, ObsoleteText().size(), f);
        std::fclose(f);
    }
    for (auto _ : state) LoadProject(path, Size{1600, 1000});
    // The size is tested first, so gNetworks[0] is read only when it exists. Exactly one network
    // also shows that repeated opens replace the project instead of adding to it.
    if (gNetworks.size() != 1 || gNetworks[0]->GetSiteCount() != 1000 || gNetworks[0]->GetLineCount() != 500)
        state.SkipWithError("the project did not open whole");
    CloseProjectModel();
}
BENCHMARK(BM_ObsoleteProjectOpen)->Unit(benchmark::kMillisecond);
}  // namespace
