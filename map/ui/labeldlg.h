#pragma once
// The "Label Attributes" dialog and the label font dialog. The label dialog edits a working copy;
// "Apply" and OK copy every field but the reserved number and the visible flag into the
// caller's attributes, Cancel copies nothing (an earlier Apply stays).
#include <array>
#include <string>

#include "map/maplabel.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxSpinCtrl;
class wxTextCtrl;
class wxToggleButton;

class TZelLabelDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 281,
        kTextEdit = 101,
        kShapeList = 102,
        kTransparentCheck = 103,
        kBkColorButton = 104,
        kFrameCheck = 105,
        kAttachmentCheck = 106,
        kColorButton = 107,
        kWidthEdit = 108,
        kLengthEdit = 109,
        kFontButton = 111,
        kApplyButton = 112,
        kFirstPositionButton = 114,  // 114..121, a 3 x 3 grid without its centre
        kAngleEdit = 122,
    };
    static constexpr size_t kMaxTextChars = 255;
    // The button of each position 0..7.
    static constexpr std::array<int, 8> kPositionButtons = {116, 118, 121, 120, 119, 117, 114, 115};

    TZelLabelDialog(wxWindow* parent, TLabelAttributes& label);

    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void Apply();
    const TLabelAttributes& Working() const { return work_; }
    bool Changed() const { return changed_; }
    // The position of the pressed button, -1 when none is pressed.
    int CheckedPosition() const;
    void CheckPosition(int position);

    wxTextCtrl* text = nullptr;
    wxListBox* shapes = nullptr;
    wxCheckBox* transparent = nullptr;
    wxCheckBox* frame = nullptr;
    wxCheckBox* attachment = nullptr;
    wxTextCtrl* width = nullptr;
    wxTextCtrl* length = nullptr;
    wxTextCtrl* angle = nullptr;
    std::array<wxToggleButton*, 8> positions{};  // by position
    wxButton* font = nullptr;
    wxButton* bkColor = nullptr;
    wxButton* color = nullptr;
    wxButton* apply = nullptr;

private:
    void ReadControls();
    void MarkChanged();
    void ChooseFont();

    TLabelAttributes& target_;
    TLabelAttributes work_;
    bool changed_ = false;
    std::string text_, width_, length_, angle_;
};

// Runs the dialog on the attributes; returns kIdOk whatever the outcome.
int EditLabelAttributes(wxWindow* parent, TLabelAttributes& label);

// The label font: face, size in points (4 to 20, or to a smaller maximum), style and the text
// colour.
class TLabelFontDialog : public ZELDialog {
public:
    static constexpr int kMinPoints = 4;
    static constexpr int kMaxPoints = 20;
    TLabelFontDialog(wxWindow* parent, const LogFont& font, ColorRef textColor, int screenDpiY,
                     int maxPoints = kMaxPoints);

    void LoadData() override;
    void StoreData() override;  // into Font() and TextColor()
    const LogFont& Font() const { return font_; }
    ColorRef TextColor() const { return color_; }

    wxChoice* faces = nullptr;
    wxSpinCtrl* points = nullptr;
    wxCheckBox* bold = nullptr;
    wxCheckBox* italic = nullptr;
    wxCheckBox* underline = nullptr;
    wxCheckBox* strikeout = nullptr;
    wxButton* colorButton = nullptr;

private:
    LogFont font_;
    ColorRef color_;
    int dpi_;
    int maxPoints_;
};

// Points of a stored font height at the screen's resolution, and back (-MulDiv(p, dpi, 72)).
int LogFontPoints(int storedHeight, int screenDpiY);
int LogFontHeightOfPoints(int points, int screenDpiY);
