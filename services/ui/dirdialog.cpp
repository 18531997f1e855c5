/*
 * Shows the directories of the file system as a tree and lets the user pick, type or create one.
 * The tree is filled one level at a time: a filled node gets its subdirectories as children, and
 * those with subdirectories of their own get just an expand button until they are opened. Paths
 * are not stored but rebuilt from the node labels. Selecting a node copies its path into the edit,
 * and OK checks the edit's text, not the selection. SelectDirectory wraps the whole in one modal
 * call.
 */
#include "services/ui/dirdialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

#include "platform/strutil.h"
#include "services/dirpath.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/ui/uitext.h"

namespace {
constexpr int kGlyphSize = 18;
// These indices must match the order in which the constructor adds the glyphs to the image list.
enum DirectoryImage : int { kImageOpen = 0, kImageClosed = 1 };

// An image list needs bitmaps of one size, so a glyph of another size is rescaled. When the art
// provider has none, a bitmap of the right size still takes its place, which keeps the second
// glyph at its index.
wxBitmap FolderGlyph(const wxArtID& id) {
    wxBitmap b = wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(kGlyphSize, kGlyphSize));
    if (b.IsOk() && b.GetWidth() == kGlyphSize && b.GetHeight() == kGlyphSize) return b;
    if (b.IsOk()) {
        wxImage image = b.ConvertToImage();
        image.Rescale(kGlyphSize, kGlyphSize, wxIMAGE_QUALITY_HIGH);
        return wxBitmap(image);
    }
    return wxBitmap(kGlyphSize, kGlyphSize);
}

// The entry type answers most cases without a stat call. Some file systems report DT_UNKNOWN, and
// a link says nothing of its target, so those two are looked up; a dangling link fails the stat
// and is no directory. dir must end with "/", as the name is simply appended.
bool IsDirectoryEntry(const std::string& dir, const dirent& e) {
    if (e.d_type == DT_DIR) return true;
    if (e.d_type != DT_UNKNOWN && e.d_type != DT_LNK) return false;
    struct stat st;  // a link counts as what it points to
    return ::stat((dir + e.d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Matches "." and ".." alone; hidden names such as ".config" pass and are listed.
bool IsDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// The subdirectories of a directory ("dir" ends with "/"); false when it cannot be listed.
bool ListDirectories(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    while (const dirent* e = ::readdir(d))
        if (!IsDots(e->d_name) && IsDirectoryEntry(dir, *e)) names.emplace_back(e->d_name);
    ::closedir(d);
    return true;
}

// Whether the directory holds a subdirectory: the listing stops at the first.
bool HasSubdirectory(const std::string& dir) {
    // An unreadable directory counts as having no subdirectory, so its node gets no expand button
    // and no message appears.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (const dirent* e = ::readdir(d))
        if (!IsDots(e->d_name) && IsDirectoryEntry(dir, *e)) {
            found = true;
            break;
        }
    ::closedir(d);
    return found;
}

// The order of the tree: letter case aside first, then exactly.
bool NameBefore(const std::string& a, const std::string& b) {
    const wxString wa = wxString::FromUTF8(a.c_str()), wb = wxString::FromUTF8(b.c_str());
    const int c = wa.CmpNoCase(wb);
    // The exact comparison breaks ties, so names differing only in case keep a fixed order: "Net"
    // comes before "net", as "N" has the smaller byte value.
    return c != 0 ? c < 0 : a < b;
}

std::string NodeText(const wxTreeCtrl& tree, wxTreeItemId node) { return tree.GetItemText(node).utf8_string(); }
}  // namespace

TDirectoryTree::TDirectoryTree(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(300, 260),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN),
      images_(kGlyphSize, kGlyphSize, true, 2) {
    images_.Add(FolderGlyph(wxART_FOLDER_OPEN));
    images_.Add(FolderGlyph(wxART_FOLDER));
    // SetImageList leaves ownership with the caller, so the list is a member and lives as long as
    // the tree.
    SetImageList(&images_);
    Bind(wxEVT_TREE_ITEM_EXPANDING, &TDirectoryTree::OnExpanding, this);
}

// Walks up from the node to the root, collecting labels, then joins them in reverse. For the node
// "u" under "home" the names are "u", "home" and the result is "/home/u/". The root's own label is
// left out, since the leading "/" stands for it. An invalid node gives an empty string.
std::string TDirectoryTree::GetNodePath(wxTreeItemId node) const {
    if (!node.IsOk()) return std::string();
    std::vector<std::string> names;
    const wxTreeItemId root = GetRootItem();
    for (wxTreeItemId n = node; n.IsOk() && n != root; n = GetItemParent(n)) names.push_back(NodeText(*this, n));
    std::string path = "/";
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += *it + "/";
    return path;
}

std::string TDirectoryTree::GetSelectedPath() const { return GetNodePath(GetSelection()); }

std::vector<std::string> TDirectoryTree::ChildNames(wxTreeItemId node) const {
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie))
        names.push_back(NodeText(*this, c));
    return names;
}

wxTreeItemId TDirectoryTree::FindChild(wxTreeItemId node, const std::string& name) const {
    // On this system "Net" and "net" are two directories: the exact one wins, and only a name
    // typed in another letter case (a path from a case-blind system) falls back to its twin.
    wxTreeItemId fallback;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie)) {
        const std::string text = NodeText(*this, c);
        if (text == name) return c;
        // Only the first twin is kept, and the loop goes on because an exact match may still
        // follow.
        if (!fallback.IsOk() && EqualsNoCase(text, name)) fallback = c;
    }
    return fallback;
}

// Can be called again on a filled node: names already present are skipped and new ones are put in
// their sorted place, so open branches below the node survive.
void TDirectoryTree::FillChildren(wxTreeItemId node) {
    if (!node.IsOk()) return;
    const std::string dir = GetNodePath(node);
    std::vector<std::string> names;
    if (!ListDirectories(dir, names)) {
        ReportWarning(tr("Read Error"), kMbIconExclamation);
        // Children from an earlier listing stay, and with them the button; only a node without
        // children loses it.
        if (GetChildrenCount(node, false) == 0) SetItemHasChildren(node, false);
        return;
    }
    std::sort(names.begin(), names.end(), NameBefore);
    std::vector<std::string> present = ChildNames(node);
    // A snapshot taken before inserting. It decides both which names to skip and whether this is a
    // first fill.
    const std::set<std::string> existing(present.begin(), present.end());
    // Holds back repainting while children are added; no return may come between this and Thaw.
    Freeze();
    for (const std::string& name : names) {
        if (existing.count(name)) continue;
        // The place among the children already there (none on a first fill: appended in order).
        wxTreeItemId before;
        // Finds the last child that sorts before the new name. With "a" and "c" present, "b" stops
        // at "c" and leaves "a" in before.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie)) {
            if (NameBefore(name, NodeText(*this, c))) break;
            before = c;
        }
        const wxString text = wxString::FromUTF8(name.c_str());
        // InsertItem places the new item after the one given. An unset before means the name sorts
        // ahead of every child, so it goes to the front.
        wxTreeItemId child = existing.empty() ? AppendItem(node, text, kImageClosed, kImageOpen)
                             : before.IsOk()  ? InsertItem(node, before, text, kImageClosed, kImageOpen)
                                              : PrependItem(node, text, kImageClosed, kImageOpen);
        // Looks just far enough to decide on the button; the child's own children are added when
        // it is opened.
        if (HasSubdirectory(dir + name + "/")) SetItemHasChildren(child, true);
    }
    // Sets the button by what is really there now, as it was a forecast made when the parent was
    // filled.
    SetItemHasChildren(node, GetChildrenCount(node, false) > 0);
    Thaw();
}

void TDirectoryTree::ExpandToPath(const std::string& path) {
    DeleteAllItems();
    wxTreeItemId current = AddRoot("/", kImageClosed, kImageOpen);
    // FindChild searches only nodes in the tree, so each level must be filled before the next
    // component is looked up.
    FillChildren(current);
    for (std::string_view component : SplitChar(path, '/')) {
        // A leading, trailing or doubled "/" yields empty components.
        if (component.empty()) continue;
        if (component == "..") {
            // At the root ".." stays where it is, as in the file system.
            if (current != GetRootItem()) current = GetItemParent(current);
            continue;
        }
        wxTreeItemId child = FindChild(current, std::string(component));
        if (!child.IsOk()) {
            const std::string missing(component);
            ReportWarning(StrPrintf("%s\n%s", tr("This directory does not exist"), missing.c_str()),
                          kMbIconExclamation);
            // current stays put, so the next component is looked up in the same directory.
            continue;
        }
        current = child;
        FillChildren(current);
    }
    // The nodes on the way are filled already: opening them needs no second listing.
    quiet_ = true;
    if (ItemHasChildren(GetRootItem())) Expand(GetRootItem());
    // Opens the ancestors of the node, which fires expanding events too; this is why quiet_ is
    // still set.
    EnsureVisible(current);
    quiet_ = false;
    // The selection change reaches the dialog's EvSelChanged, which updates the edit.
    SelectItem(current);
}

void TDirectoryTree::OnExpanding(wxTreeEvent& event) {
    // quiet_ is set only while ExpandToPath opens nodes it has just filled.
    if (!quiet_) FillChildren(event.GetItem());
}

// ---------------------------------------------------------------------------------------------
TDirectoryDialog::TDirectoryDialog(wxWindow* parent, const std::string& path)
    : ZELDialog(parent, kDirectoryDialogId, Tr("Select Directory"), kCentreOnParent,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      path_(path) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(trc("directory", "Path"))), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
    edit_ = new wxTextCtrl(this, kDirectoryPathId, wxString::FromUTF8(path.c_str()));
    edit_->SetMaxLength(259);
    top->Add(edit_, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, Tr("Directory Tree")), 0, wxLEFT | wxRIGHT, 8);
    tree_ = new TDirectoryTree(this, kDirectoryTreeId);
    top->Add(tree_, 1, wxEXPAND | wxALL, 8);
    auto* driveRow = new wxBoxSizer(wxHORIZONTAL);
    driveRow->Add(new wxStaticText(this, wxID_ANY, Tr("Drive")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    drives_ = new wxChoice(this, kDirectoryDriveId);
    driveRow->Add(drives_, 1);
    top->Add(driveRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, Tr("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, Tr("Cancel")), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
    SetSizerAndFit(top);
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &TDirectoryDialog::EvSelChanged, this);
    drives_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { CmDrive(); });
    // Comes last because it uses the tree, the edit and the drive list, and the selection handler
    // must be bound by then.
    LoadData();
}

void TDirectoryDialog::LoadData() {
    // This system has one tree of directories: its only "drive" is the root.
    drives_->Append("/");
    drives_->SetSelection(0);
    // The start is moved to a directory that exists, so a stale path does not greet the user with
    // a warning; if nothing is left of it, the root serves.
    std::string start = path_.empty() ? gProgramDir : path_;
    NearestExistingDirectory(start);
    if (start.empty()) start.push_back('/');
    tree_->ExpandToPath(start);
    ShowPath(tree_->GetSelectedPath());
}

void TDirectoryDialog::ShowPath(const std::string& path) {
    // An empty path means no node is selected; the edit then keeps its text.
    if (path.empty()) return;
    path_ = path;
    // ChangeValue, unlike SetValue, sends no text event.
    edit_->ChangeValue(wxString::FromUTF8(path_.c_str()));
}

void TDirectoryDialog::EvSelChanged(wxTreeEvent& event) { ShowPath(tree_->GetNodePath(event.GetItem())); }

void TDirectoryDialog::CmDrive() {
    const int selection = drives_->GetSelection();
    if (selection == wxNOT_FOUND) return;
    tree_->ExpandToPath(drives_->GetString(static_cast<unsigned>(selection)).utf8_string());
    ShowPath(tree_->GetSelectedPath());
}

// path_ is replaced only after the check has passed, so a refused text leaves the last good path
// in place.
bool TDirectoryDialog::CheckData() {
    const std::string text = edit_->GetValue().utf8_string();
    if (!CheckOrCreateDirectory(text)) return false;
    path_ = ExpandDirectoryText(text);
    return true;
}

bool CheckOrCreateDirectory(const std::string& text) {
    if (text.empty()) {
        ReportWarning(tr("Path was not specified!"), kMbIconExclamation);
        return false;
    }
    const std::string shown = ExpandDirectoryText(text);
    const std::string failed =
        StrPrintf("%s\n%s", shown.c_str(), tr("Fails to create this directory!\nChoose another directory!"));
    // Tested before the path is resolved or looked up, so such a text never reaches the creation
    // question.
    if (HasDriveLetter(shown)) {
        ReportWarning(failed, kMbIconExclamation);
        return false;
    }
    const std::string path = ResolveDirectoryText(shown);
    if (IsExistingDirectory(path)) return true;
    const std::string question = StrPrintf("%s\n%s\n%s", shown.c_str(), tr("This directory does not exist"),
                                           tr("Would you like this directory to be created?"));
    // Declining returns to the dialog without a further message, as the user has already decided.
    if (AskQuestion(question, kMbYesNo) != kIdYes) return false;
    if (CreateDirectoryPath(path)) return true;
    ReportWarning(failed, kMbIconExclamation);
    return false;
}

int SelectDirectory(wxWindow* parent, std::string& path) {
    TDirectoryDialog dialog(parent, path);
    const int result = dialog.Execute();
    // path is written on OK alone, so callers may pass their live setting.
    if (result == kIdOk) path = dialog.Path();
    return result;
}
