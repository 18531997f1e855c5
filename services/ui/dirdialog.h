#pragma once
// The directory chooser "Select Directory": a path edit, a tree of the directories from "/" and
// a drive list (one entry "/", which re-roots the tree). The tree grows as nodes are expanded;
// picking a node puts its path, with a trailing "/", into the edit; OK takes the edit's text,
// offering to create a directory that does not exist.
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "services/ui/zeldialog.h"

enum DirectoryDialogId : int {
    kDirectoryDialogId = 1204,
    kDirectoryTreeId = 131,
    kDirectoryDriveId = 132,
    kDirectoryPathId = 133,
};

class TDirectoryTree : public wxTreeCtrl {
public:
    TDirectoryTree(wxWindow* parent, wxWindowID id);

    // Rebuilds the tree from "/" and walks down the components of an absolute path, filling each
    // node it reaches; a component that is not a subdirectory is reported ("This directory does
    // not exist") and skipped. The last node reached is selected.
    void ExpandToPath(const std::string& path);
    // Adds the node's subdirectories not yet under it, each with an expand button when it has a
    // subdirectory of its own. "Read Error" when the directory cannot be listed.
    void FillChildren(wxTreeItemId node);
    std::string GetSelectedPath() const;  // "" without a selection
    // "/" for the top node, "/home/u/" below it.
    std::string GetNodePath(wxTreeItemId node) const;
    // The child of that name: exact first, else one that differs only in letter case.
    wxTreeItemId FindChild(wxTreeItemId node, const std::string& name) const;
    std::vector<std::string> ChildNames(wxTreeItemId node) const;

private:
    // Filling on expansion: every time a node opens, so that directories made meanwhile appear.
    void OnExpanding(wxTreeEvent& event);
    wxImageList images_;
    bool quiet_ = false;
};

class TDirectoryDialog : public ZELDialog {
public:
    TDirectoryDialog(wxWindow* parent, const std::string& path);

    void LoadData() override;
    void StoreData() override {}
    // Reads the edit; the dialog closes only when CheckOrCreateDirectory agrees.
    bool CheckData() override;

    // The text of the path edit, with "~" expanded and "\" as "/".
    std::string Path() const { return path_; }
    TDirectoryTree* Tree() const { return tree_; }
    wxTextCtrl* Edit() const { return edit_; }
    wxChoice* Drives() const { return drives_; }
    void CmDrive();

private:
    void EvSelChanged(wxTreeEvent& event);
    // The path buffer and the edit follow the tree (a node path ends with "/").
    void ShowPath(const std::string& path);

    std::string path_;
    TDirectoryTree* tree_ = nullptr;
    wxTextCtrl* edit_ = nullptr;
    wxChoice* drives_ = nullptr;
};

// Runs the chooser on the path (an empty path starts at the program directory). 1 when the user
// confirmed a directory, which is then in path; otherwise path is unchanged.
int SelectDirectory(wxWindow* parent, std::string& path);

// The check of OK: true when the text names an existing directory, or names none and the user
// agreed to create it and it was made. Refuses an empty text ("Path was not specified!") and a text
// with a drive letter (it is never created here).
bool CheckOrCreateDirectory(const std::string& text);
