#pragma once
// The map view: the client of the main frame in which the planner works.
#include <functional>

#include <wx/window.h>

class TMapWindow : public wxWindow {
public:
    explicit TMapWindow(wxWindow* parent);

    bool IsBlank() const { return blank_; }
    void SetBlank(bool blank);
    // Called (once, after the paint) the first time the blank view is painted.
    void SetFirstPaintAction(std::function<void()> action) { firstPaint_ = std::move(action); }

private:
    void OnPaint(wxPaintEvent& event);
    bool blank_ = true;
    std::function<void()> firstPaint_;
};
