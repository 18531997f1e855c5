#include "areas/regiondraw.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "areas/cellbearing.h"
#include "areas/cellvalues.h"
#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/mappedfile.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
constexpr int kNotDrawn = -1;

// A region's grid file mapped, when it is still the size of the region's grid.
bool MapGrid(MappedFile& file, const RegionData& data, const char* extension, uint64_t bytes) {
    return IsSafeFileName(data.name) && file.Open(RegionFilePath(data.name, extension)) && file.Size() == bytes;
}

// The serving sectors of the cells of one region for one paint: per best site, its bearings to the
// cells, row by row as the pixels ask.
class ServingSectors {
public:
    ServingSectors(const TNetwork& network, int columnLeft, int columnRight)
        : network_(network), left_(columnLeft), right_(columnRight) {}

    // The station serving the cell from the site of that id; null when the network has no such
    // site or it has no station.
    const StationData* At(int32_t id, Point cell) {
        Site* s = id == lastId_ ? last_ : Find(id);
        if (!s) return nullptr;
        s->bearings.SetRow(cell.y);
        return s->stations[static_cast<size_t>(s->tables.sector[BearingTables::Index(s->bearings.At(cell.x))])];
    }

private:
    struct Site {
        BearingTables tables;
        std::vector<const StationData*> stations;  // by sector
        CellBearings bearings;
    };
    Site* Find(int32_t id) {
        auto it = sites_.find(id);
        if (it == sites_.end()) {
            const TSite* site = network_.FindSite(id);
            if (!site || site->GetStationCount() == 0) return nullptr;
            Site s{{}, {}, CellBearings(site->GetData().mapPosition, left_, right_)};
            s.tables.Make(site->GetStationCount(), site->GetStation(0)->GetData().antenna.azimuth, nullptr);
            for (const auto& st : site->Stations()) s.stations.push_back(&st->GetData());
            it = sites_.emplace(id, std::move(s)).first;
        }
        lastId_ = id;
        last_ = &it->second;
        return last_;
    }

    const TNetwork& network_;
    int left_, right_;
    std::unordered_map<int32_t, Site> sites_;
    int32_t lastId_ = 0;
    Site* last_ = nullptr;
};
}  // namespace

bool DrawRegionResult(MapDib& layer, const RegionData& data) {
    const TNetwork* network = gCurrentNetwork;
    const int type = data.type;
    if (!network || type < kAnalysisHandoff || type > kAnalysisLinkBalance) return true;
    const Rect grid = RegionGridRect(data);
    if (grid.IsEmpty() || !RegionTypeFilesExist(data)) return false;
    const int zoom = gAreaView->zoom;
    // The grid's window rectangle, one pixel wider and higher: zoomed out, the corner's conversion
    // truncates, and the last pixel may still show a cell of the grid (each pixel is checked).
    const Rect screen = MapRectToScreen(grid, zoom);
    const Rect shown = Rect{screen.left, screen.top, screen.right + 1, screen.bottom + 1}.Intersect(
        {0, 0, layer.Width(), layer.Height()});
    if (shown.IsEmpty()) return true;

    // The grids the type reads.
    const uint64_t bytes = RegionGridBytes(grid.Width(), grid.Height());
    const bool needsBest = type == kAnalysisErp || type == kAnalysisService || type == kAnalysisLinkBalance;
    const bool needsLevel = type == kAnalysisErp || type == kAnalysisMaxSignal || type == kAnalysisLinkBalance;
    const bool needsCni = type == kAnalysisCI || type == kAnalysisService;
    MappedFile best, level, cni, handoff;
    if ((needsBest && !MapGrid(best, data, ".rg3", bytes)) || (needsLevel && !MapGrid(level, data, ".rg1", bytes)) ||
        (needsCni && !MapGrid(cni, data, ".rg2", bytes)) ||
        (type == kAnalysisHandoff && !MapGrid(handoff, data, ".rg4", bytes)))
        return false;

    // The cell under each pixel: the map point of the pixel, less the grid's corner. Pixels whose
    // cell lies outside the grid draw nothing.
    const int width = grid.Width(), height = grid.Height();
    std::vector<int> columns(static_cast<size_t>(shown.Width()));
    int firstColumn = width, lastColumn = -1;
    for (int x = shown.left; x < shown.right; ++x) {
        const long long gc = static_cast<long long>(ScreenToMapPoint({x, 0}, zoom).x) - grid.left;
        const int c = gc >= 0 && gc < width ? static_cast<int>(gc) : -1;
        columns[static_cast<size_t>(x - shown.left)] = c;
        if (c >= 0) {
            firstColumn = std::min(firstColumn, c);
            lastColumn = std::max(lastColumn, c);
        }
    }
    if (lastColumn < 0) return true;

    const GeneralOptions& o = gGeneralOptions;
    const SubscriberTerms sub = CurrentSubscriberTerms(false);
    const double requiredCni = network->GetData().cni;
    ServingSectors serving(*network, grid.left + firstColumn, grid.left + lastColumn + 1);
    bool invalidSite = false;
    // The palette index of a cell, or kNotDrawn.
    auto colour = [&](int gc, int gr) -> int {
        const size_t i = static_cast<size_t>(gr) * static_cast<size_t>(width) + static_cast<size_t>(gc);
        switch (type) {
            case kAnalysisHandoff: {
                const int c = HandoffClass(GridValueAt(handoff.Data(), i));
                return c < 0 ? kNotDrawn : gPaletteHandoffBase + c;
            }
            case kAnalysisCI: {
                const int16_t x = GridValueAt(cni.Data(), i);
                return x == kNoGridValue ? kNotDrawn : gPaletteCIBase + LevelBand(x, o.ciLevels);
            }
            case kAnalysisMaxSignal: {
                const int16_t c = GridValueAt(level.Data(), i);
                return c == kNoGridValue ? kNotDrawn : gPaletteSignalBase + LevelBand(c, o.signalLevels);
            }
            default: break;
        }
        const int16_t id = GridValueAt(best.Data(), i);
        if (id == 0) return kNotDrawn;
        const StationData* sector = serving.At(id, {grid.left + gc, grid.top + gr});
        if (!sector) {
            invalidSite = true;
            return kNotDrawn;
        }
        if (type == kAnalysisService) {
            const int entry = ServiceColour(ServiceGroup(GridValueAt(cni.Data(), i), requiredCni, *sector));
            return entry < 0 ? kNotDrawn : gPaletteServiceBase + entry;
        }
        const double c = GridValueAt(level.Data(), i);
        const double erp = RequiredMobileErp(c, *sector, sub);
        if (type == kAnalysisErp) return gPaletteErpBase + LevelBand(erp, o.erpLevels);
        return gPaletteBalanceBase + LinkBalanceCode(c, erp, sub);
    };

    for (int y = shown.top; y < shown.bottom; ++y) {
        const long long gr = static_cast<long long>(ScreenToMapPoint({0, y}, zoom).y) - grid.top;
        if (gr < 0 || gr >= height) continue;
        uint8_t* out = layer.Row(y);
        // Zoomed in, neighbouring pixels show one cell: it is worked out once.
        int lastCell = -1, lastColour = kNotDrawn;
        for (int x = shown.left; x < shown.right; ++x) {
            const int gc = columns[static_cast<size_t>(x - shown.left)];
            if (gc < 0) continue;
            if (gc != lastCell) {
                lastColour = colour(gc, static_cast<int>(gr));
                lastCell = gc;
                if (invalidSite) {
                    WarnOnceAbout("region " + data.name, tr("Invalid site ID"));
                    return true;
                }
            }
            if (lastColour != kNotDrawn) out[x] = static_cast<uint8_t>(lastColour);
        }
    }
    return true;
}

void DrawRegionResults(MapDib& layer) {
    const TNetwork* network = gCurrentNetwork;
    if (!network || !IsMapAreaOpen()) return;
    for (const auto& r : network->Regions()) {
        const TRectRegion* region = AsRegion(r.get());
        if (!region || !region->GetData().shown || region->GetData().type == kAnalysisNone) continue;
        // A region without its grids (a run cancelled) hides nothing of the regions after it.
        DrawRegionResult(layer, region->GetData());
    }
}
