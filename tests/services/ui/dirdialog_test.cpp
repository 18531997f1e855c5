// The directory chooser under a real X server, answered through the modal runner: where it
// starts, how the tree grows, letter case, typed paths and the working directory.
#include "services/ui/dirdialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a Projects directory with the single child "a" below T(); tests add what else
// they need before the dialog opens.
struct ChooserEnv : ProgramDirEnv {
    ChooserEnv() : ProgramDirEnv({"Projects/a"}) {}
};

// Runs the chooser on a path; the answer gets the dialog and returns its result.
int Choose(std::string& path, const std::function<int(TDirectoryDialog&)>& answer) {
    // The hook is in force until this function returns, so it covers the modal run below. The cast
    // is to a reference: if another object came up, it would throw std::bad_cast rather than go on
    // with a wrong dialog.
    ScopedModalHook hook([&](wxObject& object) { return answer(dynamic_cast<TDirectoryDialog&>(object)); });
    return SelectDirectory(nullptr, path);
}

TEST(DirectoryDialog, StartsAtTheNearestExistingDirectory) {
    ChooserEnv env;
    // Only Projects exists, so the dialog has to fall back one level from New.
    std::string path = env.T("Projects/New");
    std::string edit, selected;
    EXPECT_EQ(Choose(path,
                     [&](TDirectoryDialog& d) {
                         // The texts are copied out here because the dialog is only at hand during
                         // the answer.
                         edit = d.Edit()->GetValue().utf8_string();
                         selected = d.Tree()->GetItemText(d.Tree()->GetSelection()).utf8_string();
                         EXPECT_EQ(d.Drives()->GetCount(), 1u);
                         EXPECT_EQ(d.Drives()->GetStringSelection(), "/");
                         return wxID_CANCEL;
                     }),
              kIdCancel);
    EXPECT_EQ(selected, "Projects");
    // The edit line shows a directory with a closing slash, unlike the tree item, which has the
    // bare name.
    EXPECT_EQ(edit, env.T("Projects/"));
    EXPECT_EQ(path, env.T("Projects/New"));  // Cancel leaves it
    EXPECT_TRUE(env.prompts.shown.empty());
}

TEST(DirectoryDialog, AnEmptyPathStartsAtTheProgramDirectory) {
    ChooserEnv env;
    std::string path;
    std::string edit;
    Choose(path, [&](TDirectoryDialog& d) {
        edit = d.Edit()->GetValue().utf8_string();
        return wxID_CANCEL;
    });
    EXPECT_EQ(edit, env.T() + "/");
    // Cancel doesn't write the substituted starting directory back.
    EXPECT_EQ(path, "");
}

TEST(DirectoryDialog, ExpandingTwiceAddsNoDuplicatesAndPicksFollowTheTree) {
    ChooserEnv env;
    fs::create_directories(env.T("Projects/b/inner"));
    std::string path = env.T();
    EXPECT_EQ(Choose(path,
                     [&](TDirectoryDialog& d) {
                         TDirectoryTree& tree = *d.Tree();
                         wxTreeItemId projects = tree.FindChild(tree.GetSelection(), "Projects");
                         EXPECT_TRUE(projects.IsOk());
                         tree.Expand(projects);
                         tree.Collapse(projects);
                         // The second expansion is the point: if children were appended again,
                         // ChildNames would give a, b, a, b.
                         tree.Expand(projects);
                         EXPECT_EQ(tree.ChildNames(projects), (std::vector<std::string>{"a", "b"}));
                         // "b" has a subdirectory, "a" none: only "b" offers to open.
                         EXPECT_TRUE(tree.ItemHasChildren(tree.FindChild(projects, "b")));
                         EXPECT_FALSE(tree.ItemHasChildren(tree.FindChild(projects, "a")));
                         // Selecting an item rewrites the edit line, and OK returns that text,
                         // closing slash included.
                         tree.SelectItem(projects);
                         EXPECT_EQ(d.Edit()->GetValue().utf8_string(), env.T("Projects/"));
                         return PressOk(d);
                     }),
              kIdOk);
    EXPECT_EQ(path, env.T("Projects/"));
}

TEST(DirectoryDialog, LetterCaseMakesTwoDirectories) {
    ChooserEnv env;
    // Net and net can only stand side by side on a file system that tells letter case apart, which
    // this test needs.
    fs::create_directories(env.T("Net"));
    fs::create_directories(env.T("net"));
    fs::create_directories(env.T("Only"));
    const struct {
        std::string start, selected;
    } cases[] = {
        {env.T("net"), "net"},
        {env.T("Net"), "Net"},
        {env.T("only"), "Only"},  // no exact twin: a path typed on a case-blind system
    };
    for (const auto& c : cases) {
        std::string path = c.start;
        std::vector<std::string> names;
        std::string selected;
        Choose(path, [&](TDirectoryDialog& d) {
            TDirectoryTree& tree = *d.Tree();
            // An exact name wins over one that differs in case: "net" must not land on Net, though
            // Net is listed first. Only "only", without an exact match, falls back to Only.
            selected = tree.GetItemText(tree.GetSelection()).utf8_string();
            names = tree.ChildNames(tree.GetItemParent(tree.GetSelection()));
            return wxID_CANCEL;
        });
        EXPECT_EQ(selected, c.selected) << c.start;
        // Siblings are sorted without regard to case, capitals first among equals. Plain byte
        // order would put net last, after Projects.
        EXPECT_EQ(names, (std::vector<std::string>{"Net", "net", "Only", "Projects"})) << c.start;
    }
    EXPECT_TRUE(env.prompts.shown.empty());
}

TEST(DirectoryDialog, AComponentThatIsNoDirectoryIsReported) {
    ChooserEnv env;
    std::string path = env.T("./x");
    std::string edit;
    Choose(path, [&](TDirectoryDialog& d) {
        edit = d.Edit()->GetValue().utf8_string();
        return wxID_CANCEL;
    });
    // The message ends with the component it stopped at, here "."; the x behind it brings no
    // second message, and the dialog still opens at T().
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"This directory does not exist\n."});
    EXPECT_EQ(edit, env.T() + "/");
}

TEST(DirectoryDialog, ATypedPathIsCreatedAfterTheQuestion) {
    ChooserEnv env;
    std::string path = env.T();
    // Used up in order: No for the first press of OK, Yes for the second.
    env.prompts.answers = {kIdNo, kIdYes};
    int refused = -1;
    EXPECT_EQ(Choose(path,
                     [&](TDirectoryDialog& d) {
                         // ChangeValue sets the text without sending a text event, so the path is
                         // judged only when OK is pressed.
                         d.Edit()->ChangeValue(wxString::FromUTF8(env.T("q").c_str()));
                         refused = PressOk(d);  // No: the dialog stays
                         return PressOk(d);
                     }),
              kIdOk);
    // 0 means that the dialog wasn't ended by this press; the second one gives kIdOk.
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(path, env.T("q"));
    EXPECT_TRUE(fs::is_directory(env.T("q")));
    // One question for each press: the first refusal isn't remembered.
    EXPECT_EQ(env.prompts.shown.size(), 2u);
}

TEST(DirectoryDialog, TheDriveReRootsTheTree) {
    ChooserEnv env;
    std::string path = env.T("Projects/a");
    Choose(path, [&](TDirectoryDialog& d) {
        d.Drives()->SetSelection(0);
        // SetSelection from code sends no event in wxWidgets, so the handler is called by hand.
        d.CmDrive();
        EXPECT_EQ(d.Tree()->GetSelectedPath(), "/");
        EXPECT_EQ(d.Edit()->GetValue().utf8_string(), "/");
        return wxID_CANCEL;
    });
}

// The check of OK on a typed path, without the dialog.
TEST(DirectoryDialog, CheckOrCreateAsksBeforeMakingADirectory) {
    // Starts with a line break because the message puts the path in front of it.
    const std::string notThere = "\nThis directory does not exist\nWould you like this directory to be created?";
    const std::string cannot = "\nFails to create this directory!\nChoose another directory!";
    struct Case {
        std::string text;  // relative to T unless absolute
        int answer;
        bool result;
        std::vector<std::string> shown;
        std::string created;  // "" none
    };
    ChooserEnv env;
    // A plain file, used below as the parent of "file/n" so that creation fails even after Yes.
    WriteFile(env.T("file"), "x");
    // The order matters, as the cases share one directory: "n" is first refused, which must leave
    // it missing, so that the next case is asked again and creates it. The drive path gets no
    // question, just the failure, with its backslash shown as a slash.
    const Case cases[] = {
        {"", kIdYes, false, {"Path was not specified!"}, ""},
        {env.T(), kIdYes, true, {}, ""},
        {env.T("n"), kIdNo, false, {env.T("n") + notThere}, ""},
        {env.T("n"), kIdYes, true, {env.T("n") + notThere}, env.T("n")},
        // A parent that cannot hold directories (a file: root ignores permissions).
        {env.T("file/n"), kIdYes, false, {env.T("file/n") + notThere, env.T("file/n") + cannot}, ""},
        {"Equip", kIdYes, true, {"Equip" + notThere}, env.T("Equip")},
        {"D:\\Work", kIdYes, false, {"D:/Work" + cannot}, ""},
    };
    for (const Case& c : cases) {
        // Prompts are reset for each case; otherwise messages and unused answers of one would run
        // into the next.
        env.prompts.shown.clear();
        env.prompts.answers = {c.answer};
        EXPECT_EQ(CheckOrCreateDirectory(c.text), c.result) << c.text;
        // Compares number and order as well: "file/n" must give the question first and then the
        // failure.
        EXPECT_EQ(env.prompts.Texts(), c.shown) << c.text;
        if (!c.created.empty()) {
            EXPECT_TRUE(fs::is_directory(c.created)) << c.text;
        }
    }
    // A relative name is resolved against T(), not against the working directory.
    EXPECT_FALSE(fs::exists(fs::path(env.cwd) / "Equip"));
    // The drive path mustn't be taken for a relative name, which would leave a directory called
    // "D:" here.
    EXPECT_FALSE(fs::exists(env.T("D:")));
}
}  // namespace
