/*
 * Edits one obstacle through a private copy of its record, and lets the user pick an obstacle from
 * gObstacles. The record is formatted into the texts of buffer_, which the validators exchange
 * with the controls. CheckData turns the coordinates into position_, and StoreData relies on that,
 * so it may run only after an accepted OK. EditObstacle then appends a new obstacle, while an
 * existing one is overwritten in place. Deletion ends the dialog with its own result code, and
 * nothing is stored after it.
 */
#include "model/ui/obstacledlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/siteicon.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/objlist.h"
#include "services/texts.h"
#include "services/ui/namevalidator.h"
#include "services/ui/picklist.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

namespace {
constexpr size_t kMaxNameChars = 127;
}  // namespace

// record_ starts as a copy of the obstacle's data, or as fresh data at mapPoint when obstacle is
// null. For an existing obstacle mapPoint is ignored.
TObstacleSetupDialog::TObstacleSetupDialog(wxWindow* parent, TObstacle* obstacle, Point mapPoint)
    : ZELDialog(parent, kResourceId, Tr("Obstacle"), kCentreOnParent),
      obstacle_(obstacle),
      record_(obstacle ? obstacle->GetData() : NewObstacleData(mapPoint)),
      position_(record_.mapPosition) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    auto field = [&](const char* label, wxTextCtrl* edit) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    const wxSize wide(200, -1);
    // The id has no validator and is read-only; TransferDataToWindow writes it directly.
    id = field(N_("Id"), new wxTextCtrl(this, kIdEdit, "", wxDefaultPosition, wide, wxTE_READONLY));
    name = field(N_("Name"), new wxTextCtrl(this, kNameEdit, "", wxDefaultPosition, wide, 0,
                                            ZelNameValidator(tr("Name"), &buffer_.name, kMaxNameChars)));
    // The first argument of the coordinate validator tells the axis: false for longitude, true for
    // latitude.
    longitude =
        field(N_("Longitude"), new wxTextCtrl(this, kLongitudeEdit, "", wxDefaultPosition, wide, 0,
                                              ZelCoordinateValidator(false, tr("Longitude"), &buffer_.longitude)));
    latitude = field(N_("Latitude"), new wxTextCtrl(this, kLatitudeEdit, "", wxDefaultPosition, wide, 0,
                                                    ZelCoordinateValidator(true, tr("Latitude"), &buffer_.latitude)));
    length = field(N_("Length [m]"), new wxTextCtrl(this, kLengthEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                                                    ZelLongValidator(1, 1000, tr("Obstacle Length"), &buffer_.length)));
    width = field(N_("Width [m]"), new wxTextCtrl(this, kWidthEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                                                  ZelLongValidator(1, 1000, tr("Obstacle Width"), &buffer_.width)));
    height = field(N_("Height [m]"), new wxTextCtrl(this, kHeightEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                                                    ZelLongValidator(1, 1000, tr("Obstacle Height"), &buffer_.height)));
    conductivity =
        field(N_("Conductivity"), new wxTextCtrl(this, kConductivityEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                                                 ZelDoubleValidator(0, 10, tr("Conductivity"), &buffer_.conductivity)));
    permittivity = field(N_("Permittivity"),
                         new wxTextCtrl(this, kPermittivityEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                                        ZelDoubleValidator(0, 100, tr("Permittivity"), &buffer_.permittivity)));
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Symbol")), 0, wxALIGN_CENTER_VERTICAL);
    auto* symbolRow = new wxBoxSizer(wxHORIZONTAL);
    symbol = new wxChoice(this, kSymbolChoice);
    // The entries keep the order of kObstacleIconNames, because the index in the list is stored as
    // icon.kind.
    for (const char* n : kObstacleIconNames) symbol->Append(Tr(n));
    symbolRow->Add(symbol, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    preview = new wxPanel(this, kPreview, wxDefaultPosition, wxSize(40, 40), wxBORDER_SUNKEN);
    symbolRow->Add(preview);
    grid->Add(symbolRow);
    top->Add(grid, 0, wxALL, 8);

    deleteButton = new wxButton(this, kDeleteButton, Tr("Delete"));
    // A new obstacle is not in gObstacles yet, so there is nothing to delete.
    deleteButton->Enable(obstacle_ != nullptr);
    AddButtonRow(top, {deleteButton});
    SetSizerAndFit(top);

    // The choice goes into record_ at once because the preview is painted from it. The obstacle
    // itself stays unchanged until StoreData, so Cancel drops the choice.
    symbol->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (symbol->GetSelection() != wxNOT_FOUND) record_.icon.kind = symbol->GetSelection();
        preview->Refresh();
    });
    preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(); });
    deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); });
    LoadData();
}

// Puts record_ into text form. The position is kept in map points and shown as longitude and
// latitude; the two material values get three decimals, so 12.34567 appears as 12.346.
void TObstacleSetupDialog::LoadData() {
    const GeoPoint geo = MapPointToGeo(record_.mapPosition);
    buffer_.name = record_.name;
    buffer_.longitude = FormatLongitude(geo);
    buffer_.latitude = FormatLatitude(geo);
    buffer_.length = StrPrintf("%d", record_.length);
    buffer_.width = StrPrintf("%d", record_.width);
    buffer_.height = StrPrintf("%d", record_.height);
    buffer_.conductivity = StrPrintf("%0.3f", record_.conductivity);
    buffer_.permittivity = StrPrintf("%0.3f", record_.permittivity);
}

bool TObstacleSetupDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    id->ChangeValue(StrPrintf("%d", record_.id));
    const int kind = record_.icon.kind;
    // A kind outside the list shows no selection. StoreData then leaves icon.kind alone, so such a
    // value survives an OK.
    symbol->SetSelection(kind >= 0 && kind < static_cast<int>(symbol->GetCount()) ? kind : wxNOT_FOUND);
    return true;
}

// Judges the texts in buffer_, so the transfer from the window has to come first. False keeps the
// dialog open with the focus on the field at fault.
bool TObstacleSetupDialog::CheckData() {
    if (buffer_.name.empty()) {
        ReportWarning(tr("Undefined name"), kMbIconExclamation);
        name->SetFocus();
        return false;
    }
    // A position outside the map area would put the obstacle on the north-west corner.
    const Point p = ParseMapPoint(buffer_.longitude, buffer_.latitude);
    // ParseMapPoint reports through the global gOutOfArea, which the next call sets anew; it must
    // be read before parsing again.
    if (gOutOfArea) {
        // Which text is at fault: the longitude with the area's own top latitude.
        ParseMapPoint(buffer_.longitude, FormatLatitude(MapPointToGeo({0, 0})));
        // If the longitude still fails beside a latitude known to be in the area, the longitude is
        // at fault; otherwise it is the latitude. When both are wrong, the longitude is reported
        // first.
        const bool badLongitude = gOutOfArea;
        ReportWarning(std::string(tr("Wrong format of ")) + (badLongitude ? tr("Longitude") : tr("Latitude")),
                      kMbIconExclamation);
        (badLongitude ? longitude : latitude)->SetFocus();
        return false;
    }
    // Kept apart from record_ until StoreData, so a check alone does not move the obstacle.
    position_ = p;
    return true;
}

// Completes record_ and copies it over the obstacle's data. For a new obstacle only record_
// changes, and EditObstacle makes the object from it.
void TObstacleSetupDialog::StoreData() {
    record_.mapPosition = position_;
    if (symbol->GetSelection() != wxNOT_FOUND) record_.icon.kind = symbol->GetSelection();
    record_.name = buffer_.name;
    // The validators have already held these texts to their ranges, 1 to 1000 for the three sizes.
    ReadLongField(buffer_.length, record_.length);
    ReadLongField(buffer_.width, record_.width);
    ReadLongField(buffer_.height, record_.height);
    ReadDoubleField(buffer_.conductivity, record_.conductivity);
    ReadDoubleField(buffer_.permittivity, record_.permittivity);
    if (obstacle_) obstacle_->GetData() = record_;
}

void TObstacleSetupDialog::Delete() {
    if (!obstacle_) return;
    if (AskQuestion(tr("Are you sure to delete Obstacle ?"), kMbYesNo) != kIdYes) return;
    if (!DeleteObstacle(obstacle_)) {
        ReportWarning(tr("ERROR: Bad obstacle identifier"), kMbIconExclamation);
        return;
    }
    // The obstacle is gone, so the pointer is cleared; a later Delete or StoreData then does not
    // touch it.
    obstacle_ = nullptr;
    // EndModal is valid only while the dialog runs modally. Otherwise the result code is set by
    // hand and the window hidden.
    if (IsModal()) {
        EndModal(kDeleted);
    } else {
        SetReturnCode(kDeleted);
        Hide();
    }
}

void TObstacleSetupDialog::PaintPreview() {
    // A paint handler must create a wxPaintDC, even if it were to draw nothing, or the system may
    // keep asking for a repaint.
    wxPaintDC dc(preview);
    WxCanvas canvas(dc);
    const wxSize client = preview->GetClientSize();
    // Limits the icon to the panel less 4 pixels: in a client area of 36 by 36, a size of 50 is
    // drawn as 32 and a size of 20 stays 20. The inner max keeps the upper bound at 1 or more,
    // since std::clamp requires it not to be below the lower bound.
    const int side = std::clamp(record_.icon.size, 1, std::max(1, std::min(client.x, client.y) - 4));
    DrawSiteIcon(canvas, IconSquare({client.x / 2, client.y / 2}, side), record_.icon, kObstacleIconCategory, 0);
}

// After kDeleted the caller's obstacle pointer must no longer be used, and StoreData is skipped.
// Any other result but OK counts as Cancel.
int EditObstacle(wxWindow* parent, TObstacle* obstacle, Point mapPoint) {
    TObstacleSetupDialog dialog(parent, obstacle, mapPoint);
    const int result = RunModal(dialog);
    if (result == TObstacleSetupDialog::kDeleted) return TObstacleSetupDialog::kDeleted;
    if (result != wxID_OK) return kIdCancel;
    dialog.StoreData();
    // Has to follow StoreData, because only then does Record() hold the values entered.
    if (!obstacle) gObstacles.push_back(std::make_unique<TObstacle>(dialog.Record()));
    return kIdOk;
}

// ---------------------------------------------------------------------------------------------
TSelectObstacleDialog::TSelectObstacleDialog(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("Select Obstacle"), kCentreOnMainWindow) {
    list = AddPickList(*this, kList, wxSize(220, 200));
    OkOnDoubleClick(*this, list);
    // The entries must be in the list before FitPickListToEntries can size the dialog to them.
    LoadData();
    FitPickListToEntries(*this, list);
}

// The list follows the order of gObstacles, so the selected index finds the object again in
// SelectObstacle. The first entry is preselected only if there is one.
void TSelectObstacleDialog::LoadData() {
    list->Clear();
    for (const auto& o : gObstacles) list->Append(wxString::FromUTF8(o->GetName()));
    if (!gObstacles.empty()) list->SetSelection(0);
}

void TSelectObstacleDialog::StoreData() { selected_ = list->GetSelection(); }

TObstacle* SelectObstacle(wxWindow* parent) {
    if (gObstacles.empty()) {
        ReportWarning(tr("Obstacle list is empty"), kMbIconExclamation);
        return nullptr;
    }
    TSelectObstacleDialog dialog(parent);
    if (dialog.Execute() != kIdOk) return nullptr;
    dialog.StoreData();
    // The obstacle remains owned by gObstacles; the caller gets a pointer that is good until the
    // obstacle is deleted.
    return ObjectAt(gObstacles, dialog.Selected());
}

namespace {
// Does nothing when the shell's view is not a TMapWindow. The creation mode is set before the
// picker opens, so it stays set even if the user cancels.
void CmObstacle() {
    auto* view = dynamic_cast<TMapWindow*>(ShellMapView());
    if (!view) return;
    view->SetMouseMode(CM_CREATEMODE);
    TObstacle* obstacle = SelectObstacle(view);
    // The point {0, 0} is only a filler, as an existing obstacle keeps its own position. OK and
    // deletion both change the map, so anything but Cancel asks for a redraw.
    if (obstacle && EditObstacle(view, obstacle, {0, 0}) != kIdCancel) RequestRedraw(kRedrawObjects);
}
}  // namespace

void RegisterObstacleCommands() {
    // Map code opens the dialog through this entry; a null obstacle passed there creates a new
    // one.
    Services().editObstacle = EditObstacle;
    RegisterCommand(CM_OBSTACLE, CmObstacle);
}
