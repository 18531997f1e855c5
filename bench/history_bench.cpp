// The history window's rows: 2000 records of a project's log, each checked against its file (1000
// coverage files, 250 region headers with their 250 result grids, 500 trace files of 50 nodes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/history.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "bench/smallproject.h"
#include "bench/workunit.h"
#include "map/coords.h"
#include "model/network.h"
#include "model/zellog.h"
#include "propagation/covheader.h"
#include "services/paths.h"

namespace {
using workunit::WriteBytes;

// The two networks of the records: a relay network of 1000 sites with a station each, and a
// cellular network of 100 sites.
void MakeNetworks() {
    // Both networks are rebuilt from an empty project, so a repeated call ends with the same two
    // and not with four.
    smallproject::StartEmptyProject();
    NetworkData relay(kRelay);
    relay.number = 1;
    relay.name = "Relay";
    gNetworks.push_back(std::make_unique<TNetwork>(relay));
    NetworkData cells(kCellular);
    cells.number = 2;
    cells.name = "Cells";
    gNetworks.push_back(std::make_unique<TNetwork>(cells));
    // A plain pointer into the list that owns the networks; it is valid only as long as the relay
    // entry stays there.
    gCurrentNetwork = gNetworks[0].get();
    for (int i = 0; i < 1000; ++i) {
        SiteData s;
        s.id = i + 1;
        s.name = "S" + std::to_string(i + 1);
        // A grid of 40 columns and 25 rows: i = 0 lies at (10, 10), i = 41 at (19, 25) and the
        // last, i = 999, at (361, 370).
        s.mapPosition = {10 + (i % 40) * 9, 10 + (i / 40) * 15};
        StationData st;
        st.id = i + 1;
        gNetworks[0]->AddSite(s)->AddStation(st);
        // The first 100 sites go into the second network too, with the same ids and positions but
        // without stations. The site ids 1 to 10 of the region and trace records below therefore
        // exist in both.
        if (i < 100) gNetworks[1]->AddSite(s);
    }
}

// The result files and a log of them; written once.
TZELLog& HistoryLog() {
    // The static's initialiser runs on the first call only; later calls return the same log
    // without touching the files or the networks.
    static std::unique_ptr<TZELLog> log = [] {
        MakeNetworks();
        auto made = std::make_unique<TZELLog>(GetFilePath(DirKind::Project, "history.log"));
        for (const auto& site : gNetworks[0]->Sites()) {
            CoverageHeader h;
            h.side = 41;
            h.id = site->GetId();
            h.centre = MapPointToGeo(site->GetData().mapPosition);
            h.baseHeight = 30;
            h.subscriberHeight = 1.5;
            h.maxDistance = 10;
            const auto header = EncodeCoverageHeader(h);
            const std::string name = "n1s" + std::to_string(site->GetId()) + ".lev";
            // The file is the encoded header followed by one byte per cell of the 41 x 41 square,
            // 1681 in all.
            WriteBytes(
                GetFilePath(DirKind::Project, name),
                std::string(reinterpret_cast<const char*>(header.data()), header.size()) + std::string(41 * 41, 'x'));
            // The record repeats the header's site, position and heights; its 10000 is the
            // header's distance of 10 times 1000.
            made->AddLosLevRecord(site->GetId(), site->GetData().mapPosition, 30, 1.5, 10000, "Relay", name);
        }
        for (int i = 0; i < 250; ++i) {
            RegionData r(Rect{10, 10, 200, 150}, 1);
            r.name = "R" + std::to_string(i);
            for (int k = 1; k <= 10; ++k) r.siteIds.push_back(k);
            WriteBytes(RegionFilePath(r.name, ".rg0"), FormatRegionHeader(r));
            WriteBytes(RegionFilePath(r.name, ".rg1"), std::string(4096, '\0'));
            made->AddRegionRecord(r.siteIds, r.rect, "Cells", r.name + ".rg0");
            made->AddRegionRecord(r.siteIds, r.rect, "Cells", r.name + ".rg1");
        }
        for (int i = 0; i < 500; ++i) {
            TraceData t;
            t.name = "T" + std::to_string(i);
            // x climbs from 5 to 348; y climbs by 13 and wraps at k = 30, from 382 back to 5.
            for (int k = 0; k < 50; ++k) t.nodes.push_back({5 + k * 7, 5 + (k * 13) % 390});
            t.siteIds = {1, 2, 3};
            WriteBytes(TraceFilePath(t.name), FormatTraceHeader(t));
            made->AddTraceRecord(t.siteIds, t.nodes, "Cells", t.name + ".trs");
        }
        made->SetFileName(std::string());  // no more writes of the log itself
        return made;
    }();
    return *log;
}

// The library may call this function several times while it settles the iteration count. Each call
// ends by closing the project model, so each builds the networks anew, while the log is kept.
void BM_HistoryRows(benchmark::State& state) {
    TZELLog& log = HistoryLog();
    MakeNetworks();
    size_t ok = 0;
    for (auto _ : state) {
        std::vector<HistoryRow> rows = BuildHistoryRows(log);
        // Restarted in each iteration, so that the check after the loop sees the last iteration's
        // count and not a sum.
        ok = 0;
        for (const HistoryRow& r : rows) ok += r.status == "Ok";
        benchmark::DoNotOptimize(rows);
    }
    // 1000 coverage, 2 x 250 region and 500 trace records make the 2000.
    if (log.Records().size() != 2000 || ok != 2000) state.SkipWithError("not every record checked Ok");
    state.counters["records"] = static_cast<double>(log.Records().size());
    CloseProjectModel();  // the benchmarks after this one find no project
}
BENCHMARK(BM_HistoryRows)->Unit(benchmark::kMillisecond);
}  // namespace
