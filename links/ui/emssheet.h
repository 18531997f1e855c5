#pragma once
// The sheet "Electromagnetic coexistence": a page of transmitters and a page of receivers, each
// with the stations available and the stations selected; ">" and "<" move the highlighted ones.
#include <vector>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "links/ems.h"

class wxListBox;

class TPage_basic : public wxPanel {
public:
    enum PageType : int { kReceivers = 1, kTransmitters = 2 };
    // Control ids of the receivers page; the transmitters page has its own (Ids()).
    struct ControlIds {
        int availableFrame, selectedFrame, available, selected, forward, back, add, unused;
    };
    static const ControlIds& Ids(PageType type);

    TPage_basic(wxWindow* parent, PageType type, const std::vector<TRx_info>& pool);
    const std::vector<int>& Available() const { return available_; }
    const std::vector<int>& Selected() const { return selected_; }
    wxListBox* AvailableBox() const { return availableBox_; }
    wxListBox* SelectedBox() const { return selectedBox_; }

    // ">" and "<": the highlighted entries of one box to the end of the other list.
    void MoveToSelected();
    void MoveToAvailable();
    // "Add...": the project file dialog; nothing is added.
    void AddFromProject();

private:
    void Refill();
    static std::vector<int> Highlighted(wxListBox* box);

    const std::vector<TRx_info>& pool_;
    std::vector<int> available_;
    std::vector<int> selected_;
    wxListBox* availableBox_ = nullptr;
    wxListBox* selectedBox_ = nullptr;
};

class TFIPage1 : public TPage_basic {
public:
    TFIPage1(wxWindow* parent, const std::vector<TRx_info>& pool) : TPage_basic(parent, kReceivers, pool) {}
};

class TFIPage2 : public TPage_basic {
public:
    TFIPage2(wxWindow* parent, const std::vector<TRx_info>& pool) : TPage_basic(parent, kTransmitters, pool) {}
};

class TEmsProperty : public wxPropertySheetDialog {
public:
    TEmsProperty(wxWindow* parent, const std::vector<TRx_info>& pool);
    TFIPage2* TransmittersPage() const { return transmitters_; }
    TFIPage1* ReceiversPage() const { return receivers_; }

private:
    TFIPage2* transmitters_ = nullptr;
    TFIPage1* receivers_ = nullptr;
};

// Runs the sheet modally over the pool; after OK the receivers and transmitters selected (pool
// indexes in the order of the Selected lists). False when cancelled.
bool RunEmsSheet(wxWindow* parent, const std::vector<TRx_info>& pool, std::vector<int>& receivers,
                 std::vector<int>& transmitters);
