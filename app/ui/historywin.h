#pragma once
// The history window "View History": one row per record of the project's log of created files,
// with its file, network, time and whether the file still matches the project. At most one is
// open; the command focuses it. Its rows show the log as it was when the window opened.
#include <vector>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "app/history.h"

enum HistoryWindowId : int { kHistoryListId = 777 };

// The rows live here and the list asks for the ones it shows: thousands of records open at once.
class TLogListView : public wxListCtrl {
public:
    explicit TLogListView(wxWindow* parent);
    // One row per record of the open project's log, each checked.
    void FillList();
    const std::vector<HistoryRow>& Rows() const { return rows_; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    wxImageList images_;
    std::vector<HistoryRow> rows_;
};

class TLogView : public wxFrame {
public:
    explicit TLogView(wxWindow* parent);
    ~TLogView() override;
    // The deletion of a frame only begins here: the window is forgotten at once, so that nothing
    // reaches it between now and its end (a project closing destroys it just before its networks).
    bool Destroy() override;

    TLogListView* List() const { return list_; }
    // The open history window, or null.
    static TLogView* Instance();

private:
    TLogListView* list_ = nullptr;
    static TLogView* instance_;
};

// Command "History": focuses the open window, or opens one on the parent (the map view).
void OpenHistoryWindow(wxWindow* parent);
