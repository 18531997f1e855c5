/*
 * Builds and runs the tabbed property sheets for relay, cellular and CDMA sites: the first page
 * edits the site record, the following ones a station each. A page works on its own copy of the
 * model record and writes it back in Apply, which the sheet calls on OK for the pages that were
 * shown. Adding or deleting stations and changing the number of cells act on the model at once.
 * EditSite wraps the run: it creates a site when none is given, removes it again on Cancel,
 * repeats the azimuth spread after OK and requests the map redraw once the sheet is gone. The
 * registration functions at the end connect these sheets to the map services and a command.
 */
#include "model/ui/sitesheets.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/ui/cdmaparamdlg.h"
#include "equipment/waveguide.h"
#include "map/maplabel.h"
#include "map/ui/icondlg.h"
#include "map/ui/labeldlg.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/ui/connectdlg.h"
#include "model/ui/sitepickers.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "platform/ui/wxprompts.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/help.h"
#include "services/ui/namevalidator.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

namespace {
constexpr size_t kMaxNameChars = 127;  // a text limit of 128 counts the terminating NUL
constexpr long kNumberChars = 127;
constexpr long kDiversityChars = 19;

// The control ids of a station page; 0 where the kind has no such control.
struct StationIds {
    // The window id of the page itself, which the sheet's Help button passes on as the help
    // context.
    int page;
    // The three tables below fill these members by position, so a new member needs a value at the
    // same place in each table.
    int name, id, antenna, height, downtilt, azimuth, polarization, vertical, horizontal, spaceDiversity,
        frequencyDiversity, transceiver, power, threshold, channel, group, channelsPerBw, txWaveguide, txLength,
        txOther, rxWaveguide, rxLength, rxOther, cdmaParameters;
};
// Relay pages have a name, diversity fields and a channel list but no frequency group. Cell pages
// have the group instead, and CDMA pages add the channels per bandwidth and the parameters button.
constexpr StationIds kRelayStationIds = {223, 118, 119, 101, 102, 103, 104, 0,   106, 107, 120, 121, 108,
                                         109, 111, 110, 0,   0,   112, 113, 114, 115, 116, 117, 0};
constexpr StationIds kCellIds = {221, 0,   0, 101, 102, 103, 104, 0,   106, 107, 0,   0, 108,
                                 109, 111, 0, 110, 0,   112, 113, 114, 115, 116, 117, 0};
constexpr StationIds kCdmaCellIds = {297,  0,    0, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 0,    0,   2108,
                                     2109, 2110, 0, 2118, 2111, 2112, 2113, 2114, 2115, 2116, 2117, 2119};

// The control ids of a site page.
struct SiteIds {
    int page;
    // The list member serves two purposes: on a relay page it is the list of stations, on the
    // cellular and CDMA pages the list of cell counts. The last three ids belong to the relay
    // page's buttons and are 0 elsewhere.
    int name, id, longitude, latitude, list, label, preview, icon, labelAttributes, newStation, deleteStation,
        connections;
};
constexpr SiteIds kRelaySiteIds = {222, 101, 109, 102, 103, 104, 108, 105, 106, 107, 110, 111, 112};
constexpr SiteIds kCellSiteIds = {220, 101, 0, 102, 103, 104, 108, 105, 106, 107, 0, 0, 0};
constexpr SiteIds kCdmaSiteIds = {298, 1101, 0, 1102, 1103, 1105, 1104, 1106, 1107, 1108, 0, 0, 0};

const SiteIds& SiteIdsOf(SheetKind kind) {
    return kind == SheetKind::Relay ? kRelaySiteIds : kind == SheetKind::CDMA ? kCdmaSiteIds : kCellSiteIds;
}

StationPageKind StationKindOf(SheetKind kind) {
    return kind == SheetKind::Relay  ? StationPageKind::Relay
           : kind == SheetKind::CDMA ? StationPageKind::CDMA
                                     : StationPageKind::Cell;
}

const StationIds& StationIdsOf(StationPageKind kind) {
    return kind == StationPageKind::Relay ? kRelayStationIds : kind == StationPageKind::CDMA ? kCdmaCellIds : kCellIds;
}

wxString Utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

template <class Record>
std::vector<std::string> NamesOf(const SdbListing<Record>& listing) {
    std::vector<std::string> names;
    for (const Record& r : listing.records) names.push_back(r.name);
    return names;
}

// The model chosen in a list; none when nothing is chosen.
std::optional<std::string> Chosen(const wxChoice* list) {
    if (!list) return std::nullopt;
    const int k = list->GetSelection();
    if (k == wxNOT_FOUND) return std::nullopt;
    return list->GetString(static_cast<unsigned>(k)).utf8_string();
}

wxChoice* ModelChoice(wxWindow* parent, int id, const std::vector<std::string>& names, const std::string& stored) {
    // The list is sorted, so a row number says nothing about the order of the names passed in. For
    // that reason Chosen gives back the text of the row and not its index.
    auto* list = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    for (const std::string& n : names) list->Append(Utf8(n));
    // The stored model by its exact name; none when this machine's database lacks it.
    list->SetSelection(list->FindString(Utf8(stored), true));
    return list;
}

// Tells whether the user edited the text; text set by the program does not count as an edit. A
// null pointer, for a control the page does not have, counts as unmodified.
bool Modified(const wxTextCtrl* edit) { return edit && edit->IsModified(); }

// The warnings of a page stand above its sheet.
wxWindow* SheetOf(wxWindow* page) { return wxGetTopLevelParent(page); }
}  // namespace

// Reads the three equipment databases once for the whole sheet, so its pages offer the same lists.
// The transceiver listing is kept with its records, because the station pages look up power and
// threshold values in it later; of the antennas and waveguides just the names are kept.
SheetEquipmentNames ReadSheetEquipmentNames() {
    SheetEquipmentNames n;
    const SdbListing<Antenna_Data> antennas = ListAntennaDatabase();
    n.transceiverDatabase = ListTrxDatabase();
    const SdbListing<WaveguideEntry> waveguides = ListWaveguideDatabase();
    n.antennas = NamesOf(antennas);
    n.transceivers = NamesOf(n.transceiverDatabase);
    n.waveguides = NamesOf(waveguides);
    // The reports are joined with a blank line between them into one text, so damage in two
    // databases gives one warning with two paragraphs instead of two message boxes.
    std::string damaged;
    for (const std::string& report : {SdbLeftOutReport(kAntennaDatabase, antennas.damaged),
                                      SdbLeftOutReport(kTransceiverDatabase, n.transceiverDatabase.damaged),
                                      SdbLeftOutReport(kWaveguideDatabase, waveguides.damaged)})
        if (!report.empty()) damaged += (damaged.empty() ? "" : "\n\n") + report;
    if (!damaged.empty()) ReportWarning(damaged, kMbIconExclamation);
    return n;
}

// ---------------------------------------------------------------------------------------------
TSheetPage::TSheetPage(TSiteSheet& sheet, int resourceId) : wxPanel(sheet.GetBookCtrl(), resourceId), sheet_(sheet) {
    // The fields inside the group boxes are the page's grandchildren.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// ---------------------------------------------------------------------------------------------
namespace {
// The rows of label, field and unit in a grid inside a box (or the page).
class FieldRows {
public:
    explicit FieldRows(wxWindow* parent) : parent_(parent), grid_(new wxFlexGridSizer(3, 3, 6)) {}
    wxFlexGridSizer* Grid() const { return grid_; }
    void Label(const char* text) {
        grid_->Add(new wxStaticText(parent_, wxID_ANY, Tr(text)), 0, wxALIGN_CENTER_VERTICAL);
    }
    void Unit(const char* text) {
        // A null text still adds an empty cell. The grid has three columns and fills them in
        // order, so a row of two items would shift the rows after it by one column.
        grid_->Add(new wxStaticText(parent_, wxID_ANY, text ? Tr(text) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    }
    // wxWidgets clones the validator, so callers can pass a temporary. The variable the validator
    // points to has to outlive the control, which is why the pages hand in members of fields_ and
    // not locals.
    wxTextCtrl* Edit(const char* text, int id, const wxValidator& validator, const char* unitText,
                     long limit = kNumberChars) {
        Label(text);
        auto* edit = new wxTextCtrl(parent_, id, "", wxDefaultPosition, wxSize(90, -1), 0, validator);
        edit->SetMaxLength(limit);
        grid_->Add(edit, 0, wxEXPAND);
        Unit(unitText);
        return edit;
    }
    wxChoice* Choice(const char* text, wxChoice* list) {
        Label(text);
        grid_->Add(list, 0, wxEXPAND);
        Unit(nullptr);
        return list;
    }

private:
    wxWindow* parent_;
    // Not owned by this helper: the caller puts Grid() into a sizer, which then owns it, so a
    // FieldRows object can be a local that ends with the method that built the box.
    wxFlexGridSizer* grid_;
};
}  // namespace

// Works on copies, so the model stays as it is until Apply: work_ is the whole station record and
// fields_ its editable form, which the validators read and write. azimuth_ holds the azimuth as
// last loaded, spread or applied; Apply compares the edited value with it to notice that the user
// changed it.
TStationPage::TStationPage(TSiteSheet& sheet, TStation* station)
    : TSheetPage(sheet, StationIdsOf(StationKindOf(sheet.Kind())).page),
      station_(station),
      kind_(StationKindOf(sheet.Kind())),
      work_(station->GetData()),
      fields_(LoadStationFields(work_)),
      azimuth_(work_.antenna.azimuth) {
    const StationIds& ids = StationIdsOf(kind_);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Cells have no name or id row: their ids.name is 0, and their tab shows a number instead.
    if (ids.name) top->Add(MakeHeadRows(), 0, wxALL, 6);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(MakeAntennaBox(), 0, wxALL | wxEXPAND, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MakeTransceiverBox(), 0, wxALL | wxEXPAND, 4);
    right->Add(MakeWaveguideBox(), 0, wxALL | wxEXPAND, 4);
    if (ids.cdmaParameters) {
        cdmaParameters = new wxButton(this, ids.cdmaParameters, Tr("CDMA Parameters..."));
        right->Add(cdmaParameters, 0, wxALL, 6);
        cdmaParameters->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmCDMAParameters(); });
    }
    columns->Add(right, 0, wxEXPAND);
    top->Add(columns, 0, wxALL, 2);
    SetSizerAndFit(top);

    // Selecting the stored model in ModelChoice sends no wxEVT_CHOICE, so opening the page does
    // not replace the stored power and threshold with the values of the database record. A choice
    // by the user does.
    transceiver->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTransceiverChosen(); });
    // The drawn coverage depends on the antenna, the polarization and the feeders: once the page
    // is applied, the coverage layer is drawn again.
    auto redraw = [this](wxCommandEvent&) { Sheet().NeedRedraw(kRedrawResults); };
    for (wxChoice* c : {antenna, txWaveguide, rxWaveguide}) c->Bind(wxEVT_CHOICE, redraw);
    for (wxRadioButton* r : {vertical, horizontal}) r->Bind(wxEVT_RADIOBUTTON, redraw);
    // The fields with validators were created empty; this call lets the validators write fields_
    // into them, including those nested in the group boxes.
    TransferDataToWindow();
}

wxSizer* TStationPage::MakeHeadRows() {
    const StationIds& ids = StationIdsOf(kind_);
    FieldRows head(this);
    // The limit of 0 puts no length limit on the control itself; the validator is given
    // kMaxNameChars instead.
    name = head.Edit(N_("Name"), ids.name, ZelNameValidator(tr("Name"), &fields_.name, kMaxNameChars), nullptr, 0);
    name->SetMinSize(wxSize(200, -1));
    head.Label(N_("ID"));
    // Read-only; an id of any length is shown whole.
    id =
        new wxTextCtrl(this, ids.id, Utf8(StrPrintf("%d", work_.id)), wxDefaultPosition, wxSize(90, -1), wxTE_READONLY);
    head.Grid()->Add(id);
    head.Unit(nullptr);
    return head.Grid();
}

wxSizer* TStationPage::MakeAntennaBox() {
    const StationIds& ids = StationIdsOf(kind_);
    auto* antennaBox = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Antenna"));
    wxWindow* box = antennaBox->GetStaticBox();
    FieldRows rows(box);
    antenna = rows.Choice(N_("Antenna"),
                          ModelChoice(box, ids.antenna, Sheet().EquipmentNames().antennas, work_.antenna.model));
    height =
        rows.Edit(N_("Height"), ids.height, ZelDoubleValidator(0, 999, tr("Antenna height"), &fields_.height), N_("m"));
    downtilt = rows.Edit(N_("Downtilt"), ids.downtilt, ZelLongValidator(-90, 90, tr("Downtilt"), &fields_.downtilt),
                         N_("degr."));
    azimuth =
        rows.Edit(N_("Azimuth"), ids.azimuth, ZelLongValidator(0, 360, tr("Azimuth"), &fields_.azimuth), N_("degr."));
    // One id decides for both diversity fields: a kind of station has either both or neither.
    if (ids.spaceDiversity) {
        spaceDiversity = rows.Edit(N_("Space div."), ids.spaceDiversity,
                                   ZelDoubleValidator(0, 1000, tr("Space diversity"), &fields_.spaceDiversity), N_("m"),
                                   kDiversityChars);
        frequencyDiversity =
            rows.Edit(N_("Freq. div."), ids.frequencyDiversity,
                      ZelDoubleValidator(0, 1000, tr("Frequency diversity"), &fields_.frequencyDiversity), N_("MHz"),
                      kDiversityChars);
    }
    antennaBox->Add(rows.Grid(), 0, wxALL, 4);
    auto* polarization = new wxStaticBoxSizer(
        new wxStaticBox(box, ids.polarization ? ids.polarization : wxID_ANY, Tr("Polarization")), wxHORIZONTAL);
    // wxRB_GROUP on the first button starts the group, so choosing one button clears the other.
    // ReadFields relies on this: it looks at the vertical button alone and takes the opposite as
    // horizontal.
    vertical = new wxRadioButton(polarization->GetStaticBox(), ids.vertical, Tr("Vertical"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    horizontal = new wxRadioButton(polarization->GetStaticBox(), ids.horizontal, Tr("Horizontal"));
    polarization->Add(vertical, 0, wxALL, 4);
    polarization->Add(horizontal, 0, wxALL, 4);
    (fields_.horizontal ? horizontal : vertical)->SetValue(true);
    antennaBox->Add(polarization, 0, wxALL | wxEXPAND, 4);
    return antennaBox;
}

wxSizer* TStationPage::MakeTransceiverBox() {
    const StationIds& ids = StationIdsOf(kind_);
    auto* trxBox = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Transciever"));
    wxWindow* box = trxBox->GetStaticBox();
    FieldRows rows(box);
    transceiver =
        rows.Choice(N_("Transciever"),
                    ModelChoice(box, ids.transceiver, Sheet().EquipmentNames().transceivers, work_.transceiver.model));
    power =
        rows.Edit(N_("P channel"), ids.power, ZelDoubleValidator(-50, 100, tr("P total"), &fields_.power), N_("dBm"));
    threshold = rows.Edit(N_("Threshold"), ids.threshold,
                          ZelDoubleValidator(-150, -10, tr("Threshold"), &fields_.threshold), N_("dBm"));
    if (ids.channel) {
        // The plan is kept as a member because a row of this list is an index into it, and
        // ReadFields needs it to turn the row back into a channel number.
        plan_ = ChannelPlan(*Sheet().Network());
        rows.Label(N_("Channel #"));
        channel = new wxChoice(box, ids.channel);
        for (const ChannelPlanEntry& e : plan_) channel->Append(Utf8(e.text));
        channel->SetSelection(ChannelPlanIndex(plan_, work_.transceiver.channel));
        rows.Grid()->Add(channel, 0, wxEXPAND);
        rows.Unit(N_("MHz"));
    }
    // The upper bound is the network's number of frequency groups but at least 1: with a stored
    // count of 0 the range would otherwise be 1 to 0, which holds no number.
    if (ids.group) {
        // An integer field: a decimal would be cut to its whole part behind the user's back.
        const int32_t groups = std::max<int32_t>(1, Sheet().Network()->GetData().frequencyGroups);
        group = rows.Edit(N_("Freg. group"), ids.group,
                          ZelLongValidator(1, groups, tr("Frequency group"), &fields_.group), nullptr);
    }
    if (ids.channelsPerBw) {
        rows.Label(N_("Chanels per BW"));
        // No validator: an empty field stands for the network's value (checked in Validate).
        channelsPerBw =
            new wxTextCtrl(box, ids.channelsPerBw, Utf8(fields_.channelsPerBw), wxDefaultPosition, wxSize(90, -1));
        channelsPerBw->SetMaxLength(kNumberChars);
        rows.Grid()->Add(channelsPerBw, 0, wxEXPAND);
        rows.Unit(nullptr);
    }
    trxBox->Add(rows.Grid(), 0, wxALL, 4);
    return trxBox;
}

wxSizer* TStationPage::MakeWaveguideBox() {
    const StationIds& ids = StationIdsOf(kind_);
    const std::vector<std::string>& waveguides = Sheet().EquipmentNames().waveguides;
    auto* wgBox = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Waveguides"));
    wxWindow* box = wgBox->GetStaticBox();
    FieldRows rows(box);
    txWaveguide = rows.Choice(N_("Transmitter"), ModelChoice(box, ids.txWaveguide, waveguides, work_.txFeeder.model));
    txLength =
        rows.Edit(N_("Length"), ids.txLength, ZelLongValidator(0, 1000, tr("Length"), &fields_.txLength), N_("m"));
    txOther = rows.Edit(N_("Other Loss"), ids.txOther, ZelDoubleValidator(0, 99, tr("Other loss"), &fields_.txOther),
                        N_("dB"));
    rxWaveguide = rows.Choice(N_("Receiver"), ModelChoice(box, ids.rxWaveguide, waveguides, work_.rxFeeder.model));
    rxLength =
        rows.Edit(N_("Length"), ids.rxLength, ZelLongValidator(0, 1000, tr("Length"), &fields_.rxLength), N_("m"));
    rxOther = rows.Edit(N_("Other Loss"), ids.rxOther, ZelDoubleValidator(0, 99, tr("Other loss"), &fields_.rxOther),
                        N_("dB"));
    wgBox->Add(rows.Grid(), 0, wxALL, 4);
    return wgBox;
}

// Used by the azimuth spread to set this cell. The field and azimuth_ change together, so when
// this page is applied later its value equals azimuth_ and does not start another spread. The
// station's own record is not touched here.
void TStationPage::SetAzimuth(int value) {
    azimuth_ = value;
    if (azimuth) azimuth->ChangeValue(Utf8(StrPrintf("%d", value)));
}

// Choosing a model replaces the power and the threshold with the record's maximum power and
// minimum threshold, written with three decimals: 43 becomes 43.000. Values typed before are lost.
// When the model has no usable record, both fields stay as they are.
void TStationPage::OnTransceiverChosen() {
    const std::optional<std::string> model = Chosen(transceiver);
    if (!model) return;
    // The record as the sheet read it: the list offers only records that read.
    const std::optional<TransceiverEntry> e = CheckedTransceiver(Sheet().EquipmentNames().transceiverDatabase, *model);
    if (!e) return;
    power->ChangeValue(Utf8(StrPrintf("%0.3lf", e->maxPower)));
    threshold->ChangeValue(Utf8(StrPrintf("%0.3lf", e->minThreshold)));
}

void TStationPage::CmCDMAParameters() {
    // A calculator: nothing passes between it and the page.
    std::unique_ptr<TCDMAParameters> dialog;
    // The two try blocks tell a failed allocation while the dialog is built apart from whatever is
    // thrown while it runs, so each case gets its own message.
    try {
        dialog = std::make_unique<TCDMAParameters>(this);
    } catch (const std::bad_alloc&) {
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
        return;
    }
    try {
        RunModal(*dialog);
    } catch (...) {
        ReportWarning(tr("!!!"), kMbIconExclamation);
    }
}

// The validators run first. The channels per bandwidth field has none, so it is read here by hand,
// with the network's value passed along for an empty text. A refusal shows a message, puts the
// focus on the field and keeps the sheet on this page.
bool TStationPage::Validate() {
    if (!wxPanel::Validate()) return false;
    if (channelsPerBw) {
        int32_t value = 0;
        if (!ReadChannelsPerBandwidth(channelsPerBw->GetValue().utf8_string(),
                                      Sheet().Network()->GetData().channelsPerBandwidth, value)) {
            {
                // The inner block ends the prompt's ownership before the focus goes back to the
                // field.
                ScopedPromptOwner own(SheetOf(this));
                CurrentPrompts().Show(ChannelsPerBandwidthMessage(), tr("ZEL Validator"), kMbOk | kMbIconExclamation);
            }
            channelsPerBw->SetFocus();
            return false;
        }
    }
    return true;
}

// Collects the whole page in one StationFields. The validators copy the text fields into fields_;
// the lists, the polarization and the channels per bandwidth are then read by hand into a copy of
// it. An empty optional means that nothing is chosen in that list, as happens when the stored
// model is not in this machine's database.
StationFields TStationPage::ReadFields() {
    TransferDataFromWindow();
    StationFields f = fields_;
    f.horizontal = !vertical->GetValue();
    f.antenna = Chosen(antenna);
    f.transceiver = Chosen(transceiver);
    f.txWaveguide = Chosen(txWaveguide);
    f.rxWaveguide = Chosen(rxWaveguide);
    if (channel) {
        // The row is an index into plan_, not a channel number: row 2 gives plan_[2].channel. With
        // nothing selected k is negative and the result is empty.
        const int k = channel->GetSelection();
        f.channel = k >= 0 && k < static_cast<int>(plan_.size())
                        ? std::optional<int32_t>(plan_[static_cast<size_t>(k)].channel)
                        : std::nullopt;
    }
    if (channelsPerBw) f.channelsPerBw = channelsPerBw->GetValue().utf8_string();
    return f;
}

// Moves the page into the model in a fixed order: read the controls, build the new record, show
// the warnings, then store. The steps after the store handle what reaches beyond this station: the
// linked station's receive channel, the redraw level and the azimuths of the other cells.
void TStationPage::Apply() {
    const NetworkData& network = Sheet().Network()->GetData();
    const StationFields f = ReadFields();
    // Starts from the page's copy, so record members that no control edits are carried along.
    StationData work = work_;
    StoreStationFields(kind_, f, network, station_->GetData(), work);
    {
        ScopedPromptOwner own(SheetOf(this));
        // A reference to the model's record, not a copy. The warnings compare the new values with
        // the stored ones, so they have to be collected before the assignment below; after it both
        // sides would be equal.
        const StationData& stored = station_->GetData();
        const std::optional<TransceiverEntry> record =
            CheckedTransceiver(Sheet().EquipmentNames().transceiverDatabase, work.transceiver.model);
        for (const char* warning : TransceiverWarnings(work, stored, network, record))
            ReportWarning(tr(warning), kMbIconExclamation);
    }
    // Cell pages have no control for the receive channel, so the station's current value is kept.
    if (kind_ != StationPageKind::Relay)
        work.transceiver.receiveChannel = station_->GetData().transceiver.receiveChannel;
    work_ = work;
    station_->GetData() = work;
    // A link's two ends receive on each other's channel, whichever end was edited.
    if (kind_ == StationPageKind::Relay) {
        // With this station on channel 5 and the linked one on 9, this one ends up receiving on 9
        // and the other on 5. A station without a link keeps the receive channel from work.
        if (TStation* linked = station_->GetLinkedStation()) {
            station_->GetData().transceiver.receiveChannel = linked->GetData().transceiver.channel;
            linked->GetData().transceiver.receiveChannel = station_->GetData().transceiver.channel;
        }
    }
    // The antenna, waveguide and polarization controls request this redraw from their own event
    // handlers; these text fields are checked for a user's edit here.
    if (Modified(azimuth) || Modified(power) || Modified(txLength) || Modified(txOther) || Modified(rxLength) ||
        Modified(rxOther))
        Sheet().NeedRedraw(kRedrawResults);
    // A difference means that the user edited the field, because SetAzimuth keeps both values
    // equal. If the second cell is changed from 120 to 150, the loop finds its page at index 1 and
    // calls SpreadAzimuths(2, 150), which sets the other cells to match. Start positions count
    // from 1.
    if (kind_ != StationPageKind::Relay && work.antenna.azimuth != azimuth_) {
        azimuth_ = work.antenna.azimuth;
        if (auto* cells = dynamic_cast<TCellSiteProperty*>(&Sheet())) {
            // The page's position, not the cell's id: ids of copied or read cells need not be
            // positions.
            for (int i = 0; i < cells->StationPageCount(); ++i)
                if (cells->StationPage(i) == this) cells->SpreadAzimuths(i + 1, azimuth_);
        }
    }
}

// ---------------------------------------------------------------------------------------------
TSiteRecordPage::TSiteRecordPage(TSiteSheet& sheet)
    : TSheetPage(sheet, SiteIdsOf(sheet.Kind()).page),
      work_(sheet.Site()->GetData()),
      previousName_(work_.name),
      shown_(LoadSiteFields(work_)),
      fields_(shown_) {
    // shown_ keeps the texts as they were loaded, while the validators write into fields_.
    // Validate and Apply hand shown_ to ReadSitePosition together with the current texts and the
    // current position.
    const SiteIds& ids = SiteIdsOf(sheet.Kind());
    const bool relay = sheet.Kind() == SheetKind::Relay;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* g = new wxFlexGridSizer(2, 4, 6);
    auto label = [&](const char* text) {
        g->Add(new wxStaticText(this, wxID_ANY, Tr(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    const wxSize wide(220, -1);
    label(N_("Name"));
    name = new wxTextCtrl(this, ids.name, "", wxDefaultPosition, wide, 0,
                          ZelNameValidator(tr("Name"), &fields_.name, kMaxNameChars));
    g->Add(name, 1, wxEXPAND);
    if (ids.id) {
        label(N_("ID"));
        id = new wxTextCtrl(this, ids.id, Utf8(StrPrintf("%d", work_.id)), wxDefaultPosition, wide, wxTE_READONLY);
        g->Add(id, 1, wxEXPAND);
    }
    label(N_("Longitude"));
    longitude = new wxTextCtrl(this, ids.longitude, "", wxDefaultPosition, wide, 0,
                               ZelCoordinateValidator(false, tr("Longitude"), &fields_.longitude));
    longitude->SetMaxLength(kNumberChars);
    g->Add(longitude, 1, wxEXPAND);
    label(N_("Latitude"));
    latitude = new wxTextCtrl(this, ids.latitude, "", wxDefaultPosition, wide, 0,
                              ZelCoordinateValidator(true, tr("Latitude"), &fields_.latitude));
    latitude->SetMaxLength(kNumberChars);
    g->Add(latitude, 1, wxEXPAND);
    top->Add(g, 0, wxALL, 8);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* symbol = new wxBoxSizer(wxVERTICAL);
    siteLabel = new wxCheckBox(this, ids.label, Tr("Site Label"));
    siteLabel->SetValue(work_.label.visible != 0);
    symbol->Add(siteLabel, 0, wxALL, 4);
    preview = new wxPanel(this, ids.preview, wxDefaultPosition, wxSize(200, 120), wxBORDER_SUNKEN);
    preview->SetBackgroundColour(*wxWHITE);
    symbol->Add(preview, 0, wxALL, 4);
    iconAttributes = new wxButton(this, ids.icon, Tr("Icon Attributes"));
    labelAttributes = new wxButton(this, ids.labelAttributes, Tr("Label Attributes"));
    symbol->Add(iconAttributes, 0, wxALL | wxEXPAND, 2);
    symbol->Add(labelAttributes, 0, wxALL | wxEXPAND, 2);
    middle->Add(symbol, 0, wxALL, 4);

    auto* list = new wxBoxSizer(wxVERTICAL);
    if (relay) {
        list->Add(new wxStaticText(this, wxID_ANY, Tr("Stations:")), 0, wxALL, 2);
        stations = new wxListBox(this, ids.list, wxDefaultPosition, wxSize(180, 150));
        list->Add(stations, 1, wxEXPAND | wxALL, 2);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        newStation = new wxButton(this, ids.newStation, Tr("New"));
        deleteStation = new wxButton(this, ids.deleteStation, Tr("Delete"));
        connections = new wxButton(this, ids.connections, Tr("Connections"));
        for (wxButton* b : {newStation, deleteStation, connections}) buttons->Add(b, 0, wxALL, 2);
        list->Add(buttons);
        FillStations(0);
    } else {
        list->Add(new wxStaticText(this, wxID_ANY, Tr("Number of Cells")), 0, wxALL, 2);
        cells = new wxListBox(this, ids.list, wxDefaultPosition, wxSize(80, 150));
        // The rows follow the order of kCellCounts, so OnCellCountChosen can use the row as an
        // index into it.
        for (int n : kCellCounts) cells->Append(Utf8(StrPrintf("%d", n)));
        SelectCurrentCellCount();
        list->Add(cells, 0, wxALL, 2);
    }
    middle->Add(list, 1, wxALL | wxEXPAND, 4);
    top->Add(middle, 1, wxEXPAND);
    SetSizerAndFit(top);

    preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(); });
    siteLabel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The page's copy follows the box at once so that the preview shows or hides the label;
        // the model gets the flag in Apply.
        work_.label.visible = work_.label.visible ? 0 : 1;
        preview->Refresh();
    });
    iconAttributes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmIconAttributes(); });
    labelAttributes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmLabelAttributes(); });
    if (relay) {
        newStation->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmNewStation(); });
        deleteStation->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmDeleteStation(); });
        connections->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmConnections(); });
        stations->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            // Page 0 of the sheet is the site page, so list row k belongs to page k + 1: a double
            // click on the first station opens page 1.
            const int k = stations->GetSelection();
            if (k != wxNOT_FOUND) Sheet().ShowPage(k + 1);
        });
    } else {
        cells->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnCellCountChosen(); });
    }
    TransferDataToWindow();
}

// Sets the list to the number of cells the site really has. SetSelection sends no wxEVT_LISTBOX,
// so calling this from OnCellCountChosen does not ask the question again.
void TSiteRecordPage::SelectCurrentCellCount() {
    // A number the list does not offer (-1) chooses nothing.
    if (cells) cells->SetSelection(CellCountIndex(Sheet().Site()->GetStationCount()));
}

// Rebuilds the station list from the model and selects the given row; a row out of range leaves
// nothing selected. On cellular and CDMA pages there is no station list and nothing happens.
void TSiteRecordPage::FillStations(int select) {
    if (!stations) return;
    stations->Clear();
    for (const auto& s : Sheet().Site()->Stations()) stations->Append(Utf8(s->GetName()));
    if (select >= 0 && select < static_cast<int>(stations->GetCount())) stations->SetSelection(select);
}

void TSiteRecordPage::PaintPreview() {
    // The wxPaintDC has to be created in the paint handler even if nothing were drawn: it marks
    // the area as painted, and without it Windows keeps sending paint events.
    wxPaintDC dc(preview);
    WxCanvas canvas(dc);
    const wxSize client = preview->GetClientSize();
    // The symbol in the middle, unless its label would leave the preview: then moved so that all of
    // it shows.
    const Point at = PreviewAnchor(canvas, work_.label, Rect{0, 0, client.x, client.y},
                                   {work_.icon.size, work_.icon.size}, work_.label.visible != 0);
    PaintSitePreview(canvas, at, work_);
}

// Edits the icon in the page's copy, so the preview changes at once while the site's record waits
// for Apply.
void TSiteRecordPage::CmIconAttributes() {
    EditIconAttributes(this, work_.icon, 1);
    preview->Refresh();
}

void TSiteRecordPage::CmLabelAttributes() {
    EditLabelAttributes(this, work_.label);
    // The label dialog works on the same record that holds the visible flag, so the box is set
    // from it again. SetValue sends no wxEVT_CHECKBOX, so the handler that flips the flag does not
    // run.
    siteLabel->SetValue(work_.label.visible != 0);
    preview->Refresh();
}

namespace {
// Runs an action on the model from a page's button; a failure is told over the sheet, never thrown
// out of the event handler.
void Guarded(wxWindow* page, const std::function<void()>& action) { RunShowingError(action, SheetOf(page)); }
}  // namespace

void TSiteRecordPage::CmNewStation() {
    auto* sheet = dynamic_cast<TRelaySiteProperty*>(&Sheet());
    if (!sheet) return;
    Guarded(this, [&] {
        // AddStation returns null when the station was refused or not made, and the list then
        // stays as it is. A new station is the last one: with three stations after the call, row 2
        // is selected.
        if (sheet->AddStation()) FillStations(Sheet().Site()->GetStationCount() - 1);
    });
}

void TSiteRecordPage::CmDeleteStation() {
    auto* sheet = dynamic_cast<TRelaySiteProperty*>(&Sheet());
    if (!sheet) return;
    // The only station is refused first; with nothing chosen nothing goes.
    const int k = stations->GetSelection();
    // After a deletion the same row stays selected, or the new last one: deleting row 2 of three
    // stations selects row 1, deleting row 0 selects the station that moved up into row 0.
    Guarded(this, [&] {
        if (sheet->RemoveStation(k)) FillStations(std::min(k, Sheet().Site()->GetStationCount() - 1));
    });
}

void TSiteRecordPage::CmConnections() {
    const int k = stations->GetSelection();
    TStation* station = Sheet().Site()->GetStation(k);
    if (!station) return;
    TConnectionsDialog dialog(this, station, Sheet().Network());
    RunModal(dialog);
    // The dialog's result is not looked at: the map objects are redrawn however it was closed.
    RequestRedraw(kRedrawObjects);
}

// Asks before the number of cells changes, because the change reaches the model at once and not at
// OK. The row is read before the question appears, and an answer other than Yes puts the selection
// back.
void TSiteRecordPage::OnCellCountChosen() {
    auto* sheet = dynamic_cast<TCellSiteProperty*>(&Sheet());
    const int k = cells->GetSelection();
    int answer = kIdNo;
    {
        ScopedPromptOwner own(SheetOf(this));
        answer = AskQuestion(tr("Are you sure to change number of cells?"), kMbYesNo);
    }
    if (answer != kIdYes || !sheet || k < 0 || k >= static_cast<int>(kCellCounts.size())) {
        // The list goes back to the number the site has.
        SelectCurrentCellCount();
        return;
    }
    Guarded(this, [&] { sheet->SetCellCount(kCellCounts[static_cast<size_t>(k)]); });
    // Reads the count from the site again instead of keeping the chosen row: if SetCellCount
    // failed inside Guarded, the list still shows the number the site has.
    SelectCurrentCellCount();
}

bool TSiteRecordPage::Validate() {
    if (!wxPanel::Validate()) return false;
    // Filled by ReadSitePosition and then dropped: this call just asks whether the two texts give
    // a position. Apply reads them again and stores the result.
    Point p;
    const PositionFault fault = ReadSitePosition(shown_, longitude->GetValue().utf8_string(),
                                                 latitude->GetValue().utf8_string(), work_.mapPosition, p);
    if (fault == PositionFault::None) return true;
    // A position outside the map area would move the site to the area's north-west corner.
    const bool badLongitude = fault == PositionFault::Longitude;
    {
        ScopedPromptOwner own(SheetOf(this));
        ReportWarning(std::string(tr("Wrong format of ")) + (badLongitude ? tr("Longitude") : tr("Latitude")),
                      kMbIconExclamation);
    }
    (badLongitude ? longitude : latitude)->SetFocus();
    return false;
}

void TSiteRecordPage::Apply() {
    TransferDataFromWindow();
    // Starts as the current position, so p holds a defined value whatever ReadSitePosition does
    // with it. The fault is not checked here because the dialog calls Validate before it transfers
    // data.
    Point p = work_.mapPosition;
    ReadSitePosition(shown_, fields_.longitude, fields_.latitude, work_.mapPosition, p);
    work_.mapPosition = p;
    StoreSiteName(work_, previousName_, fields_.name, name->IsModified());
    work_.label.visible = siteLabel->GetValue() ? 1 : 0;
    Sheet().Site()->GetData() = work_;
    if (longitude->IsModified() || latitude->IsModified()) Sheet().NeedRedraw(kRedrawResults);
    preview->Refresh();
}

// ---------------------------------------------------------------------------------------------
TSiteSheet::TSiteSheet(wxWindow* parent, TSite* site, SheetKind kind)
    : site_(site), network_(SheetNetwork(site)), kind_(kind), names_(ReadSheetEquipmentNames()) {
    // The site, the network, the kind and the equipment names are set before this point because
    // the page constructors read them through the sheet. Create comes before the pages since the
    // book control is their parent.
    Create(parent, wxID_ANY, Tr("Site/station parameters"));
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    LabelStandardButtons(*this);
    switch (kind_) {
        case SheetKind::Relay: sitePage_ = new TRelaySitePage(*this); break;
        case SheetKind::Cellular: sitePage_ = new TCellSitePage(*this); break;
        case SheetKind::CDMA: sitePage_ = new TCDMASitePage(*this); break;
    }
    GetBookCtrl()->AddPage(sitePage_, Tr("Site"), true);
    // Marked by hand because the page events are bound further down. Without the mark, Validate
    // and TransferDataFromWindow would skip the site page when the user presses OK without
    // changing tabs.
    sitePage_->MarkShown();
    for (const auto& station : site_->Stations()) AddStationPage(station.get(), false);
    LayoutDialog();
    // Bound once the pages are in place, so building the sheet runs no page checks.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &TSiteSheet::OnPageChanging, this);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &TSiteSheet::OnPageChanged, this);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            const TSheetPage* page = PageAt(GetBookCtrl()->GetSelection());
            ShowHelpContext(page ? page->GetId() : sitePage_->GetId());
        },
        wxID_HELP);
}

TSiteSheet::~TSiteSheet() {
    // The pages refer to the sheet: they go first, without their page changes being checked.
    GetBookCtrl()->Unbind(wxEVT_BOOKCTRL_PAGE_CHANGING, &TSiteSheet::OnPageChanging, this);
    GetBookCtrl()->Unbind(wxEVT_BOOKCTRL_PAGE_CHANGED, &TSiteSheet::OnPageChanged, this);
    GetBookCtrl()->DeleteAllPages();
}

void TSiteSheet::AddStationPage(TStation* station, bool select) {
    TStationPage* page = nullptr;
    switch (kind_) {
        case SheetKind::Relay: page = new TStationPage(*this, station); break;
        case SheetKind::Cellular: page = new TCellSectorPage(*this, station); break;
        case SheetKind::CDMA: page = new TCDMASectorPage(*this, station); break;
    }
    stationPages_.push_back(page);
    // The page is already in stationPages_ here, so the size counts it and the first cell's tab
    // reads 1. The entry at index i of the vector is page i + 1 of the book, an offset that the
    // other methods rely on.
    const std::string title =
        kind_ == SheetKind::Relay ? station->GetName() : StrPrintf("%d", static_cast<int>(stationPages_.size()));
    GetBookCtrl()->AddPage(page, Utf8(title), false);
    if (select) ShowPage(static_cast<int>(stationPages_.size()));
}

// Removes a station's page, not the station. The pointer leaves the vector before DeletePage
// destroys the window, so the vector holds no dangling pointer. Index 1 is page 2 of the book,
// after the site page.
void TSiteSheet::DeleteStationPage(int index) {
    if (index < 0 || index >= StationPageCount()) return;
    stationPages_.erase(stationPages_.begin() + index);
    GetBookCtrl()->DeletePage(static_cast<size_t>(index) + 1);
}

TStationPage* TSiteSheet::StationPage(int index) const {
    return index >= 0 && index < StationPageCount() ? stationPages_[static_cast<size_t>(index)] : nullptr;
}

// Maps a position in the book to its page: 0 is the site page, 1 the first station. wxNOT_FOUND,
// which is -1, becomes index -2 and gives null, a result the event handlers check for.
TSheetPage* TSiteSheet::PageAt(int position) const {
    if (position == 0) return sitePage_;
    return StationPage(position - 1);
}

void TSiteSheet::ShowPage(int position) {
    if (position < 0 || position >= static_cast<int>(GetBookCtrl()->GetPageCount())) return;
    // As a click on the tab: the page left is checked first, and the page shown counts as shown.
    GetBookCtrl()->SetSelection(static_cast<size_t>(position));
    // SetSelection runs OnPageChanging before it returns, so a refusal is already recorded here.
    // The refused page is brought back at once, and the target page is not marked as shown.
    if (refusedFrom_ >= 0) {
        ReturnToRefusedPage(refusedFrom_);
        return;
    }
    if (TSheetPage* page = PageAt(GetBookCtrl()->GetSelection())) page->MarkShown();
}

void TSiteSheet::OnPageChanging(wxBookCtrlEvent& event) {
    // Holds -1 except after a refused change, when it is the position of the page that refused to
    // be left. ShowPage reads it right after SetSelection, so it has to be reset at the start of a
    // new change.
    refusedFrom_ = -1;
    TSheetPage* leaving = PageAt(event.GetOldSelection());
    if (!leaving || leaving->Validate()) return;
    event.Veto();
    // GTK's notebook shows the new page all the same: the refused page is brought back.
    refusedFrom_ = event.GetOldSelection();
    // The position is captured by value because ShowPage may reset refusedFrom_ to -1 before the
    // deferred call runs. CallAfter waits until the notebook has finished its own handling of the
    // change.
    CallAfter([this, back = refusedFrom_] { ReturnToRefusedPage(back); });
}

// ChangeSelection sends no page events, so going back is not checked as another page change. The
// comparison makes a second call harmless when ShowPage has already brought the page back.
void TSiteSheet::ReturnToRefusedPage(int position) {
    refusedFrom_ = -1;
    if (GetBookCtrl()->GetSelection() != position) GetBookCtrl()->ChangeSelection(static_cast<size_t>(position));
}

void TSiteSheet::OnPageChanged(wxBookCtrlEvent& event) {
    if (TSheetPage* page = PageAt(event.GetSelection())) page->MarkShown();
    event.Skip();
}

// Checks the site page and then the stations in tab order, and stops at the first refusal with
// that page in front. Pages not yet shown are skipped, as the user cannot have typed anything in
// them. ChangeSelection is used because SetSelection would check the page being left once more.
bool TSiteSheet::Validate() {
    for (int i = 0; i <= StationPageCount(); ++i) {
        TSheetPage* page = PageAt(i);
        if (!page->WasShown() || page->Validate()) continue;
        GetBookCtrl()->ChangeSelection(static_cast<size_t>(i));
        return false;
    }
    return true;
}

bool TSiteSheet::TransferDataFromWindow() {
    // Copied first: a page's Apply may re-spread the azimuths on the other pages.
    const int count = StationPageCount();
    // Pages are applied in tab order, so an azimuth edited on one cell is spread to the pages
    // after it before those are read. The upper limit is included because position 0 is the site
    // page: three stations give positions 0 to 3.
    for (int i = 0; i <= count; ++i)
        if (TSheetPage* page = PageAt(i); page && page->WasShown()) page->Apply();
    return true;
}

// ---------------------------------------------------------------------------------------------
TRelaySiteProperty::TRelaySiteProperty(wxWindow* parent, TSite* site) : TSiteSheet(parent, site, SheetKind::Relay) {}

// Adds a station to the model straight away, then its page, which needs the station's address.
// Returns null when the site takes no further station or none was made. The site page stays in
// front, where the caller refreshes the station list.
TStation* TRelaySiteProperty::AddStation() {
    if (const char* refusal = NewStationRefusal(*Site())) {
        ScopedPromptOwner own(this);
        ReportWarning(tr(refusal), kMbIconExclamation);
        return nullptr;
    }
    TStation* station = AddRelayStation(*Site(), *Network());
    if (!station) return nullptr;
    AddStationPage(station, false);
    ShowPage(0);
    return station;
}

bool TRelaySiteProperty::RemoveStation(int position) {
    if (const char* refusal = DeleteStationRefusal(*Site())) {
        ScopedPromptOwner own(this);
        ReportWarning(tr(refusal), kMbIconExclamation);
        return false;
    }
    // Checked before anything is removed, so that the page and the station deleted below belong
    // together and a position without a station changes nothing.
    if (!Site()->GetStation(position)) return false;
    // The page goes with its station: it holds the station's address.
    DeleteStationPage(position);
    RemoveRelayStation(*Site(), *Network(), position);
    RequestRedraw(kRedrawResults);
    return true;
}

TCellSiteProperty::TCellSiteProperty(wxWindow* parent, TSite* site)
    : TCellSiteProperty(parent, site, SheetKind::Cellular) {}

TCellSiteProperty::TCellSiteProperty(wxWindow* parent, TSite* site, SheetKind kind) : TSiteSheet(parent, site, kind) {}

// Changes the number of cells in the model and the pages with it, then spreads the azimuths again
// starting from the stored azimuth of the first cell. An unchanged or negative number does
// nothing.
void TCellSiteProperty::SetCellCount(int cells) {
    const int n = StationPageCount();
    if (cells == n || cells < 0) return;
    // Pages go before ResizeCells removes the stations they point to. Working from the end keeps
    // the remaining indices and the numbered tabs right: going from 6 cells to 3 deletes indices
    // 5, 4 and 3.
    for (int i = n - 1; i >= cells; --i) DeleteStationPage(i);
    ResizeCells(*Site(), cells);
    // New pages come after ResizeCells because they need the new stations: going from 3 cells to 6
    // adds pages for stations 3, 4 and 5.
    for (int i = n; i < cells; ++i) AddStationPage(Site()->GetStation(i), false);
    if (cells > n) ShowPage(0);
    const TStation* first = Site()->GetStation(0);
    SpreadAzimuths(1, first ? first->GetData().antenna.azimuth : 0);
    // The drawn coverage of a site follows its number of sectors.
    RequestRedraw(kRedrawResults);
}

// Sets the azimuth fields of the cell pages from one starting cell, counted from 1. Just the pages
// change here; the start and the azimuth are remembered so that EditSite can repeat the spread on
// the stations themselves after OK.
void TCellSiteProperty::SpreadAzimuths(int startPos1, int azimuth) {
    const std::vector<int> targets = SpreadTargets(StationPageCount(), startPos1, azimuth);
    spreadStart_ = startPos1;
    spreadAzimuth_ = azimuth;
    for (int i = 0; i < StationPageCount(); ++i) StationPage(i)->SetAzimuth(targets[static_cast<size_t>(i)]);
}

TCDMASiteProperty::TCDMASiteProperty(wxWindow* parent, TSite* site)
    : TCellSiteProperty(parent, site, SheetKind::CDMA) {}

// ---------------------------------------------------------------------------------------------
namespace {
// Runs a sheet of the kind on a site or on a new one; the cellular kinds spread the azimuths of
// the cells once more after OK, also of the cells whose pages were never shown.
template <class Sheet>
int EditSite(wxWindow* parent, TSite* site, Point mapPoint) {
    // An existing site brings its own network, which need not be the current one; a new site goes
    // into the current network.
    TNetwork* network = site ? SheetNetwork(site) : gCurrentNetwork;
    if (!network) return kIdCancel;
    // The sheet edits a site that is already part of the network, so a new one is created before
    // the sheet opens. This flag makes Cancel remove it again while leaving an existing site in
    // place.
    bool created = false;
    if (!site) {
        try {
            site = CreateSite(*network, mapPoint);
        } catch (const ZelError& e) {
            ReportWarning(e.what(), kMbIconExclamation);
            return kIdCancel;
        }
        created = true;
    }
    int start = -1, azimuth = 0;
    int redraw = kRedrawObjects;
    bool cancelled = true;
    {
        // The block destroys the sheet before the site may be removed below, because its pages
        // hold the addresses of the site's stations. The values needed afterwards are copied out
        // first.
        Sheet sheet(parent, site);
        sheet.SetCancelled(RunModal(sheet) != wxID_OK);
        cancelled = sheet.Cancelled();
        redraw = sheet.RedrawOnOk();
        // The relay sheet does not derive from TCellSiteProperty, so this branch is left out for
        // it at compile time and start stays -1. The CDMA sheet derives from it and is included.
        if constexpr (std::is_base_of_v<TCellSiteProperty, Sheet>) {
            start = sheet.RequestedStart();
            azimuth = sheet.RequestedAzimuth();
        }
    }
    // The map is asked to redraw only now that the model holds what the sheet changed: a request
    // made while the sheet is open is spent by any paint of the map behind it.
    const bool shown = network == gCurrentNetwork;
    if (cancelled) {
        if (created) network->RemoveSite(site);
        // The station and cell controls act on the model before OK, so the objects are redrawn
        // after Cancel as well.
        if (shown) RequestRedraw(kRedrawObjects);
        return kIdCancel;
    }
    // A start of -1 means that no spread was requested. Otherwise the targets are written straight
    // into the stations, since the pages that were not shown have not been applied and their
    // stations still hold the old azimuths.
    if (start != -1) {
        const std::vector<int> targets = SpreadTargets(site->GetStationCount(), start, azimuth);
        for (int i = 0; i < site->GetStationCount(); ++i)
            site->GetStation(i)->GetData().antenna.azimuth = targets[static_cast<size_t>(i)];
        redraw = MergeRedrawLevels(redraw, kRedrawResults);
    }
    if (shown) RequestRedraw(redraw);
    RefreshSiteList();
    return kIdOk;
}
}  // namespace

int EditRelaySite(wxWindow* parent, TSite* site, Point mapPoint) {
    return EditSite<TRelaySiteProperty>(parent, site, mapPoint);
}

int EditCellularSite(wxWindow* parent, TSite* site, Point mapPoint) {
    return EditSite<TCellSiteProperty>(parent, site, mapPoint);
}

// Trunk sites have no sheet of their own and use the cellular one.
int EditTrunkSite(wxWindow* parent, TSite* site, Point mapPoint) { return EditCellularSite(parent, site, mapPoint); }

int EditCDMASite(wxWindow* parent, TSite* site, Point mapPoint) {
    return EditSite<TCDMASiteProperty>(parent, site, mapPoint);
}

// Opens the sheet that fits the network's kind. Returns true after OK, and false after Cancel, for
// a null site or network and for a kind without a sheet.
bool EditSiteProperties(TSite* site, TNetwork* network, wxWindow* view) {
    if (!site || !network) return false;
    int result = kIdCancel;
    // The map point is a placeholder: EditSite uses it just to create a site, and here the site
    // exists.
    switch (network->GetData().kind) {
        case kRelay: result = EditRelaySite(view, site, {0, 0}); break;
        case kTrunk: result = EditTrunkSite(view, site, {0, 0}); break;
        case kCellular: result = EditCellularSite(view, site, {0, 0}); break;
        case kCDMA: result = EditCDMASite(view, site, {0, 0}); break;
        default: return false;
    }
    if (result == kIdCancel) return false;
    if (network == gCurrentNetwork && view) view->Refresh();
    return true;
}

namespace {
// Base Station: the map view back in its creation mode, then the site picked in the current
// network's site list in its property sheet.
void CmBaseStation() {
    // A missing map view and a view of another type both give null, and the command then does
    // nothing. The view is also the parent of the picker and of the sheet.
    auto* view = dynamic_cast<TMapWindow*>(ShellMapView());
    if (!view) return;
    view->SetMouseMode(CM_CREATEMODE);
    TSite* site = SelectSite(view);
    if (site) EditSiteProperties(site, gCurrentNetwork, view);
}
}  // namespace

void RegisterSiteSheets() {
    MapServices& s = Services();
    // Filled by position in the order relay, trunk, cellular, CDMA. The four functions have the
    // same signature, so the compiler would not notice two of them swapped.
    s.editSite = {EditRelaySite, EditTrunkSite, EditCellularSite, EditCDMASite};
    s.selectLink = SelectLink;
    s.editSiteProperties = EditSiteProperties;
    RegisterCommand(CM_BASESTATION, CmBaseStation);
}

// Takes back what RegisterSiteSheets set, so an entry added there needs its counterpart here.
void UnregisterSiteSheets() {
    MapServices& s = Services();
    s.editSite = {};
    s.selectLink = nullptr;
    s.editSiteProperties = nullptr;
    UnregisterCommand(CM_BASESTATION);
}
