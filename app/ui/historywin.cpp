/*
 * Shows the project log as a virtual list inside a floating frame. The list copies its rows when
 * it is built and then answers the control's requests for text and pictures from that copy.
 * OpenHistoryWindow raises the frame the static pointer names, or makes a new one. The constructor
 * sets that pointer; Destroy and the destructor clear it.
 */
#include "app/ui/historywin.h"

#include "app/ui/glyphs.h"
#include "model/zellog.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

namespace {
constexpr int kGlyphSize = 20;
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }
}  // namespace

TLogListView::TLogListView(wxWindow* parent)
    : wxListCtrl(parent, kHistoryListId, wxPoint(0, 0), wxSize(0, 0), wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL),
      images_(kGlyphSize, kGlyphSize, true, 4) {
    // Added in enum order, because OnGetItemImage returns a row's image number as an index into
    // this list: kHistoryTrace is 2 and must be the third picture.
    for (int image : {kHistoryCoverage, kHistoryLineOfSight, kHistoryTrace, kHistoryRegion})
        images_.Add(HistoryGlyph(image, kGlyphSize));
    // SetImageList leaves ownership with the member; AssignImageList would make the control delete
    // it too.
    SetImageList(&images_, wxIMAGE_LIST_SMALL);
    AppendColumn(Tr("Record Title"), wxLIST_FORMAT_LEFT, 200);
    AppendColumn(Tr("Network name"), wxLIST_FORMAT_LEFT, 100);
    AppendColumn(Tr("Time"), wxLIST_FORMAT_LEFT, 100);
    AppendColumn(Tr("Status"), wxLIST_FORMAT_LEFT, 100);
    FillList();
}

void TLogListView::FillList() {
    rows_ = gProjectLog ? BuildHistoryRows(*gProjectLog) : std::vector<HistoryRow>();
    // A virtual list stores no items, so the count must follow rows_ each time it is replaced.
    SetItemCount(static_cast<long>(rows_.size()));
    Refresh();
}

wxString TLogListView::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<size_t>(item) >= rows_.size()) return wxString();
    const HistoryRow& row = rows_[static_cast<size_t>(item)];
    switch (column) {
        case 0: return Utf8(row.title);
        case 1: return Utf8(row.network);
        case 2: return Utf8(row.time);
        case 3: return Utf8(row.status);
        default: return wxString();
    }
}

int TLogListView::OnGetItemImage(long item) const {
    if (item < 0 || static_cast<size_t>(item) >= rows_.size()) return -1;
    return rows_[static_cast<size_t>(item)].image;
}

// ---------------------------------------------------------------------------------------------
TLogView* TLogView::instance_ = nullptr;

TLogView::TLogView(wxWindow* parent) {
    wxWindow* owner = ShellFrame() ? ShellFrame() : (parent ? wxGetTopLevelParent(parent) : nullptr);
    long style = wxDEFAULT_FRAME_STYLE;
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    Create(owner, wxID_ANY, Tr("View History"), wxDefaultPosition, wxSize(540, 320), style);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    instance_ = this;
    list_ = new TLogListView(this);  // the frame's only child fills it
    if (Shell() && ShellFrame()) Move(Shell()->NextCascadePosition());
}

TLogView::~TLogView() {
    // Deletion is deferred, so a newer window may have taken the pointer since Destroy cleared it.
    // The comparison keeps this late destructor from forgetting that one.
    if (instance_ == this) instance_ = nullptr;
}

bool TLogView::Destroy() {
    if (instance_ == this) instance_ = nullptr;
    return wxFrame::Destroy();
}

TLogView* TLogView::Instance() { return instance_ && !instance_->IsBeingDeleted() ? instance_ : nullptr; }

void OpenHistoryWindow(wxWindow* parent) {
    if (TLogView* open = TLogView::Instance()) {
        open->Raise();
        open->SetFocus();
        return;
    }
    auto* window = new TLogView(parent);
    if (Shell() && ShellFrame()) Shell()->AddChildFrame(window);
    window->Show();
}
