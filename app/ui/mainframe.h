#pragma once
// The main window: menus, tool bar and status bar, the map view as its client, and the child
// windows (reports, site list, profiles, history) it owns, with the Window menu's commands.
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/commands.h"
#include "platform/geometry.h"

class TMapWindow;
class wxMenu;
class wxMenuBar;
class wxMenuItem;

class TMainFrame : public wxFrame {
public:
    static constexpr int kStatusFields = 6;
    static constexpr int kHintField = 5;

    TMainFrame(const wxString& caption, const Rect& rect);
    ~TMainFrame() override;

    void SetClient(TMapWindow* view);
    TMapWindow* MapView() const { return view_; }

    // The menu of the program: the main menu, with the project menu merged while a project is
    // open; the recent files stand in "&Project" above "&Exit".
    void BuildMenus(bool withProject);
    void SetRecentFiles(const std::vector<std::string>& paths);

    void CreateBaseTools();
    // The five position, height and scale fields, then the hint field.
    void CreateStatus();
    void AddProjectTools();
    void RemoveProjectTools();

    void SetStatusField(int field, const wxString& text);

    // Child windows owned by the frame. A registered child is forgotten when it is destroyed.
    void AddChildFrame(wxFrame* child);
    const std::vector<wxFrame*>& ChildFrames() const { return children_; }
    wxPoint NextCascadePosition();
    void CascadeChildren();
    void TileChildren();
    void CloseAllChildren();
    // Destroys every owned window without asking it (the project they show is closing).
    void DestroyAllChildren();

    // Where the enable and check rules read the program's state.
    void SetStateProvider(std::function<CommandState()> provider) { state_ = std::move(provider); }
    // Where the recent-file entries go when chosen (index 0 = newest).
    void SetRecentFileHandler(std::function<void(size_t)> handler) { recentHandler_ = std::move(handler); }
    // Asked before the window closes; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

    // Runs a command as a menu click does: exceptions are shown, never passed on.
    void DispatchCommand(int id);
    CommandState State() const;

private:
    wxMenu* BuildMenu(const std::vector<MenuNode>& nodes);
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnChildDestroyed(wxWindowDestroyEvent& event);
    void InsertRecentItems();

    TMapWindow* view_ = nullptr;
    std::vector<std::string> recent_;
    wxMenuItem* recentSeparator_ = nullptr;
    std::vector<wxFrame*> children_;
    int cascadeCount_ = 0;
    std::function<CommandState()> state_;
    std::function<void(size_t)> recentHandler_;
    std::function<bool()> closeQuery_;
};

// The id of a command's menu item (the toolkit's ids stop below 0x7FFF).
int MenuItemId(int command);
// The menu label of a command without its mnemonic and trailing dots (tool tips).
wxString ShortLabel(int id);
