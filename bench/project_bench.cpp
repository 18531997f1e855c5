// Opening and saving a large project: 1000 sites of 3 stations each with 500 links (and opening
// the same shape at 10 000 and 50 000 sites), in a program directory of its own (a map area, the
// equipment databases, the project directories), built through the model and written by the
// project writer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "bench/smallproject.h"
#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "map/areafiles.h"
#include "map/maplabel.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"

namespace {
class QuietPrompts : public Prompts {
public:
    int Show(const std::string&, const std::string&, unsigned flags) override {
        ++count;
        return FirstButton(flags);
    }
    int count = 0;
};

// The program directory of the project benchmarks (a map area, the equipment databases) with a
// large relay project per size: `sites` sites of 3 stations each and a link between the first
// stations of every two neighbouring sites, built through the model and saved by the project
// writer. Everything goes with the object, at exit: the directory is removed by the object that
// names it.
class LargeProjects {
public:
    static LargeProjects& Get() {
        static LargeProjects projects;
        return projects;
    }
    ~LargeProjects() {
        CloseProjectModel();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // The saved project of that many sites (written on first use), not opened.
    const std::string& Path(int sites) {
        std::string& path = paths_[sites];
        if (path.empty()) path = Build(sites);
        return path;
    }
    QuietPrompts prompts;

private:
    LargeProjects() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelbench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        SetPrompts(&prompts);
        SetAreaMessageEcho(false);
        namespace fs = std::filesystem;
        const std::string map = root_ + "/map", equip = root_ + "/Equip";
        fs::create_directories(map);
        fs::create_directories(equip);
        smallproject::WriteArea(map);
        gProgramDir = root_;
        gMapDir = map;
        gEquipmentDir = equip;
        CreateAntennaDatabase();
        CreateTrxDatabase();
        CreateWaveguideDatabase();
        for (const char* name : {"SECT-65", "DISH-7G"}) {
            Antenna_Data a;
            a.name = name;
            AddAntenna(a);
        }
        TransceiverEntry t;
        t.name = "RADIO-7G";
        AddTransceiver(t);
        WaveguideEntry w;
        w.name = "WG-7G";
        w.loss = 4.3;
        AddWaveguide(w);
    }

    std::string Build(int sites) {
        const std::string name = "big" + std::to_string(sites);
        const std::string projects = root_ + "/Projects/" + name;
        std::filesystem::create_directories(projects);
        gProgramDir = root_;
        gMapDir = root_ + "/map";
        gEquipmentDir = root_ + "/Equip";
        gProjectDir = projects;
        smallproject::SetProgramDefaults();
        SetProjectName(name);
        StartNewProject();

        NetworkData d(kRelay);
        d.number = 1;
        d.name = "Backbone";
        d.bandwidth = 0.028;
        d.lowerFreq = 7.425;
        d.upperFreq = 7.725;
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        TNetwork& net = *gNetworks.back();
        int station = 0;
        for (int i = 0; i < sites; ++i) {
            SiteData s;
            s.id = i + 1;
            s.name = "Site " + std::to_string(i + 1);
            // Rows over the 400 x 400 points of the area, again from the top after 26 rows.
            s.mapPosition = {10 + (i % 40) * 9, 10 + (i / 40) % 26 * 15};
            s.icon = gSiteGeneralOptions.icon;
            s.label = gSiteGeneralOptions.label;
            s.label.text = s.name;
            TSite* site = net.AddSite(s);
            for (int k = 0; k < 3; ++k) {
                StationData st;
                st.id = ++station;
                st.name = "Station " + std::to_string(station);
                st.antenna.model = k == 0 ? "DISH-7G" : "SECT-65";
                st.antenna.height = 30 + k;
                st.antenna.azimuth = 120 * k;
                st.transceiver.model = "RADIO-7G";
                st.transceiver.channel = 1 + i % 10;
                st.txFeeder.model = "WG-7G";
                st.txFeeder.length = 40;
                st.txFeeder.hardwareLoss = 2.22;
                st.rxFeeder = st.txFeeder;
                site->AddStation(st);
            }
        }
        // Links between the first stations of neighbouring sites.
        for (int i = 0; i < sites / 2; ++i) {
            LineData line = gLineGeneral;
            line.label.text = "Hop " + std::to_string(i + 1);
            net.AddLine(6 * i + 1, 6 * i + 4, line);
        }
        gCurrentNetwork = &net;
        const std::string path = GetProjectPath();
        if (!SaveProject(path) || net.GetLineCount() != sites / 2) std::abort();
        CloseProjectModel();
        return path;
    }

    std::string root_;
    std::map<int, std::string> paths_;
};

// Whether the open project is the large project of that many sites, whole.
bool ReadBackWhole(int sites) {
    return LargeProjects::Get().prompts.count == 0 && gNetworks.size() == 1 && gNetworks[0]->GetSiteCount() == sites &&
           gNetworks[0]->GetLineCount() == sites / 2;
}

void BM_ProjectOpen(benchmark::State& state) {
    const std::string& path = LargeProjects::Get().Path(1000);
    for (auto _ : state) LoadProject(path, Size{1600, 1000});
    if (!ReadBackWhole(1000)) state.SkipWithError("the project did not read back whole");
    state.counters["sites"] = static_cast<double>(gNetworks[0]->GetSiteCount());
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);

// Opening projects of 1 000, 10 000 and 50 000 sites (the previous project closed outside the
// time): the cost per site stays flat when every link finds its stations in constant time.
void BM_ProjectOpenSites(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const std::string& path = LargeProjects::Get().Path(sites);
    for (auto _ : state) {
        state.PauseTiming();
        CloseProjectModel();
        state.ResumeTiming();
        LoadProject(path, Size{1600, 1000});
    }
    if (!ReadBackWhole(sites)) state.SkipWithError("the project did not read back whole");
    state.counters["us_per_site"] = benchmark::Counter(
        static_cast<double>(sites) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ProjectOpenSites)->Arg(1000)->Arg(10000)->Arg(50000)->MinTime(2)->Unit(benchmark::kMillisecond);

// The floor of opening: the project's text read from the disk as the reader reads it, cut into
// lines and fields, and every field that is a number converted.
void BM_ProjectOpenSites_Floor(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const std::string& path = LargeProjects::Get().Path(sites);
    size_t numbers = 0;
    for (auto _ : state) {
        ProjectLines lines(ReadProjectBytes(path), path);
        double sum = 0;
        numbers = 0;
        while (!lines.AtEnd()) {
            LineFields fields(lines.Line());
            std::string_view field;
            double value = 0;
            while (fields.Next(field))
                if (ScanReal(field, value)) {
                    sum += value;
                    ++numbers;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["us_per_site"] = benchmark::Counter(
        static_cast<double>(sites) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProjectOpenSites_Floor)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State& state) {
    const std::string& path = LargeProjects::Get().Path(1000);
    LoadProject(path, Size{1600, 1000});
    for (auto _ : state)
        if (!SaveProject(path)) state.SkipWithError("not saved");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_ProjectWriteText(benchmark::State& state) {
    LoadProject(LargeProjects::Get().Path(1000), Size{1600, 1000});
    for (auto _ : state) benchmark::DoNotOptimize(WriteProjectFile());
}
BENCHMARK(BM_ProjectWriteText)->Unit(benchmark::kMillisecond);
}  // namespace
