// Every report of the program in the Russian build, made on the demo project: no English word of
// the program's own is left in it (units in brackets, values, labels). What the project names
// (networks, sites, stations, equipment models, regions, traces) is the user's, the positions keep
// their hemisphere letters in both builds, and the formula symbols and international
// abbreviations stay in Latin letters as a Russian engineer writes them.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "areas/realthr.h"
#include "areas/regioncalc.h"
#include "areas/regions.h"
#include "areas/stationload.h"
#include "areas/traces.h"
#include "links/budget.h"
#include "links/ems.h"
#include "links/farinterf.h"
#include "links/nearinterf.h"
#include "links/outage.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "propagation/covobject.h"
#include "services/report.h"
#include "services/texts.h"
#include "tests/support/demotest.h"
#include "tests/support/testutil.h"

namespace {
// The words in Latin letters of a text.
std::vector<std::string> LatinWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char ch : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(ch))) {
            word += ch;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// What stays in Latin letters in both builds: the laws' axes and their functions (f(x), x+), the
// climate terms of the outage models (Kf, Kd, K*Q, C, and the degrees Celsius), the exponent of a
// number, the G.826 objectives (ES, SES), the outage model ANT, the modulation's QAM and the
// frequency symbol of the Russian column headings (Fпрд).
const std::set<std::string> kSymbols = {"f", "x", "y", "X",  "Y",   "Kf",  "Kd",  "K", "Q",
                                        "C", "e", "G", "ES", "SES", "ANT", "QAM", "F"};

// The reports of every kind that the demo's networks, regions, traces and links give.
std::map<std::string, std::unique_ptr<ZelReport>> DemoReports() {
    std::map<std::string, std::unique_ptr<ZelReport>> reports;
    QuietRun run;
    for (const auto& n : gNetworks) {
        gCurrentNetwork = n.get();
        reports["site"] = BuildSiteReport(*n->GetSite(0));
        for (const auto& c : n->Coverages()) {
            std::string problem;
            if (auto report = BuildCoverageReport(*c, *n, problem)) reports["coverage"] = std::move(report);
            SectorLoad load;
            if (ComputeSectorLoad(*c, *n, load)) reports["sector load"] = BuildSectorLoadReport(load);
        }
        for (const auto& r : n->Regions()) {
            const TRectRegion& region = *AsRegion(r.get());
            reports["region"] = BuildRegionReport(region.GetData(), n.get());
            RegionData data = region.GetData();
            data.type = kAnalysisCI;
            if (!RunRegionAnalysis(run, data, false)) continue;
            ChannelCalcParams p = FirstRunChannelParams();
            p.bsNumber = static_cast<int32_t>(data.siteIds.size());
            p.origin = {data.rect.left + 10, data.rect.top + 10};
            for (const int32_t density : {kDensityLaws, kDensityTerrain}) {
                p.densitySource = density;
                TSectorLoad load(data, p, *n, run);
                if (load.Compute()) reports["station load " + std::to_string(density)] = load.MakeReport();
            }
            if (auto report = EstimateRxThreshold(run, region)) reports["real threshold"] = std::move(report);
        }
        for (const auto& t : n->Traces())
            reports["trace"] = BuildTraceReport(*static_cast<const TTrace*>(t.get()), n.get());
        for (const auto& line : n->Lines()) {
            reports["link budget"] = TPathLosses(*line, true, run).MakeReport();
            for (OutageModelKind model : {OutageModelKind::CCIR, OutageModelKind::Vigant, OutageModelKind::ANT}) {
                auto outage = MakeOutageModel(model, GatherOutageData(*line, run), run);
                outage->Calculate(run);
                reports["outage " + std::to_string(static_cast<int>(model))] = outage->MakeReport();
            }
            if (auto report = BuildFarInterferenceReport(*line, run)) reports["far interference"] = std::move(report);
        }
        for (TSite* site : NearInterferenceSites(*n))
            reports["near interference"] =
                BuildNearInterferenceReport(site->GetName(), NearInterferenceItems(*n, *site));
    }
    const std::vector<TRx_info> pool = BuildEmsPool();
    std::vector<int> everyStation;
    for (const TRx_info& rx : pool) everyStation.push_back(rx.index);
    if (!pool.empty()) reports["coexistence"] = BuildEmsReport(pool, {everyStation.front()}, everyStation, run);
    return reports;
}

// The Latin words of every name the project holds.
std::set<std::string> ProjectWords() {
    std::vector<std::string> names{gSubscriber.antenna.model, gSubscriber.transceiver.model, gSubscriber.rxFeeder.model,
                                   gSubscriber.txFeeder.model};
    for (const auto& n : gNetworks) {
        names.push_back(n->GetData().name);
        for (const auto& s : n->Sites()) {
            names.push_back(s->GetName());
            for (int k = 0; k < s->GetStationCount(); ++k) {
                const StationData& d = s->GetStation(k)->GetData();
                for (const std::string& name : {s->GetStation(k)->GetName(), d.antenna.model, d.transceiver.model,
                                                d.txFeeder.model, d.rxFeeder.model})
                    names.push_back(name);
            }
        }
        for (const auto& r : n->Regions()) names.push_back(AsRegion(r.get())->GetData().name);
        for (const auto& t : n->Traces()) names.push_back(static_cast<const TTrace*>(t.get())->GetData().name);
    }
    std::set<std::string> words;
    for (const std::string& name : names)
        for (const std::string& word : LatinWords(name)) words.insert(word);
    return words;
}
}  // namespace

TEST(RussianReports, NoEnglishLeft) {
    DemoProjectCopy demo;
    ASSERT_TRUE(demo.loaded);
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    const std::map<std::string, std::unique_ptr<ZelReport>> reports = DemoReports();
    const std::set<std::string> projectWords = ProjectWords();
    // Every kind of report is made, the station load with the laws (its units) and the land types.
    const char* const kinds[] = {"site",
                                 "coverage",
                                 "sector load",
                                 "region",
                                 "station load 0",
                                 "station load 1",
                                 "real threshold",
                                 "trace",
                                 "link budget",
                                 "outage 0",
                                 "outage 1",
                                 "outage 2",
                                 "far interference",
                                 "near interference",
                                 "coexistence"};
    for (const char* kind : kinds) EXPECT_TRUE(reports.contains(kind)) << kind;
    // A position: "%c %d-%d-%.2lf" with its hemisphere letter; the outage's rain zone, a letter
    // of the ITU-R zones.
    const std::regex position("[NSEW] -?[0-9]+-[0-9]+-[0-9]+\\.[0-9][0-9]");
    const std::regex rainZone(std::string("^(") + tr("Rain zone") + " *: *)[A-Q] ");
    for (const auto& [kind, report] : reports) {
        ASSERT_NE(report, nullptr) << kind;
        std::vector<std::string> lines = ReportTexts(*report);
        lines.push_back(report->Title());
        std::string english;
        for (const std::string& line : lines)
            for (const std::string& word :
                 LatinWords(std::regex_replace(std::regex_replace(line, position, " "), rainZone, "$1 ")))
                if (!kSymbols.contains(word) && !projectWords.contains(word)) english += " " + word;
        EXPECT_EQ(english, "") << kind;
    }
    ClearCatalog();
}
