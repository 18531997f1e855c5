/*
 * Centres a dialog when it appears, guards its OK button and turns the modal result into the
 * program's own. Execute runs the dialog; on OK, OnOk asks CanClose, which runs the validators
 * first and the transfer with its cross-field check second, and a refusal at either step leaves
 * the dialog open. CenterWindow works in screen coordinates and also takes windows that are not a
 * ZELDialog.
 */
#include "services/ui/zeldialog.h"

#include <wx/button.h>
#include <wx/display.h>

#include <optional>

#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/placement.h"
#include "services/ui/help.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

ZELDialog::ZELDialog(wxWindow* parent, int resourceId, const wxString& title, int centring, long style)
    : wxDialog(parent, resourceId, title, wxDefaultPosition, wxDefaultSize, style), centring_(centring) {
    // Validators also check and transfer fields that sit inside panels and boxes.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    // OnOk does not skip the event, so the toolkit's own OK handling does not run after it and
    // repeat the checks.
    Bind(wxEVT_BUTTON, &ZELDialog::OnOk, this, wxID_OK);
}

// The order matters: CheckData runs on data that the fields have already been copied into, so
// after its refusal the buffers hold the refused texts.
bool ZELDialog::TransferDataFromWindow() { return wxDialog::TransferDataFromWindow() && CheckData(); }

bool ZELDialog::CanClose() { return Validate() && TransferDataFromWindow(); }

void ZELDialog::OnOk(wxCommandEvent&) {
    if (!CanClose()) return;
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        // EndModal is valid only inside a modal loop; a modeless dialog records its result and is
        // hidden, not destroyed.
        SetReturnCode(wxID_OK);
        Hide();
    }
}

bool ZELDialog::Show(bool show) {
    // A dialog already on screen stays where the user moved it.
    if (show && !IsShown()) CenterWindow(this, centring_);
    return wxDialog::Show(show);
}

int ZELDialog::Execute() { return DialogResult(RunModal(*this)); }

void LabelStandardButtons(wxWindow& dialog) {
    static const struct {
        int id;
        const char* label;
    } kLabels[] = {
        {wxID_OK, N_("OK")}, {wxID_CANCEL, N_("Cancel")}, {wxID_HELP, N_("Help")}, {wxID_APPLY, N_("Apply")}};
    for (const auto& k : kLabels)
        if (auto* button = wxDynamicCast(dialog.FindWindow(k.id), wxButton)) button->SetLabel(Tr(k.label));
}

int DialogResult(int wxResult) { return wxResult == wxID_OK ? kIdOk : kIdCancel; }

void CenterWindow(wxWindow* window, int mode) {
    if (!window) return;
    wxWindow* reference = nullptr;
    if (mode == kCentreOnMainWindow)
        reference = ShellFrame();
    else if (mode == kCentreOnParent)
        reference = window->GetParent();
    std::optional<Rect> client;
    if (reference) {
        wxPoint corner = reference->ClientToScreen(wxPoint(0, 0));
        wxSize size = reference->GetClientSize();
        client = Rect{corner.x, corner.y, corner.x + size.x, corner.y + size.y};
    }
    int display = wxDisplay::GetFromWindow(reference ? reference : window);
    wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    wxSize size = window->GetSize();
    Point p = CenteredOrigin(client, {size.x, size.y}, {screen.width, screen.height});
    // The whole-screen case is in the coordinates of that screen.
    if (!client || client->Width() < size.x || client->Height() < size.y) {
        // The centre was computed from the screen's size alone. On a display whose left edge is at
        // 1920, an x of 300 has to become 2220, or the window would land on another display.
        p.x += screen.x;
        p.y += screen.y;
    }
    window->Move(p.x, p.y);
}

void ZELDialog::AddButtonRow(wxSizer* top, std::initializer_list<wxButton*> extra) {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, Tr("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, Tr("Cancel")), 0, wxALL, 4);
    for (wxButton* button : extra) buttons->Add(button, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_HELP, Tr("Help")), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelpContext(GetId()); }, wxID_HELP);
}
