#pragma once
// The result colour and level pages of the object-display sheet: the colours of line of sight
// ("LOS"), of the signal, C/I and ERP bands with their six level thresholds ("Signal", "C/I",
// "ERP"), of link balance ("Balance"), of the 21 service groups ("Service") and of the handoff
// zones ("Handoff"). "Define colors" edits a page's colours (the service page's three groups of
// seven each on its own). The map palette holds these colours: a colour change asks for the
// palette to be rebuilt (level 0), a change of levels only for the results to be drawn again
// (level 3); the Balance, Service and Handoff pages always ask for the palette.
#include <array>
#include <string>
#include <vector>

#include "map/ui/settingsheet.h"

class wxStaticText;
class wxTextCtrl;

// The colour samples of a page and what its "Define colors" buttons edit.
class TColorTablePage : public TSettingsPage {
public:
    // As "Define colors" of a group: true when the dialog closed with OK.
    bool DefineGroup(int group);
    const std::vector<ColorRef>& Colors() const { return colors_; }
    bool ColorsChanged() const { return colorsChanged_; }
    std::vector<TSampleWindow*> samples;

protected:
    // labels: one per colour (untranslated), groups: how many "Define colors" buttons share the
    // colours in equal parts.
    TColorTablePage(TSettingsSheet* sheet, int helpId, std::vector<ColorRef> colors, std::vector<std::string> labels,
                    int groups);
    // A sample of colour i (every sample has the size of the first).
    TSampleWindow* MakeSample(size_t index);
    std::vector<ColorRef> colors_;
    std::vector<std::string> labels_;
    int groups_;
    bool colorsChanged_ = false;
};

class TLOSPage : public TColorTablePage {
public:
    enum : int { kHelpId = 302 };
    TLOSPage(TSettingsSheet* sheet, std::array<ColorRef, 2>& table);
    void Apply() override;

private:
    std::array<ColorRef, 2>& table_;
};

class TLevelsPage : public TColorTablePage {
public:
    enum : int { kHelpId = 301 };
    // title: "Signal", "C/I" or "ERP" (the heading follows it).
    TLevelsPage(TSettingsSheet* sheet, const std::string& title, std::array<int32_t, 6>& levels,
                std::array<ColorRef, 7>& colors);
    // The validators, then the order of the levels ("Levels: Invalid order").
    bool CanClose() override;
    void Apply() override;
    std::array<wxTextCtrl*, 6> levels{};
    wxStaticText* heading = nullptr;

private:
    std::array<int32_t, 6>& levels_;
    std::array<ColorRef, 7>& table_;
};

class TBalancePage : public TColorTablePage {
public:
    enum : int { kHelpId = 304 };
    TBalancePage(TSettingsSheet* sheet, std::array<ColorRef, 4>& table);
    void Apply() override;

private:
    std::array<ColorRef, 4>& table_;
};

class TServicePage : public TColorTablePage {
public:
    enum : int { kHelpId = 305 };
    TServicePage(TSettingsSheet* sheet, std::array<ColorRef, 21>& table);
    void Apply() override;

private:
    std::array<ColorRef, 21>& table_;
};

class THandoffPage : public TColorTablePage {
public:
    enum : int { kHelpId = 303 };
    THandoffPage(TSettingsSheet* sheet, std::array<ColorRef, 5>& table);
    void Apply() override;

private:
    std::array<ColorRef, 5>& table_;
};
