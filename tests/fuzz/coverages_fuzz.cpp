// The readers of coverage files that draw and analyse them, on arbitrary contents: the input is a
// station's level file and line-of-sight file in a relay network and a site's level file in a
// cellular network. Both coverages of the current network are drawn at a zoom and origin taken
// from the input, the site's sector load is computed, the station's coverage is merged with its
// previous file and hit-tested. Nothing may read outside the files, and every pixel drawn must be
// a colour of the coverage layer. What the look-ups say (the target has no equipment databases)
// goes to a warning scope, as the program's does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/layerfiles.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "propagation/covdraw.h"
#include "propagation/coverage.h"
#include "propagation/covobject.h"
#include "propagation/path.h"
#include "services/warnscope.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// A relay network (number 1) with station 10 at map point (50, 50) and station 11 beside it, and
// a cellular network (number 2) whose site 10 at (50, 50) has three sectors.
void MakeNetworks() {
    for (const int kind : {kRelay, kCellular}) {
        NetworkData d(kind);
        d.number = kind == kRelay ? 1 : 2;
        d.name = kind == kRelay ? "Relay" : "Cells";
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        TNetwork& net = *gNetworks.back();
        SiteData s;
        s.id = kind == kRelay ? 1 : 10;
        s.name = "Site";
        s.mapPosition = {50, 50};
        TSite* site = net.AddSite(s);
        const int stations = kind == kRelay ? 2 : 3;
        for (int k = 0; k < stations; ++k) {
            StationData st;
            st.id = kind == kRelay ? 10 + k : k + 1;
            st.name = "St";
            st.antenna.azimuth = 120 * k;
            st.antenna.height = 30;
            st.antenna.model = "Default";
            site->AddStation(st);
        }
        if (kind == kRelay) {
            net.AddCoverage(10, 3);
            net.AddCoverage(11, 1);
        } else {
            net.AddCoverage(10, 3);
        }
    }
    gMapPalette->Build();
}

class MergingCoverage : public TCoverageLev {
public:
    using TCoverageLev::TCoverageLev;
    bool Compute(Run&) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    if (gNetworks.empty()) MakeNetworks();
    if (size < 3) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    WriteFuzzFile(project.ProjectFile("n1s10.lev"), bytes);
    WriteFuzzFile(project.ProjectFile("n1s11.los"), bytes);
    WriteFuzzFile(project.ProjectFile("n2s10.lev"), bytes);
    ForgetLayerWarnings();
    const CollectedWarnings lookupWarnings;

    // Drawing, in the network that the first byte chooses.
    gCurrentNetwork = gNetworks[data[0] % 2].get();
    gAreaView->zoom = static_cast<int8_t>(data[1]) % 4;
    gAreaView->view = {data[2] % 64, data[2] / 4, data[2] % 64 + 48, data[2] / 4 + 40};
    MapDib layer(48, 40);
    {
        CollectedWarnings first;
        DrawCoverages(layer, {0, 0, 48, 40});
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const int v = layer.At(x, y);
            if (v != 0 && !(v >= gPaletteSignalBase && v < gPaletteSignalBase + 7) &&
                !(v >= gPaletteLosBase && v < gPaletteLosBase + 2))
                __builtin_trap();
        }
    // What the drawing found is said once: painting again says nothing more.
    {
        CollectedWarnings again;
        DrawCoverages(layer, {0, 0, 48, 40});
        if (!again.Texts().empty()) __builtin_trap();
    }

    // The sector load of the cellular site.
    SectorLoad load;
    try {
        ComputeSectorLoad(*gNetworks[1]->Coverages()[0], *gNetworks[1], load);
    } catch (const ZelError&) {}

    // The station's hit test and its coverage merged with the file as the previous result.
    gCurrentNetwork = gNetworks[0].get();
    gNetworks[0]->Coverages()[0]->HitTest({10, 10});
    CoverageSettings settings;
    settings.station = gNetworks[0]->FindStation(10);
    settings.maxDistance = 4 * MapSamplingStep() / 1000;
    settings.step = MapSamplingStep();
    settings.baseHeight = 30;
    settings.subscriberHeight = 1.5;
    settings.append = 1;
    try {
        MergingCoverage merged(settings);
        QuietRun run;
        merged.MergeWithPrevious(run);
        if (merged.Side() < 9 || merged.Side() % 2 != 1) __builtin_trap();
    } catch (const ZelError&) {}
    return 0;
}
