#pragma once
// The loss calculator: a modal property sheet "Loss calculator" with one page for each formula
// of calcpages.h. Every page starts from its defaults when the sheet opens; its "Calculate"
// button reads the page, asks the page's questions, and shows the results only when the formula
// gives them. Nothing is stored when the sheet closes.
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "propagation/calcpages.h"

class wxRadioButton;
class wxTextCtrl;

// One page: the controls of a LossCalcPage.
class TLossCalcPanel : public wxPanel {
public:
    TLossCalcPanel(wxWindow* parent, LossCalcPage& page);
    // The page's texts into the controls, and back.
    void ShowTexts();
    void TakeTexts();
    // What the "Calculate" button does.
    void Calculate();

private:
    LossCalcPage& page_;
    std::vector<wxTextCtrl*> edits_;
    std::vector<wxRadioButton*> radios_;
};

class TCustomLossProp : public wxPropertySheetDialog {
public:
    explicit TCustomLossProp(wxWindow* parent);
    ~TCustomLossProp() override;

private:
    std::vector<std::unique_ptr<LossCalcPage>> pages_;
};

// CM_LOSSCALCULATOR: builds the sheet, runs it modally (through the modal runner) and destroys it.
void ShowLossCalculator(wxWindow* parent);
