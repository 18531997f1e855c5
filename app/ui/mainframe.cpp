/*
 * Builds the main window's menus, tool bar and status bar from the command tables and routes what
 * the user picks to RunCommand. Menu ids pass through MenuIdOf when an item is made and through
 * CommandOfMenuId when its event arrives. State feeds both the enabling and check marks in
 * OnUpdateUI and the gate in DispatchCommand. Child frames enter children_ through AddChildFrame
 * and leave it on their destroy event, or all together in DestroyAllChildren.
 */
#include "app/ui/mainframe.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "app/recentfiles.h"
#include "app/ui/glyphs.h"
#include "map/ui/mapview.h"
#include "platform/error.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/uitext.h"

namespace {

// A command that is unknown or has no label shows its number instead, so the menu item never comes
// out blank.
wxString MenuLabel(int id) {
    const CommandInfo* info = FindCommand(id);
    return info && info->label ? Tr(info->label) : wxString::Format("%d", id);
}

wxString Hint(int id) {
    const CommandInfo* info = FindCommand(id);
    return info && info->hint ? Tr(info->hint) : wxString();
}

bool IsRadioMode(int id) {
    const CommandInfo* info = FindCommand(id);
    return info && info->check == CheckRule::MouseMode;
}

// Menu item ids must stay below 0x7FFF; the few command ids above it are shifted into free
// numbers below, and mapped back when the item is chosen.
constexpr int kShiftedIds = 0x8000;
int MenuIdOf(int command) { return command >= 0x7FFF ? command - kShiftedIds : command; }
// Undoes MenuIdOf: command 0x8010 gets menu id 0x10, which is looked up as it stands and then as
// 0x8010. The direct match wins, so a shifted id must not equal another command's id. An id that
// fits neither comes back unchanged, and callers test it with FindCommand.
int CommandOfMenuId(int id) {
    if (FindCommand(id)) return id;
    const CommandInfo* shifted = FindCommand(id + kShiftedIds);
    return shifted ? shifted->id : id;
}

bool IsCheckItem(int id) {
    const CommandInfo* info = FindCommand(id);
    return info && info->check == CheckRule::MapType;
}
}  // namespace

int MenuItemId(int command) { return MenuIdOf(command); }

wxString ShortLabel(int id) {
    wxString s = MenuLabel(id);
    // A doubled ampersand means a literal one, so it is parked as \x01 while the single mnemonic
    // marks are dropped. "&Cut && Paste..." ends as "Cut & Paste".
    s.Replace("&&", "\x01");
    s.Replace("&", "");
    s.Replace("\x01", "&");
    while (s.EndsWith(".")) s.RemoveLast();
    return s;
}

TMainFrame::TMainFrame(const wxString& caption, const Rect& rect)
    : wxFrame(nullptr, wxID_ANY, caption, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height())) {
    SetIcons(ProgramIcons());
    Bind(wxEVT_MENU, &TMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &TMainFrame::OnUpdateUI, this);
    // Handlers bound later are tried first, so the recent-file ids reach OnRecentFile before the
    // catch-all OnMenu.
    Bind(wxEVT_MENU, &TMainFrame::OnRecentFile, this, wxID_FILE1, wxID_FILE5);
    Bind(wxEVT_CLOSE_WINDOW, &TMainFrame::OnClose, this);
}

TMainFrame::~TMainFrame() = default;

void TMainFrame::SetClient(TMapWindow* view) { view_ = view; }

wxMenu* TMainFrame::BuildMenu(const std::vector<MenuNode>& nodes) {
    auto* menu = new wxMenu;
    for (const MenuNode& node : nodes) {
        if (node.separator) {
            menu->AppendSeparator();
        } else if (node.IsPopup()) {
            menu->AppendSubMenu(BuildMenu(node.children), Tr(node.label));
        } else if (IsRadioMode(node.id) || IsCheckItem(node.id)) {
            // Mouse modes become check items too, not radio items; OnUpdateUI sets their marks
            // from the program's state.
            menu->AppendCheckItem(MenuIdOf(node.id), MenuLabel(node.id), Hint(node.id));
        } else {
            menu->Append(MenuIdOf(node.id), MenuLabel(node.id), Hint(node.id));
        }
    }
    return menu;
}

void TMainFrame::BuildMenus(bool withProject) {
    auto* bar = new wxMenuBar;
    const std::vector<MenuNode>& main = MainMenu();
    for (size_t i = 0; i < main.size(); ++i) {
        bar->Append(BuildMenu(main[i].children), Tr(main[i].label));
        if (i == 0 && withProject)
            for (const MenuNode& popup : ProjectMenu()) bar->Append(BuildMenu(popup.children), Tr(popup.label));
    }
    wxMenuBar* old = GetMenuBar();
    // The separator dies with the old bar. Without this reset InsertRecentItems would destroy it a
    // second time.
    recentSeparator_ = nullptr;
    SetMenuBar(bar);
    // SetMenuBar only detaches the previous bar, so it is deleted here, once the new one is in
    // place.
    delete old;
    InsertRecentItems();
}

void TMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    recent_ = paths;
    // The menu has five ids for these entries, wxID_FILE1 to wxID_FILE5, so later paths are
    // dropped.
    if (recent_.size() > 5) recent_.resize(5);
    InsertRecentItems();
}

// Removes the entries and separator of the previous call before adding new ones, so it can run
// after every change of list or menu bar. It counts on the first menu being the one that holds
// CM_EXIT.
void TMainFrame::InsertRecentItems() {
    wxMenuBar* bar = GetMenuBar();
    if (!bar) return;
    wxMenu* project = bar->GetMenu(0);
    for (int id = wxID_FILE1; id <= wxID_FILE5; ++id)
        if (wxMenuItem* item = project->FindItem(id)) project->Destroy(item);
    if (recentSeparator_) project->Destroy(recentSeparator_);
    recentSeparator_ = nullptr;
    if (recent_.empty()) return;
    size_t exitPos = 0;
    project->FindChildItem(CM_EXIT, &exitPos);
    // Entries go after the separator that precedes "&Exit", followed by a separator of their own.
    size_t pos = exitPos;
    // With "&Exit" at position 6 and two files, the entries land at 6 and 7, the separator at 8,
    // and "&Exit" moves to 9.
    for (size_t i = 0; i < recent_.size(); ++i) {
        const wxString label = wxString::FromUTF8(RecentFileMenuLabel(i + 1, recent_[i]));
        project->Insert(pos++, wxID_FILE1 + static_cast<int>(i), label, wxString::FromUTF8(recent_[i].c_str()));
    }
    recentSeparator_ = project->InsertSeparator(pos);
}

void TMainFrame::CreateBaseTools() {
    wxToolBar* tb = GetToolBar();
    if (!tb) tb = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, 1000);
    for (const ToolInfo& t : BaseTools())
        tb->AddTool(t.id, ShortLabel(t.id), ToolGlyph(t.id), ShortLabel(t.id), wxITEM_NORMAL)->SetLongHelp(Hint(t.id));
    tb->Realize();
}

void TMainFrame::AddProjectTools() {
    wxToolBar* tb = GetToolBar();
    if (!tb) return;
    for (const ToolInfo& t : ProjectTools()) {
        if (t.id == 0)
            tb->AddSeparator();
        else
            tb->AddTool(t.id, ShortLabel(t.id), ToolGlyph(t.id), ShortLabel(t.id),
                        t.radio ? wxITEM_RADIO : wxITEM_NORMAL)
                ->SetLongHelp(Hint(t.id));
    }
    tb->Realize();
}

// Deletes from the end until as many tools remain as BaseTools lists. This needs the base tools to
// be added first, one per entry, with the project's tools and separators after them.
void TMainFrame::RemoveProjectTools() {
    wxToolBar* tb = GetToolBar();
    if (!tb) return;
    while (tb->GetToolsCount() > BaseTools().size()) tb->DeleteToolByPos(tb->GetToolsCount() - 1);
    tb->Realize();
    tb->Refresh();
}

void TMainFrame::CreateStatus() {
    wxStatusBar* bar = CreateStatusBar(kStatusFields, wxSTB_DEFAULT_STYLE);
    SetStatusBarPane(kHintField);
    // The status texts use the display font at its stored pixel height.
    const LogFont& f = ReportFont();
    FontSpec desc;
    desc.face = f.face.empty() ? "Arial" : f.face;
    // Either sign gives the same size: -13 and 13 both mean 13 pixels, and 0 falls back to 11.
    desc.pixelHeight = f.height < 0 ? -f.height : (f.height > 0 ? f.height : 11);
    desc.weight = f.weight ? f.weight : 400;
    wxFont font = ToWxFont(desc);
    bar->SetFont(font);
    // Each field is as wide as the longest text it shows.
    wxClientDC dc(bar);
    dc.SetFont(font);
    const wxString samples[5] = {
        "W 180-59-59.99",
        "S 89-59-59.99",
        wxString::Format("%s: 65535(+999) %s", Tr("Height"), Tr("[m]")),
        wxString::Format("%s: 1:99", Tr("Scale")),
        "",
    };
    int widths[kStatusFields];
    int styles[kStatusFields];
    for (int i = 0; i < 5; ++i) {
        // The extra 16 pixels leave room around the text, which would otherwise just fit.
        widths[i] = dc.GetTextExtent(samples[i]).x + 16;
        styles[i] = wxSB_SUNKEN;
    }
    // The fifth sample is blank and gives no useful width, so a fixed one replaces it.
    widths[4] = 40;
    // A negative width makes the field variable: the hint takes whatever the fixed fields leave.
    widths[kHintField] = -1;
    styles[kHintField] = wxSB_SUNKEN;
    bar->SetStatusWidths(kStatusFields, widths);
    bar->SetStatusStyles(kStatusFields, styles);
}

void TMainFrame::SetStatusField(int field, const wxString& text) {
    // Text for a field out of range, or sent before CreateStatus has run, is dropped silently.
    if (GetStatusBar() && field >= 0 && field < kStatusFields) SetStatusText(text, field);
}

CommandState TMainFrame::State() const {
    CommandState s = state_ ? state_() : CommandState{};
    // Set after the provider's answer, because the frame itself knows which children are
    // registered.
    s.childWindows = !children_.empty();
    return s;
}

// Asks the enable rule again, so a disabled command does nothing even when it is called directly
// and not from a menu or tool.
void TMainFrame::DispatchCommand(int id) {
    try {
        if (IsCommandEnabled(id, State())) RunCommand(id);
    } catch (const ZelError& e) {
        ReportWarning(e.what(), kMbIconExclamation);
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, its base class, or the
        // translated message would never show.
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
    } catch (const std::exception& e) {
        ReportWarning(e.what(), kMbIconExclamation);
    }
}

void TMainFrame::OnMenu(wxCommandEvent& event) {
    int id = CommandOfMenuId(event.GetId());
    if (!FindCommand(id)) {
        event.Skip();
        return;
    }
    DispatchCommand(id);
}

void TMainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    int id = CommandOfMenuId(event.GetId());
    const CommandInfo* info = FindCommand(id);
    if (!info) {
        event.Skip();
        return;
    }
    // Read once, so that the enabling and the check mark of one item rest on the same state.
    CommandState s = State();
    event.Enable(IsCommandEnabled(id, s));
    // Check is called just for commands with a check rule, since the toolkit objects to checking a
    // plain item.
    if (info->check != CheckRule::None) event.Check(IsCommandChecked(id, s));
}

void TMainFrame::OnRecentFile(wxCommandEvent& event) {
    size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (recentHandler_ && index < recent_.size()) {
        try {
            recentHandler_(index);
        } catch (const std::exception& e) {
            ReportWarning(e.what(), kMbIconExclamation);
        }
    }
}

void TMainFrame::OnClose(wxCloseEvent& event) {
    // The question comes before any child is closed, so a refusal leaves everything as it was. A
    // close that cannot be vetoed skips it.
    if (event.CanVeto() && closeQuery_ && !closeQuery_()) {
        event.Veto();
        return;
    }
    CloseAllChildren();
    Destroy();
}

void TMainFrame::AddChildFrame(wxFrame* child) {
    children_.push_back(child);
    // Bound to this frame as the handler (not a lambda holding it), so that the binding goes
    // with the main frame when a child outlives it.
    child->Bind(wxEVT_DESTROY, &TMainFrame::OnChildDestroyed, this);
}

// Destroy events are command events and travel up from the controls inside a child frame, so this
// also runs for windows that were never registered.
void TMainFrame::OnChildDestroyed(wxWindowDestroyEvent& event) {
    // Only the child frame itself leaves the list.
    wxObject* source = event.GetEventObject();
    children_.erase(std::remove_if(children_.begin(), children_.end(), [source](wxFrame* c) { return c == source; }),
                    children_.end());
    event.Skip();
}

wxPoint TMainFrame::NextCascadePosition() {
    // The screen position of the client area (below the menu and tool bars).
    wxPoint origin = ClientToScreen(wxPoint(0, 0));
    // Ten positions 20 pixels apart, from 0 to 180; the eleventh window starts again at 0.
    int step = (cascadeCount_++ % 10) * 20;
    return origin + wxPoint(step, step);
}

void TMainFrame::CascadeChildren() {
    cascadeCount_ = 0;
    for (wxFrame* child : children_) {
        child->Move(NextCascadePosition());
        child->Raise();
    }
}

void TMainFrame::TileChildren() {
    // With no children rows would be 0 and the height below would be divided by it.
    if (children_.empty()) return;
    size_t n = children_.size();
    size_t cols = 1;
    while (cols * cols < n) ++cols;
    // The columns are the smallest number whose square holds all windows, and the rows are rounded
    // up. Five windows give 3 columns and (5 + 2) / 3 = 2 rows; the last, index 4, goes to column
    // 1, row 1.
    size_t rows = (n + cols - 1) / cols;
    wxRect area(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    int w = area.width / static_cast<int>(cols), h = area.height / static_cast<int>(rows);
    for (size_t i = 0; i < n; ++i) {
        int c = static_cast<int>(i % cols), r = static_cast<int>(i / cols);
        children_[i]->SetSize(area.x + c * w, area.y + r * h, w, h);
    }
}

void TMainFrame::DestroyAllChildren() {
    // The list is emptied first, so State reports no child windows at once and OnChildDestroyed
    // cannot change the vector being walked.
    std::vector<wxFrame*> all = std::exchange(children_, {});
    for (wxFrame* child : all) child->Destroy();
}

void TMainFrame::CloseAllChildren() {
    // Walks a copy, because a closing child may leave children_ during the loop. Unlike Destroy,
    // Close lets a child refuse, and such a child stays registered.
    std::vector<wxFrame*> copy = children_;
    for (wxFrame* child : copy) child->Close();
}
