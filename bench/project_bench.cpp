// Opening and saving a large project: 1000 sites of 3 stations each with 500 links, in a
// program directory of its own (a map area, the equipment databases, the project directory),
// built through the model and written by the project writer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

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

// The program directory with the large project saved in it; removed at exit.
class LargeProject {
public:
    static LargeProject& Get() {
        static LargeProject project;
        return project;
    }
    const std::string& Path() const { return path_; }
    QuietPrompts prompts;

private:
    LargeProject() {
        char pattern[] = "/tmp/zelbench.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        root_ = pattern;
        SetPrompts(&prompts);
        SetAreaMessageEcho(false);
        namespace fs = std::filesystem;
        const std::string map = root_ + "/map", equip = root_ + "/Equip", projects = root_ + "/Projects/big";
        fs::create_directories(map);
        fs::create_directories(equip);
        fs::create_directories(projects);
        smallproject::WriteArea(map);
        gProgramDir = root_;
        gMapDir = map;
        gEquipmentDir = equip;
        gProjectDir = projects;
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

        smallproject::SetProgramDefaults();
        SetProjectName("big");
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
        for (int i = 0; i < 1000; ++i) {
            SiteData s;
            s.id = i + 1;
            s.name = "Site " + std::to_string(i + 1);
            s.mapPosition = {10 + (i % 40) * 9, 10 + (i / 40) * 15};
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
        for (int i = 0; i < 500; ++i) {
            LineData line = gLineGeneral;
            line.label.text = "Hop " + std::to_string(i + 1);
            net.AddLine(6 * i + 1, 6 * i + 4, line);
        }
        gCurrentNetwork = &net;
        path_ = GetProjectPath();
        if (!SaveProject(path_) || net.GetLineCount() != 500) std::abort();
        std::atexit([] {
            CloseProjectModel();
            std::filesystem::remove_all(Get().root_);
        });
    }
    std::string root_;
    std::string path_;
};

void BM_ProjectOpen(benchmark::State& state) {
    LargeProject& project = LargeProject::Get();
    for (auto _ : state) LoadProject(project.Path(), Size{1600, 1000});
    if (project.prompts.count != 0 || gNetworks.size() != 1 || gNetworks[0]->GetSiteCount() != 1000 ||
        gNetworks[0]->GetLineCount() != 500)
        state.SkipWithError("the project did not read back whole");
    state.counters["sites"] = static_cast<double>(gNetworks[0]->GetSiteCount());
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State& state) {
    LargeProject& project = LargeProject::Get();
    for (auto _ : state)
        if (!SaveProject(project.Path())) state.SkipWithError("not saved");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(project.Path()));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_ProjectWriteText(benchmark::State& state) {
    LargeProject::Get();
    for (auto _ : state) benchmark::DoNotOptimize(WriteProjectFile());
}
BENCHMARK(BM_ProjectWriteText)->Unit(benchmark::kMillisecond);
}  // namespace
