// The region flows with a scripted dialog and analysis: what the dialog offers and accepts, what
// creating, renaming, re-siting and deleting a region leave in the network's list, on disk and in
// the log, the temporary regions of the rectangle mode, the popup's display kinds and the picker.
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/regionedit.h"
#include "areas/regionfiles.h"
#include "map/mapids.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "tests/support/areatest.h"

namespace {
class RegionFlow : public ::testing::Test {
protected:
    RegionFlow() {
        p.project.AddSite(1, {100, 100});
        p.project.AddSite(2, {150, 100});
        p.project.AddSite(3, {200, 100});
        // Sites 1 and 2 have level files; site 3 has none.
        for (int id : {1, 2}) p.WriteLevel(id, {50 * id + 50, 100}, 2, [](int, int) { return uint8_t{100}; });
    }

    // Writes the region's five files as a run would, registered.
    void WriteResults(const RegionData& d, const std::string& mark) {
        for (const char* e : kRegionExtensions) {
            WriteFile(p.File(d.name + e), mark);
            RegisterRegionFile(d, d.name + e);
        }
    }

    // OK in the dialog: the refusal shown, else each question asked until one is not answered Yes,
    // else the model accepted.
    static bool CloseAsTheDialogDoes(RegionSetupModel& m) {
        const RegionSetupModel::CloseCheck check = m.CheckClose();
        if (!check.refusal.empty()) {
            ReportWarning(check.refusal, kMbIconExclamation);
            return false;
        }
        for (const std::string& question : check.questions)
            if (AskQuestion(question, kMbYesNo) != kIdYes) return false;
        m.Accept();
        return true;
    }

    // A display kind chosen in the region popup: the refusal shown, else the kind set.
    static bool ChooseAsTheCommandDoes(TNetwork& network, TRectRegion& region, RegionDisplayKind kind,
                                       const std::function<bool(TRectRegion&, bool)>& analyse) {
        if (const std::string refusal = RegionDisplayRefusal(region, kind); !refusal.empty()) {
            ReportWarning(refusal, kMbIconExclamation);
            return false;
        }
        return SetRegionAnalysis(network, region, kind, analyse);
    }

    // The dialog as a test answers it: the name typed, sites added, then OK (or Cancel, Delete).
    RegionDialogRunner Dialog(const std::string& name, std::vector<int> add = {}, bool ok = true, bool del = false) {
        return [=, this](RegionSetupModel& m) {
            offered = m.available;
            m.name = name;
            m.Add(add);
            if (del) m.RequestDelete();
            if (!ok || del) return false;
            return CloseAsTheDialogDoes(m);
        };
    }

    // An analysis that writes the region's grids, or fails; the files it found on disk.
    RegionAnalysisRunner Analysis(bool succeed) {
        return [=, this](TRectRegion& r) {
            ++runs;
            for (const char* e : kRegionExtensions) seenAtRun.push_back(PathExists(p.File(r.GetData().name + e)));
            if (!succeed) {
                WriteFile(p.File(r.GetData().name + ".rg0"), "partial");
                return false;
            }
            WriteResults(r.GetData(), "run of " + r.GetData().name);
            return true;
        };
    }

    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& r : p.Network().Regions()) out.push_back(r->Data()->name);
        return out;
    }

    RegionProject p;
    std::vector<int32_t> offered;
    std::vector<bool> seenAtRun;
    int runs = 0;
    std::vector<std::string> warnings;  // EditRegion's
};
}  // namespace

TEST_F(RegionFlow, DialogOffersSitesWithALevelFile) {
    TRectRegion& r = p.AddRegion("A", {10, 10, 20, 20}, {2});
    RegionSetupModel m(r, false, p.Network());
    EXPECT_EQ(m.selected, std::vector<int32_t>{2});
    EXPECT_EQ(m.available, std::vector<int32_t>{1});
    EXPECT_FALSE(m.StationsChanged());
    m.Add({0});
    EXPECT_EQ(m.selected, (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(m.available.empty());
    EXPECT_TRUE(m.StationsChanged());
    m.Remove({1, 0});
    EXPECT_EQ(m.available, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(m.SiteName(1), "Site1");
    // A region that lists a site deleted since starts with its stations changed: OK drops the id
    // and the region's header is written again.
    TRectRegion& old = p.AddRegion("B", {10, 10, 20, 20}, {1, 9});
    RegionSetupModel dangling(old, false, p.Network());
    EXPECT_EQ(dangling.selected, std::vector<int32_t>{1});
    EXPECT_TRUE(dangling.StationsChanged());
}

// A level file that is there but cannot be read is said by the dialog before it opens, not by
// the making of its lists; its site is offered in neither list.
TEST_F(RegionFlow, DamagedLevelFilesAreHandedToTheDialog) {
    TRectRegion& r = p.AddRegion("A", {10, 10, 20, 20}, {});
    const std::string short3 = CoverageFileName(p.Network().GetData().number, 3);
    WriteFile(short3, "short");
    RegionSetupModel m(r, false, p.Network());
    EXPECT_EQ(m.available, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m.fileProblems, std::vector<std::string>{"Read Error " + short3});
    EXPECT_TRUE(p.Texts().empty());
}

TEST_F(RegionFlow, NamesTheDialogAccepts) {
    TRectRegion& r = p.AddRegion("A", {10, 10, 20, 20}, {});
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"", false}, {"tmprgn", false}, {"TMPRGN", true}, {"a/b", false}, {"x..y", false}, {"North 1", true}};
    for (const auto& c : cases) {
        RegionSetupModel m(r, false, p.Network());
        m.name = c.name;
        p.project.prompts.shown.clear();
        EXPECT_EQ(CloseAsTheDialogDoes(m), c.accepted) << c.name;
        EXPECT_EQ(p.Texts(), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"Undefined name"})
            << c.name;
    }
    // A name that regions of two networks bear: asked for each; No keeps the dialog open.
    p.AddRegion("Twin", {10, 10, 20, 20}, {});
    NetworkData other;
    other.name = "Other";
    gNetworks.push_back(std::make_unique<TNetwork>(other));
    RegionData twin(Rect{0, 0, 1, 1}, 0);
    twin.name = "Twin";
    gNetworks.back()->AddRegion(std::make_unique<TRectRegion>(0, twin));
    RegionSetupModel m(r, false, p.Network());
    m.name = "Twin";
    p.project.prompts.shown.clear();
    EXPECT_TRUE(CloseAsTheDialogDoes(m));
    EXPECT_EQ(p.Texts(), std::vector<std::string>(2, "Region Twin already exists.\n Replace?"));
    p.project.prompts.shown.clear();
    p.project.prompts.Answer(kIdYes);
    p.project.prompts.Answer(kIdNo);
    EXPECT_FALSE(CloseAsTheDialogDoes(m));
    EXPECT_EQ(p.Texts().size(), 2u);
}

// At most one drawn region: a new rectangle replaces the one drawn before (in any network, the
// files being named by "tmprgn" alone) with its results and records, and naming it in its dialog
// gives it a header of its own.
TEST_F(RegionFlow, OneDrawnRegionAtATime) {
    NetworkData other(kCDMA);
    other.name = "Other";
    gNetworks.push_back(std::make_unique<TNetwork>(other));
    RegionData drawnThere(Rect{1, 1, 5, 5}, kAnalysisNone);
    drawnThere.name = "tmprgn";
    gNetworks.back()->AddRegion(std::make_unique<TRectRegion>(0, drawnThere));
    gProjectLog->AddRegionRecord({}, drawnThere.rect, "Other", "tmprgn.rg0");

    ASSERT_TRUE(MakeTempRegion(p.Network(), {10, 10, 40, 30}));
    EXPECT_EQ(gNetworks.back()->GetRegionCount(), 0);
    TRectRegion& first = *AsRegion(p.Network().GetRegion(0));
    first.GetData().siteIds = {1};
    WriteResults(first.GetData(), "results of the first");
    ASSERT_TRUE(MakeTempRegion(p.Network(), {60, 60, 90, 90}));
    EXPECT_EQ(Names(), std::vector<std::string>{"tmprgn"});
    EXPECT_EQ(AsRegion(p.Network().GetRegion(0))->GetData().rect, (Rect{60, 60, 90, 90}));
    EXPECT_EQ(ReadFile(p.File("tmprgn.rg0")), " 60 60 30 30 0");
    for (const char* e : {".rg1", ".rg2", ".rg3", ".rg4"}) EXPECT_FALSE(PathExists(p.File(std::string("tmprgn") + e)));
    EXPECT_EQ(p.LoggedRegionFiles(), std::vector<std::string>{"tmprgn.rg0"});
    ASSERT_EQ(gProjectLog->Records().size(), 1u);  // the other network's record went too

    TRectRegion& drawn = *AsRegion(p.Network().GetRegion(0));
    EXPECT_EQ(EditRegion(p.Network(), &drawn, {}, Dialog("A"), Analysis(true), warnings), kIdOk);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ReadFile(p.File("A.rg0")), " 60 60 30 30 0");
    EXPECT_FALSE(PathExists(p.File("tmprgn.rg0")));
    // The next rectangle is a drawn region again, beside the named one.
    ASSERT_TRUE(MakeTempRegion(p.Network(), {10, 10, 40, 30}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "tmprgn"}));
    EXPECT_EQ(ReadFile(p.File("A.rg0")), " 60 60 30 30 0");
}

// A region kept without its header (its file did not read when the project was opened) can only
// be deleted: OK in its dialog and every analysis refuse with a warning and touch nothing.
TEST_F(RegionFlow, AnUnreadRegionCanOnlyBeDeleted) {
    TRectRegion& kept = p.AddRegion("Down town", {}, {}, kAnalysisCI);
    kept.MarkUnread();
    WriteFile(p.File("Down town.rg0"), "damaged");
    WriteFile(p.File("Down town.rg2"), "grid");
    const std::string refusal =
        "The file of the region \"Down town\" did not read when the project was opened: the region can only be "
        "deleted.";
    EXPECT_EQ(EditRegion(p.Network(), &kept, {}, Dialog("Uptown", {0}), Analysis(true), warnings), kIdCancel);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{refusal});
    int asked = 0;
    auto analyse = [&](TRectRegion&, bool) { return ++asked > 0; };
    for (RegionDisplayKind kind : {kDisplayHandoff, kDisplayCI, kDisplayErp, kDisplayMaxSignal, kDisplayService,
                                   kDisplayLinkBalance, kDisplayRecalculate})
        EXPECT_FALSE(ChooseAsTheCommandDoes(p.Network(), kept, kind, analyse)) << kind;
    EXPECT_FALSE(SetRegionAnalysis(p.Network(), kept, kDisplayCI, analyse));  // refused without a box of its own
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(p.Texts().size(), 8u);
    const RegionData& d = kept.GetData();
    EXPECT_EQ(d.name, "Down town");
    EXPECT_EQ(d.type, kAnalysisCI);
    EXPECT_TRUE(d.siteIds.empty());
    EXPECT_EQ(ReadFile(p.File("Down town.rg0")), "damaged");
    EXPECT_EQ(ReadFile(p.File("Down town.rg2")), "grid");
    // Hide, then Delete: the region goes with its files.
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), kept, kDisplayHide, analyse));
    EXPECT_EQ(EditRegion(p.Network(), &kept, {}, Dialog("Down town", {}, true, true), Analysis(true), warnings), kIdOk);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(PathExists(p.File("Down town.rg0")));
    EXPECT_FALSE(PathExists(p.File("Down town.rg2")));
}

TEST_F(RegionFlow, SitesChangedDropEveryGridBeforeTheRun) {
    TRectRegion& a = p.AddRegion("A", {10, 10, 20, 20}, {2}, kAnalysisCI);
    WriteResults(a.GetData(), "old");
    EXPECT_EQ(EditRegion(p.Network(), &a, {}, Dialog("A", {0}), Analysis(true), warnings), kIdOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenAtRun, (std::vector<bool>{true, false, false, false, false}));  // .rg0 kept
    EXPECT_EQ(a.GetData().siteIds, (std::vector<int32_t>{2, 1}));                 // the added site last
    EXPECT_EQ(ReadFile(p.File("A.rg2")), "run of A");
}

TEST_F(RegionFlow, RenameWithNewSitesReplacesTheNamesake) {
    TRectRegion& a = p.AddRegion("A", {10, 10, 20, 20}, {2});
    TRectRegion& b = p.AddRegion("B", {30, 30, 40, 40}, {});
    WriteResults(b.GetData(), "old B");
    p.project.prompts.Answer(kIdYes);
    EXPECT_EQ(EditRegion(p.Network(), &a, {}, Dialog("B", {0}), Analysis(true), warnings), kIdOk);
    EXPECT_EQ(Names(), std::vector<std::string>{"B"});
    EXPECT_EQ(p.Network().GetRegion(0), &a);
    EXPECT_EQ(ReadFile(p.File("B.rg2")), "run of A");
    EXPECT_EQ(ReadFile(p.File("B.rg0")), " 10 10 10 10 2 2 1");
    for (const char* e : kRegionExtensions) EXPECT_FALSE(PathExists(p.File(std::string("A") + e))) << e;
    for (const std::string& f : p.LoggedRegionFiles()) EXPECT_EQ(f[0], 'B') << f;
}

TEST_F(RegionFlow, NothingToDo) {
    TRectRegion& a = p.AddRegion("A", {10, 10, 20, 20}, {2});
    WriteResults(a.GetData(), "kept");
    EXPECT_EQ(EditRegion(p.Network(), &a, {}, Dialog("A"), Analysis(true), warnings), kIdCancel);
    EXPECT_EQ(EditRegion(p.Network(), &a, {}, Dialog("Z", {}, false), Analysis(true), warnings), kIdCancel);  // Cancel
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(ReadFile(p.File("A.rg1")), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(RegionFlow, DeleteTakesTheFilesAndRecords) {
    TRectRegion& a = p.AddRegion("A", {10, 10, 20, 20}, {2});
    WriteResults(a.GetData(), "x");
    EXPECT_EQ(EditRegion(p.Network(), &a, {}, Dialog("A", {}, true, true), Analysis(true), warnings), kIdOk);
    EXPECT_TRUE(Names().empty());
    for (const char* e : kRegionExtensions) EXPECT_FALSE(PathExists(p.File(std::string("A") + e))) << e;
    EXPECT_TRUE(p.LoggedRegionFiles().empty());
}

TEST_F(RegionFlow, NewRegion) {
    // The run fails: its "tmprgn" files go and the region is not kept.
    EXPECT_EQ(EditRegion(p.Network(), nullptr, {10, 10, 20, 20}, Dialog("N", {0}), Analysis(false), warnings),
              kIdCancel);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(PathExists(p.File("tmprgn.rg0")));
    // It succeeds: the results take the name, and the region joins the list.
    EXPECT_EQ(EditRegion(p.Network(), nullptr, {10, 10, 20, 20}, Dialog("N", {0}), Analysis(true), warnings), kIdOk);
    EXPECT_EQ(Names(), std::vector<std::string>{"N"});
    EXPECT_EQ(ReadFile(p.File("N.rg1")), "run of tmprgn");
    EXPECT_EQ(ReadFile(p.File("N.rg0")), " 10 10 10 10 1 1");
    EXPECT_EQ(offered, (std::vector<int32_t>{1, 2}));
    // Cancel and Delete on a new region: nothing is kept.
    EXPECT_EQ(EditRegion(p.Network(), nullptr, {10, 10, 20, 20}, Dialog("M", {}, false), Analysis(true), warnings),
              kIdCancel);
    EXPECT_EQ(EditRegion(p.Network(), nullptr, {10, 10, 20, 20}, Dialog("M", {}, true, true), Analysis(true), warnings),
              kIdOk);
    EXPECT_EQ(Names(), std::vector<std::string>{"N"});
}

TEST_F(RegionFlow, TempRegionIsClippedToTheArea) {
    EXPECT_TRUE(MakeTempRegion(p.Network(), {310, 20, 250, 40}));
    const RegionData& d = AsRegion(p.Network().GetRegion(0))->GetData();
    EXPECT_EQ(d.rect, (Rect{250, 20, 300, 40}));
    EXPECT_EQ(d.name, "tmprgn");
    EXPECT_EQ(d.type, kAnalysisNone);
    EXPECT_EQ(d.shown, 1);
    EXPECT_FALSE(MakeTempRegion(p.Network(), {300, 20, 350, 40}));  // nothing on the area
    EXPECT_FALSE(MakeTempRegion(p.Network(), {20, 20, 20, 40}));
    EXPECT_EQ(p.Network().GetRegionCount(), 1);
}

TEST_F(RegionFlow, DisplayKinds) {
    TRectRegion& a = p.AddRegion("A", {10, 10, 13, 12}, {2}, kAnalysisNone);
    WriteFile(p.File("A.rg0"), FormatRegionHeader(a.GetData()));
    int asked = 0;
    bool answer = false;
    auto analyse = [&](TRectRegion&, bool recompute) {
        asked += recompute ? 100 : 1;
        return answer;
    };
    // C/(N+I) without its grid: computed, and the run's result is the answer; again after a
    // failed run (the type is set already).
    EXPECT_FALSE(SetRegionAnalysis(p.Network(), a, kDisplayCI, analyse));
    EXPECT_EQ(a.GetData().type, kAnalysisCI);
    answer = true;
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), a, kDisplayCI, analyse));
    EXPECT_EQ(asked, 2);
    // With the grid there: the same type changes nothing; service shows the same grid.
    WriteFile(p.File("A.rg2"), std::string(12, '\0'));
    EXPECT_FALSE(SetRegionAnalysis(p.Network(), a, kDisplayCI, analyse));
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), a, kDisplayService, analyse));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), a, kDisplayRecalculate, analyse));
    EXPECT_EQ(asked, 102);
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), a, kDisplayHide, analyse));
    EXPECT_EQ(a.GetData().shown, 0);
    EXPECT_TRUE(SetRegionAnalysis(p.Network(), a, kDisplayDelete, analyse));
    EXPECT_EQ(p.Network().GetRegionCount(), 0);
    EXPECT_FALSE(PathExists(p.File("A.rg2")));
}

TEST_F(RegionFlow, PickerByItem) {
    p.AddRegion("tmprgn", {10, 10, 20, 20}, {});
    p.AddRegion("North", {10, 10, 20, 20}, {});
    TRectRegion& area = p.AddRegion("Area 1", {10, 10, 20, 20}, {});
    const std::vector<RegionPick> picks = RegionPickList(p.Network());
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].text, "(2)North");
    EXPECT_EQ(picks[1].text, "(3)Area 1");
    EXPECT_EQ(picks[1].region, &area);
}
