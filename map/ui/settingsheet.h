#pragma once
// The frame of the display settings sheets (map parameters, object display): a notebook of pages
// with OK, Cancel, Apply and Help. Every page works on its own copy of what it edits and writes
// it back in Apply; a page that the user never opened neither checks nor applies.
//
// OK and Apply first ask every opened page, in page order, whether it can close (its validators
// and its own checks); at the first refusal that page is shown and nothing at all is applied.
// Only then does every opened page apply, in page order. Apply is enabled by a page's change and
// disabled again after a successful Apply; what an Apply wrote stays when the sheet is then
// cancelled. Leaving a page whose fields are refused is not allowed.
#include <functional>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

#include "platform/canvas.h"
#include "services/ui/zeldialog.h"

class TSettingsSheet;
class wxBitmapButton;
class wxButton;

class TSettingsPage : public wxPanel {
public:
    TSettingsPage(TSettingsSheet* sheet, int helpId);
    // The validators of the page's fields, then its own checks; false keeps the sheet open here.
    virtual bool CanClose();
    // Writes the page's copy back and asks the map view for the redraw its change needs.
    virtual void Apply() = 0;
    int HelpId() const { return helpId_; }
    // A change the user made: enables the sheet's Apply; the sample given, if any, is drawn again.
    void PageChanged(wxWindow* sample = nullptr);
    TSettingsSheet* Sheet() const { return sheet_; }
    bool WasShown() const { return shown_; }

private:
    friend class TSettingsSheet;
    TSettingsSheet* sheet_;
    int helpId_;
    bool shown_ = false;
};

class TSettingsSheet : public wxPropertySheetDialog {
public:
    // The caption is the product's main caption.
    explicit TSettingsSheet(wxWindow* parent);
    void AddPage(TSettingsPage* page, const wxString& title);
    // Adds the buttons and lays the sheet out; called once all pages are in.
    void Finish();

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TSettingsPage* Page(int index) const { return pages_.at(static_cast<size_t>(index)); }
    std::vector<wxString> PageTitles() const;
    // The width the row of tabs needs to show every title (at most most of the screen).
    int TabRowWidth() const;
    int CurrentPage() const;
    // Shows a page as a click on its tab does (refused when the current page cannot close).
    bool ShowPage(int index);
    // What OK and Apply do; false when a page refused (it is then shown) and nothing was applied.
    bool ApplyPages();
    bool ApplyEnabled() const;
    void EnableApply(bool enable);

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    std::vector<TSettingsPage*> pages_;
};

// The test hooks of the sheets, as the OK and Apply buttons: wxID_OK when the pages applied, 0
// when a page refused.
int PressSheetOk(TSettingsSheet& sheet);
int PressSheetApply(TSettingsSheet& sheet);

// A small window that shows a page's sample through a Canvas.
// The names of the pen styles in the order of their numbers, as the style choices list them.
wxArrayString LineStyleNames();

class TSampleWindow : public wxWindow {
public:
    using Painter = std::function<void(Canvas& canvas, const Rect& client)>;
    TSampleWindow(wxWindow* parent, wxSize size, Painter paint);

private:
    Painter paint_;
};

// Several colours edited at once ("Define colors"): one labelled swatch per colour, each
// opening the colour dialog on its colour. OK gives all of them back; Cancel none.
class TDefineColorsDialog : public ZELDialog {
public:
    TDefineColorsDialog(wxWindow* parent, const wxString& title, const std::vector<std::string>& labels,
                        std::vector<ColorRef>& colors);
    void LoadData() override;
    void StoreData() override;
    // As a click on swatch i that chose `color`.
    void SetColor(size_t index, ColorRef color);
    const std::vector<ColorRef>& Working() const { return work_; }
    std::vector<wxBitmapButton*> swatches;

private:
    void ShowSwatch(size_t index);
    std::vector<ColorRef>& target_;
    std::vector<ColorRef> work_;
};
// Runs the dialog; true (the colours replaced) on OK.
bool DefineColors(wxWindow* parent, const std::vector<std::string>& labels, std::vector<ColorRef>& colors);
