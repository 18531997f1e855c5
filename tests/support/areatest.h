#pragma once
// Fixtures of the region tests: a flat test area with a project of one network, sites whose
// level files are written directly (a loss function per cell of the square), regions added to
// the network, and the records of the project's log.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "model/network.h"
#include "model/zellog.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "tests/support/proptest.h"

class RegionProject {
public:
    explicit RegionProject(int kind = kCDMA, int areaSide = 300)
        : project(kind), area({areaSide, areaSide, 2.8, 1.6}, [](int, int) { return TestCell(100); }) {}

    TNetwork& Network() { return project.Network(); }

    // A level file of side 2n + 1 centred on a map point; loss(column, row) of the square.
    void WriteLevel(int32_t siteId, Point centre, int n, const std::function<uint8_t(int, int)>& loss) {
        const int side = 2 * n + 1;
        std::vector<uint8_t> grid(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) grid[static_cast<size_t>(r * side + c)] = loss(c, r);
        CoverageHeader h;
        h.side = side;
        h.id = siteId;
        h.centre = MapPointToGeo(centre);
        WriteFile(CoverageFileName(Network().GetData().number, siteId), EncodeLevelFile(h, grid.data()));
    }

    // A region of the network (appended), its header not written.
    TRectRegion& AddRegion(const std::string& name, const Rect& rect, std::vector<int32_t> siteIds,
                           int32_t type = kAnalysisNone) {
        RegionData d(rect, type);
        d.name = name;
        d.siteIds = std::move(siteIds);
        Network().AddRegion(std::make_unique<TRectRegion>(0, d));
        return *AsRegion(Network().GetRegion(Network().GetRegionCount() - 1));
    }

    std::string File(const std::string& name) const { return project.File(name); }

    // The region and trace file names the log holds for the network.
    std::vector<std::string> LoggedRegionFiles() const {
        std::vector<std::string> out;
        if (!gProjectLog) return out;
        for (const auto& r : gProjectLog->Records())
            if (r->kind == kRegTraceRecord && gCurrentNetwork && r->networkName == gCurrentNetwork->GetData().name)
                out.push_back(r->fileName);
        return out;
    }

    std::vector<std::string> Texts() const { return project.prompts.Texts(); }

    TestProject project;
    TestArea area;
};
