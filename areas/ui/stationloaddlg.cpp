/*
 * Asks for the data of a region's station load calculation in a sheet of one or two pages, runs
 * the calculation and shows its report. ShowStationLoad leads the way: it presets the site count
 * and origin, opens the sheet, stores the edit boxes on OK, then runs TSectorLoad over the same
 * parameters. The parameters live in one static object for the whole program, so the next call
 * starts with the values entered last. The second page exists only while the density is defined by
 * laws, and the code that uses it tests for that.
 */
#include "areas/ui/stationloaddlg.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

#include "map/coords.h"
#include "model/network.h"
#include "model/records.h"
#include "model/sites.h"
#include "platform/clocale.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "propagation/losscalc.h"
#include "services/texts.h"
#include "services/ui/reporthost.h"
#include "services/ui/runwindow.h"
#include "services/ui/uitext.h"
#include "services/ui/zeldialog.h"

namespace {
// What a group box's frame takes beside its caption.
constexpr int kCaptionMargins = 24;

// Holds the one set of parameters. It is empty until ChannelParams is first called and again after
// a reset, which is how the need for first-run values is known.
std::optional<ChannelCalcParams>& Stored() {
    static std::optional<ChannelCalcParams> params;
    return params;
}

wxString Utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// The numbers of the edit boxes as C's conversions read them (whatever the user's locale): the
// leading number, 0 for a text that starts with none.
int32_t IntOf(const wxTextCtrl* edit) {
    int32_t v = 0;
    ScanLeadingInt(edit->GetValue().utf8_string(), v);
    return v;
}
// The scan's result is tested so that a text with no leading number gives 0 and not whatever the
// scan left in v.
float FloatOf(const wxTextCtrl* edit) {
    double v = 0;
    if (!ScanLeadingDouble(edit->GetValue().utf8_string(), v)) v = 0;
    return static_cast<float>(v);
}
// Writes with C's decimal point for as long as the scope lasts, so that FloatOf can read the text
// back: 0.025 is shown as "0.025" even where the user's locale has a comma.
std::string Format(const char* format, double v) {
    ScopedCNumbers c;
    return StrPrintf(format, v);
}

// An edit box holding at most limit - 1 characters (the limits count the terminating NUL).
wxTextCtrl* Edit(wxWindow* parent, int id, const std::string& text, int limit, int width = 90) {
    auto* e = new wxTextCtrl(parent, id, Utf8(text), wxDefaultPosition, wxSize(width, -1));
    // A limit of 8 thus lets the user type 7 characters, and a limit of 4 only 3.
    e->SetMaxLength(static_cast<unsigned long>(limit - 1));
    return e;
}

// Adds two cells, label and control, so the grid must have two columns. Callers mark the label
// with N_ and it is translated here.
void Row(wxWindow* parent, wxSizer* grid, const char* label, wxWindow* control) {
    grid->Add(new wxStaticText(parent, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    grid->Add(control, 0, wxEXPAND);
}

// A group box at least as wide as its caption: the toolkit cuts a caption longer than what the
// box holds, as "Subscribers distribution density is defined by" over its two choices was.
void KeepCaptionWhole(wxStaticBoxSizer* group) {
    // Call it once the group has its contents and before the page is fitted, since it compares the
    // caption with the width the contents need. A caption of 300 pixels at normal scale asks for
    // 300 + 24 = 324; a group that is already 400 wide stays at 400.
    wxStaticBox* box = group->GetStaticBox();
    const int caption = box->GetTextExtent(box->GetLabel()).x + box->FromDIP(kCaptionMargins);
    group->SetMinSize(wxSize(std::max(group->GetMinSize().x, caption), -1));
}

// The row number stands for the law here and in TPage2::Store, which needs the laws to count up
// from 0 without gaps. A law outside the range leaves the list with no choice.
void FillLaws(wxChoice* choice, int law) {
    for (int k = kLawUniform; k <= kLawRayleigh; ++k) choice->Append(Tr(LawName(k)));
    choice->SetSelection(law >= kLawUniform && law <= kLawRayleigh ? law : wxNOT_FOUND);
}
}  // namespace

// Builds the first-run values on the first call and returns the stored object itself, so changes
// made through the reference last. The reference must not be used after ResetChannelParams.
ChannelCalcParams& ChannelParams() {
    if (!Stored()) Stored() = FirstRunChannelParams();
    return *Stored();
}

// Only empties the store; the next ChannelParams call fills it again.
void ResetChannelParams() { Stored().reset(); }

// ---------------------------------------------------------------------------------------------
TPage1::TPage1(TNChannelProperty& sheet, wxWindow* book, const BSInfo& info, const ChannelCalcParams& p)
    : wxPanel(book, kResourceId), info_(info) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // The edit boxes and lists are filled straight from p here, not through validators; Store is
    // the way back.
    subscribers = Edit(this, kSubscribers, StrPrintf("%d", p.subscribers), 8);
    load = Edit(this, kLoad, Format("%.3f", p.loadPerSubscriber_Erl), 6);
    bsNumber = Edit(this, kBsNumber, StrPrintf("%d", p.bsNumber), 4);
    probability = Edit(this, kProbability, Format("%.2f", p.probability), 6);
    Row(this, grid, N_("Subscribers Number"), subscribers);
    Row(this, grid, N_("Load Per One Abonent, Erl"), load);
    Row(this, grid, N_("BS Number"), bsNumber);
    Row(this, grid, N_("Connection Probability"), probability);
    top->Add(grid, 0, wxALL, 8);

    auto* site = new wxStaticBoxSizer(wxVERTICAL, this, Tr("BS Geo Coordinates"));
    wxWindow* box = site->GetStaticBox();
    bs = new wxChoice(box, kBs);
    // The names are added in the order of the region's site list, so a row number is also the
    // index into the points and known flags.
    for (const std::string& name : info_.names) bs->Append(Utf8(name));
    auto* coords = new wxFlexGridSizer(2, 4, 8);
    longitude = Edit(box, kLongitude, "", 20, 140);
    latitude = Edit(box, kLatitude, "", 20, 140);
    Row(box, coords, N_("Longitude (x)"), longitude);
    Row(box, coords, N_("Latitude (y)"), latitude);
    copy = new wxButton(box, kCopy, Tr("CR"));
    site->Add(bs, 0, wxEXPAND | wxALL, 4);
    site->Add(coords, 0, wxALL, 4);
    site->Add(copy, 0, wxALL, 4);
    top->Add(site, 0, wxEXPAND | wxALL, 8);

    auto* density = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Subscribers distribution density is defined by"));
    // wxRB_GROUP starts a new group and the next button without it joins in, so the density and
    // the connection choices each keep one button set.
    laws = new wxRadioButton(density->GetStaticBox(), kLaws, Tr("Low"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    terrain = new wxRadioButton(density->GetStaticBox(), kTerrain, Tr("Terrain Type"));
    density->Add(laws, 0, wxALL, 4);
    density->Add(terrain, 0, wxALL, 4);
    top->Add(density, 0, wxEXPAND | wxALL, 8);
    auto* algorithm = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Connection Algorithm"));
    maxRx = new wxRadioButton(algorithm->GetStaticBox(), kMaxRx, Tr("Max Rx"), wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
    random = new wxRadioButton(algorithm->GetStaticBox(), kRandom, Tr("Random"));
    algorithm->Add(maxRx, 0, wxALL, 4);
    algorithm->Add(random, 0, wxALL, 4);
    top->Add(algorithm, 0, wxEXPAND | wxALL, 8);
    auto* modelRow = new wxBoxSizer(wxHORIZONTAL);
    model = new wxChoice(this, kModel);
    // The models' names are the same in both builds.
    model->Append(Utf8(TrafficModelName(kModelEngset)));
    model->Append(Utf8(TrafficModelName(kModelErlangB)));
    modelRow->Add(new wxStaticText(this, wxID_ANY, Tr("Traffic Model")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    modelRow->Add(model);
    top->Add(modelRow, 0, wxALL, 8);
    for (wxStaticBoxSizer* group : {site, density, algorithm}) KeepCaptionWhole(group);
    SetSizerAndFit(top);

    (p.densitySource == kDensityLaws ? laws : terrain)->SetValue(true);
    (p.allocation == kAllocateRandom ? random : maxRx)->SetValue(true);
    // The numbers follow the order of the two Append calls above: Engset is row 0 and Erlang B row
    // 1. An unknown model shows no choice, and Store then takes it as Engset.
    model->SetSelection(p.trafficModel == kModelErlangB ? 1 : (p.trafficModel == kModelEngset ? 0 : wxNOT_FOUND));
    // A site index the region's list no longer has shows its first site.
    const int count = static_cast<int>(info_.names.size());
    // With three sites a stored index of 2 is kept, while 5 becomes 0. An empty region gets no
    // selection.
    bs->SetSelection(count == 0 ? wxNOT_FOUND : (p.bsIndex >= 0 && p.bsIndex < count ? p.bsIndex : 0));
    // Setting the selection in code sends no event, so the coordinates of the first shown site are
    // filled in by this call.
    ShowSite();

    bs->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSite(); });
    // Both handlers refer to the sheet, which is the parent of the book holding this page and so
    // lives longer than the page.
    for (wxRadioButton* r : {laws, terrain})
        r->Bind(wxEVT_RADIOBUTTON, [&sheet](wxCommandEvent&) { sheet.DensityChanged(); });
    copy->Bind(wxEVT_BUTTON, [&sheet](wxCommandEvent&) { sheet.CopyOrigin(); });
}

// Empties both coordinates when no row is chosen or the site is not in the network, so that its
// placeholder point is not shown as a place. ChangeValue is used because it sets the text without
// sending a text event.
void TPage1::ShowSite() {
    const int i = bs->GetSelection();
    if (i < 0 || static_cast<size_t>(i) >= info_.points.size() || !info_.known[static_cast<size_t>(i)]) {
        longitude->ChangeValue("");
        latitude->ChangeValue("");
        return;
    }
    const GeoPoint g = MapPointToGeo(info_.points[static_cast<size_t>(i)]);
    longitude->ChangeValue(Utf8(FormatLongitude(g)));
    latitude->ChangeValue(Utf8(FormatLatitude(g)));
}

// The coordinate boxes are not read: they only show the site and serve as the source for
// CopyOrigin.
void TPage1::Store(ChannelCalcParams& p) const {
    p.subscribers = IntOf(subscribers);
    p.loadPerSubscriber_Erl = FloatOf(load);
    p.bsNumber = IntOf(bsNumber);
    // With no row chosen the selection is -1, which is stored as 0, so the index is never
    // negative.
    p.bsIndex = std::max(bs->GetSelection(), 0);
    p.probability = FloatOf(probability);
    p.densitySource = laws->GetValue() ? kDensityLaws : kDensityTerrain;
    p.allocation = maxRx->GetValue() ? kAllocateMaxSignal : kAllocateRandom;
    // Anything but row 1 counts as Engset, also when no row is chosen.
    p.trafficModel = model->GetSelection() == 1 ? kModelErlangB : kModelEngset;
}

// ---------------------------------------------------------------------------------------------
TPage2::TPage2(wxWindow* book, const ChannelCalcParams& p) : wxPanel(book, kResourceId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lawsRow = new wxFlexGridSizer(2, 4, 8);
    lawX = new wxChoice(this, kLawX);
    lawY = new wxChoice(this, kLawY);
    FillLaws(lawX, p.lawX);
    FillLaws(lawY, p.lawY);
    Row(this, lawsRow, "f(x)", lawX);
    Row(this, lawsRow, "f(y)", lawY);
    top->Add(lawsRow, 0, wxALL, 8);

    auto* params = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Subcribers distribution parameters "));
    wxWindow* box = params->GetStaticBox();
    auto* origin = new wxStaticBoxSizer(wxVERTICAL, box, Tr("Origin"));
    auto* originGrid = new wxFlexGridSizer(2, 4, 8);
    // The origin is a map point shown as geographic text, and Store parses that text back into a
    // map point, so it is no more exact than the text.
    const GeoPoint g = MapPointToGeo(p.origin);
    originLongitude = Edit(origin->GetStaticBox(), kOriginLongitude, FormatLongitude(g), 20, 140);
    originLatitude = Edit(origin->GetStaticBox(), kOriginLatitude, FormatLatitude(g), 20, 140);
    Row(origin->GetStaticBox(), originGrid, N_("Longitude (x)"), originLongitude);
    Row(origin->GetStaticBox(), originGrid, N_("Latitude (y)"), originLatitude);
    origin->Add(originGrid, 0, wxALL, 4);
    params->Add(origin, 0, wxEXPAND | wxALL, 4);

    // The grid has three columns; the spacer below fills the first cell of the second row, so that
    // "for f(y)" stands under "for f(x)".
    auto* sigma = new wxFlexGridSizer(3, 4, 8);
    sigmaX = Edit(box, kSigmaX, Format("%.1f", p.sigmaX_km), 8, 70);
    sigmaY = Edit(box, kSigmaY, Format("%.1f", p.sigmaY_km), 8, 70);
    sigma->Add(new wxStaticText(box, wxID_ANY, Tr("RSM [km]")), 0, wxALIGN_CENTER_VERTICAL);
    sigma->Add(new wxStaticText(box, wxID_ANY, Tr("for f(x)")), 0, wxALIGN_CENTER_VERTICAL);
    sigma->Add(sigmaX);
    sigma->AddSpacer(1);
    sigma->Add(new wxStaticText(box, wxID_ANY, Tr("for f(y)")), 0, wxALIGN_CENTER_VERTICAL);
    sigma->Add(sigmaY);
    params->Add(sigma, 0, wxALL, 4);

    auto* rotationRow = new wxBoxSizer(wxHORIZONTAL);
    rotation = Edit(box, kRotation, StrPrintf("%d", p.rotation_deg), 4, 60);
    rotationRow->Add(new wxStaticText(box, wxID_ANY, Tr("X-Axis Rotation Angle")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     6);
    rotationRow->Add(rotation);
    params->Add(rotationRow, 0, wxALL, 4);

    auto* cut = new wxStaticBoxSizer(wxHORIZONTAL, box, Tr("Truncation of f(x) and f(y), [km]"));
    // The order x+, x-, y+, y- has to be the same in the names, in the values and in Store. The
    // control ids count up from kXPlus, so those four must follow one another too.
    const char* const names[] = {"x+", "x-", "y+", "y-"};
    const float values[] = {p.xPlus_km, p.xMinus_km, p.yPlus_km, p.yMinus_km};
    for (int k = 0; k < 4; ++k) {
        truncation[k] = Edit(cut->GetStaticBox(), kXPlus + k, Format("%.1f", values[k]), 8, 70);
        cut->Add(new wxStaticText(cut->GetStaticBox(), wxID_ANY, names[k]), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        cut->Add(truncation[k], 0, wxALL, 2);
    }
    params->Add(cut, 0, wxEXPAND | wxALL, 4);
    top->Add(params, 0, wxEXPAND | wxALL, 8);
    for (wxStaticBoxSizer* group : {params, origin, cut}) KeepCaptionWhole(group);
    SetSizerAndFit(top);
}

void TPage2::Store(ChannelCalcParams& p) const {
    // A list without a choice gives -1, which is stored as law 0.
    p.lawX = std::max(lawX->GetSelection(), 0);
    p.lawY = std::max(lawY->GetSelection(), 0);
    p.origin = ParseMapPoint(originLongitude->GetValue().utf8_string(), originLatitude->GetValue().utf8_string());
    p.sigmaX_km = FloatOf(sigmaX);
    p.sigmaY_km = FloatOf(sigmaY);
    p.rotation_deg = IntOf(rotation);
    p.xPlus_km = FloatOf(truncation[0]);
    p.xMinus_km = FloatOf(truncation[1]);
    p.yPlus_km = FloatOf(truncation[2]);
    p.yMinus_km = FloatOf(truncation[3]);
}

// ---------------------------------------------------------------------------------------------
TNChannelProperty::TNChannelProperty(wxWindow* parent, const BSInfo& info, const ChannelCalcParams& params)
    : start_(params) {
    Create(parent, wxID_ANY, Tr("Initial data for the calculations of number of frequencies"));
    CreateButtons(wxOK | wxCANCEL);
    LabelStandardButtons(*this);
    page1 = new TPage1(*this, GetBookCtrl(), info, params);
    GetBookCtrl()->AddPage(page1, Tr("Parameters"));
    if (params.densitySource == kDensityLaws) {
        page2 = new TPage2(GetBookCtrl(), params);
        GetBookCtrl()->AddPage(page2, Tr("Law"));
    }
    LayoutDialog();
}

// Called when a density button is chosen, and makes the pages match it. The "Law" page is built
// anew each time from the values the sheet opened with, so what was typed there is gone after
// switching to terrain and back.
void TNChannelProperty::DensityChanged() {
    if (page2) {
        // "Parameters" is added first, so the "Law" page is page 1. DeletePage destroys the
        // window, and page2 must be cleared with it because the other methods test it.
        GetBookCtrl()->DeletePage(1);
        page2 = nullptr;
    }
    if (page1->laws->GetValue()) {
        page2 = new TPage2(GetBookCtrl(), start_);
        GetBookCtrl()->AddPage(page2, Tr("Law"));
    }
    // A sheet opened without the "Law" page grows when the page comes, so that nothing of it is cut.
    InvalidateBestSize();
    const wxSize best = GetBestSize(), now = GetSize();
    // The sheet only grows, each side for itself: best 500 by 600 against a present 550 by 450
    // gives 550 by 600.
    if (best.x > now.x || best.y > now.y) SetSize(std::max(best.x, now.x), std::max(best.y, now.y));
    Layout();
}

// Takes the chosen site's coordinates from the first page as the origin on the second, as text and
// without parsing. Without the "Law" page there is nowhere to put them and nothing happens.
void TNChannelProperty::CopyOrigin() {
    if (!page1->laws->GetValue() || !page2) return;
    page2->originLongitude->ChangeValue(page1->longitude->GetValue());
    page2->originLatitude->ChangeValue(page1->latitude->GetValue());
    page2->Refresh();
}

// The first page must be stored first, because it sets densitySource, which decides whether the
// second page is read. With terrain chosen the earlier laws, origin and limits stay as they are in
// params.
void TNChannelProperty::StoreData(ChannelCalcParams& params) const {
    page1->Store(params);
    if (params.densitySource == kDensityLaws && page2) page2->Store(params);
}

// ---------------------------------------------------------------------------------------------
void ShowStationLoad(wxWindow* view, TStuff* region, Point mapPoint) {
    // The type is tested before Data() is cast, since the cast itself checks nothing.
    if (!region || region->GetTypeCode() != kRegionType || !gCurrentNetwork) return;
    const auto* data = static_cast<const RegionData*>(region->Data());
    if (!data) return;
    ChannelCalcParams& params = ChannelParams();
    // These two are set anew at each call, from the region and the clicked point; the other values
    // carry over from the last time. They go into the stored parameters before the sheet opens, so
    // a cancel does not take them back.
    params.bsNumber = static_cast<int32_t>(data->siteIds.size());
    params.origin = mapPoint;
    BSInfo info;
    // A site missing from the network still gets an entry, with an empty name and known set to
    // false. This keeps the three lists equally long and in step with siteIds, so the row chosen
    // in the sheet is the position in the region's list.
    for (int32_t id : data->siteIds) {
        const TSite* site = gCurrentNetwork->FindSite(id);
        info.names.push_back(site ? site->GetName() : std::string());
        info.points.push_back(site ? site->GetData().mapPosition : Point{});
        info.known.push_back(site != nullptr);
    }
    {
        // The block ends the sheet's life before the run begins. On cancel the edit boxes are not
        // stored and no calculation is made.
        TNChannelProperty sheet(view, info, params);
        if (RunModal(sheet) != wxID_OK) return;
        sheet.StoreData(params);
    }
    std::unique_ptr<ZelReport> report;
    // The report and not the returned true tells whether the calculation succeeded: when Compute
    // fails it stays null and no report window is opened. The lambda refers to locals of this
    // function, so it relies on the run being over when RunWithWindow returns.
    RunWithWindow(view, [&](Run& run) {
        TSectorLoad load(*data, params, *gCurrentNetwork, run);
        if (load.Compute()) report = load.MakeReport();
        return true;
    });
    if (!report) return;
    WindowReportHost host(view);
    host.ShowReport(std::move(report), true, 1.5f);
}
