// The readers of a region's result grids on arbitrary files: the size rule, the reader, the
// decoder and the drawing of every analysis type from them (best sites that name no site, sizes
// that are not the region's). Input: width, height and analysis type in the first three bytes,
// then the bytes of every grid file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "areas/regiondraw.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// A CDMA network with one site of two sectors (id 1), current.
void MakeNetwork() {
    static bool made = false;
    if (made) return;
    made = true;
    NetworkData n;
    n.name = "F";
    n.kind = kCDMA;
    gNetworks.push_back(std::make_unique<TNetwork>(n));
    gCurrentNetwork = gNetworks.back().get();
    SiteData s;
    s.id = 1;
    s.mapPosition = {20, 20};
    TSite* site = gCurrentNetwork->AddSite(s);
    for (int k = 0; k < 2; ++k) {
        StationData st;
        st.id = k + 1;
        st.antenna.azimuth = 180 * k;
        st.transceiver.channel = k + 1;
        site->AddStation(st);
    }
    gMapPalette->Build();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    MakeNetwork();
    if (size < 3) return 0;
    const int width = 1 + data[0] % 6, height = 1 + data[1] % 6, type = data[2] % 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    std::vector<int16_t> grid;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool decoded = DecodeRegionGrid(bytes, count, grid);
    if (decoded != (bytes.size() == 2 * count)) __builtin_trap();
    if (decoded && EncodeRegionGrid(grid) != bytes) __builtin_trap();

    RegionData region(Rect{10, 12, 10 + width, 12 + height}, type);
    region.name = "F";
    region.siteIds = {1};
    WriteFuzzFile(project.ProjectFile("F.rg0"), FormatRegionHeader(region));
    for (const char* extension : {".rg1", ".rg2", ".rg3", ".rg4"})
        WriteFuzzFile(project.ProjectFile(std::string("F") + extension), bytes);
    if (RegionLevelFilesExist(region) != decoded || RegionCNIFilesExist(region) != decoded) __builtin_trap();
    RegionGrid read;
    bool read_ok = true;
    try {
        ReadRegionGrid(width, height, "F.rg2", read);
    } catch (const ZelError&) {
        read_ok = false;
    }
    if (read_ok != decoded || (decoded && read.Values() != grid)) __builtin_trap();

    // Drawn at three zooms into a small layer.
    for (int zoom : {-1, 0, 2}) {
        gAreaView->zoom = zoom;
        gAreaView->view = {8, 8, 40, 40};
        MapDib layer(24, 20);
        DrawRegionResult(layer, region);
    }
    ForgetLayerWarnings();
    return 0;
}
