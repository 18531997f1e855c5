// The site list's tree: 1000 sites in 10 networks, their names sorted as the list shows them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/project.h"
#include "app/sitelist.h"
#include "bench/smallproject.h"
#include "model/network.h"

namespace {
void MakeNetworks() {
    smallproject::StartEmptyProject();
    for (int n = 0; n < 10; ++n) {
        NetworkData d(n % 2 ? kCellular : kRelay);
        d.number = n + 1;
        d.name = "Net" + std::to_string(n + 1);
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        for (int i = 0; i < 100; ++i) {
            SiteData s;
            // Ids restart at 1 in each network, so a site is identified by its network and id
            // together.
            s.id = i + 1;
            // Mixed letter case and Cyrillic names in no order.
            const int k = (i * 37) % 100;
            // 37 and 100 share no factor, so k takes each value from 0 to 99 once and no name
            // repeats within a network. For i = 1, k is 37 and 37 % 3 is 1, giving "site 37"; for
            // i = 3, k is 11, giving "Site 11".
            s.name = (k % 3 == 0 ? "Пункт " : k % 3 == 1 ? "site " : "Site ") + std::to_string(k);
            s.mapPosition = {10 + i * 3, 10 + n * 30};
            gNetworks.back()->AddSite(s);
        }
    }
    gCurrentNetwork = gNetworks[3].get();
}

void BM_SiteListTree(benchmark::State& state) {
    MakeNetworks();
    size_t sites = 0;
    for (auto _ : state) {
        const std::vector<SiteListNetwork> tree = BuildSiteListTree();
        sites = 0;
        for (const SiteListNetwork& n : tree) sites += n.sites.size();
        benchmark::DoNotOptimize(tree);
    }
    // Each iteration starts its count from zero, so this checks the last tree built: 10 networks
    // of 100 sites.
    if (sites != 1000) state.SkipWithError("not every site listed");
    state.counters["sites"] = static_cast<double>(sites);
    CloseProjectModel();
}
BENCHMARK(BM_SiteListTree)->Unit(benchmark::kMillisecond);
}  // namespace
