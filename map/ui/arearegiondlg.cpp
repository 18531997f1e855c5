/*
 * Collects a file name, an attribute count and an attributes string for a drawn region, then
 * writes the region as a .mif pair. DefineRegion drives it: the dialog runs, StoreData copies the
 * controls into the members, and the region is filled from the accessors and exported. FilePath is
 * the exception, since it reads the file control itself and so works before StoreData, as
 * CheckData and AppendClicked need. The count and the attributes string belong together: leaving
 * the count field or ticking the append box rewrites the attributes to suit.
 */
#include "map/ui/arearegiondlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <system_error>

#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/filedialog.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

TDefineRegionDialog::TDefineRegionDialog(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("Define Region"), kCentreOnParent) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fileBox = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("File Name"));
    file = new wxTextCtrl(fileBox->GetStaticBox(), kFileEdit, "", wxDefaultPosition, wxSize(300, -1));
    browse = new wxButton(fileBox->GetStaticBox(), kBrowseButton, Tr("Browse..."));
    fileBox->Add(file, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    fileBox->Add(browse, 0, wxALL, 4);
    top->Add(fileBox, 0, wxALL | wxEXPAND, 8);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    append = new wxCheckBox(this, kAppendCheck, Tr("Append File"));
    row->Add(append, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    row->Add(new wxStaticText(this, wxID_ANY, Tr("Number of attributes")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    count = new wxTextCtrl(
        this, kCountEdit, "", wxDefaultPosition, wxSize(50, -1), 0,
        ZelLongValidator(kMinAttributeCount, kMaxAttributeCount, tr("Number of attributes"), &countText_));
    count->SetMaxLength(5);
    row->Add(count, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT, 8);

    auto* attributeBox = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Attributes"));
    attributeBox->Add(new wxStaticText(attributeBox->GetStaticBox(), wxID_ANY, Tr("Attributes string")), 0,
                      wxLEFT | wxTOP, 4);
    attributes = new wxTextCtrl(attributeBox->GetStaticBox(), kAttributesEdit, "", wxDefaultPosition, wxSize(300, -1));
    attributes->SetMaxLength(kMaxAttributeChars);
    attributeBox->Add(attributes, 0, wxALL | wxEXPAND, 4);
    top->Add(attributeBox, 0, wxALL | wxEXPAND, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER, 6);
    LabelStandardButtons(*this);
    SetSizerAndFit(top);

    // Skip lets the toolkit's own focus handling go on after the template is filled in.
    count->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        CountFieldLeft();
        e.Skip();
    });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    append->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { AppendClicked(); });
    // Comes last because LoadData writes to the controls created above.
    LoadData();
}

void TDefineRegionDialog::LoadData() {
    file->ChangeValue(wxString::FromUTF8(file_));
    append->SetValue(append_);
    // The count gets its text here, from countText_ through its validator; the other controls are
    // set directly.
    TransferDataToWindow();
    attributes->ChangeValue(wxString::FromUTF8(attributes_));
}

void TDefineRegionDialog::StoreData() {
    file_ = file->GetValue().utf8_string();
    append_ = append->GetValue();
    // Reading into a local keeps the former count_ when the text is not a number.
    int32_t n = 1;
    if (ReadLongField(count->GetValue().utf8_string(), n)) count_ = n;
    attributes_ = attributes->GetValue().utf8_string();
}

std::string TDefineRegionDialog::FilePath() const {
    return ResolveRegionPath(file->GetValue().utf8_string(), GetDirectory(DirKind::Project));
}

bool TDefineRegionDialog::CheckData() {
    int32_t n = 1;
    ReadLongField(count->GetValue().utf8_string(), n);
    if (const char* message = CheckAttributes(attributes->GetValue().utf8_string(), n)) {
        ReportWarning(tr(message), kMbIconExclamation);
        return false;
    }
    // A typing slip must not cost a GIS file: replacing a pair is asked first.
    const std::string mif = FilePath() + ".mif";
    // With an error code, exists() returns false instead of throwing when the path cannot be
    // examined, and then no question is asked. Appending skips the question too, as the existing
    // pair is to be kept.
    std::error_code ec;
    if (!append->GetValue() && std::filesystem::exists(mif, ec) &&
        AskQuestion(StrPrintf(tr("%s already exists. Do you want to replace it?"), mif.c_str()), kMbYesNo) != kIdYes)
        return false;
    return true;
}

// Any count within the limits replaces the attributes text with a new template, even if the number
// is the same as before.
void TDefineRegionDialog::CountFieldLeft() {
    int32_t n = 0;
    // A count the field would refuse leaves the attributes as they are.
    if (!LongRange(kMinAttributeCount, kMaxAttributeCount).Read(count->GetValue().utf8_string(), n)) return;
    count_ = n;
    attributes->ChangeValue(wxString::FromUTF8(AttributeTemplate(n)));
}

void TDefineRegionDialog::Browse() {
    ZelFileDialog dialog(this, Tr("Choose File"), wxString::FromUTF8(GetDirectory(DirKind::Project)), wxEmptyString,
                         Tr("Level Files (*.mif)") + "|*.mif;*.MIF|" + Tr("All Files (*.*)") + "|*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (RunModal(dialog) != wxID_OK) return;
    const std::string path = dialog.ChosenPath().utf8_string();
    // The extension is taken off because CheckData and the append warning add ".mif" to the path
    // themselves: "town.mif" is shown as "town" and looked up as "town.mif" again.
    if (!path.empty()) file->ChangeValue(wxString::FromUTF8(StripMifExtension(path)));
}

// Ticking the box takes the column count from the existing pair and locks the field, so that the
// count cannot drift from the file being extended. Unticking only unlocks the field; the count and
// attributes taken from the file stay.
void TDefineRegionDialog::AppendClicked() {
    if (!append->GetValue()) {
        count->Enable();
        return;
    }
    const MifAppendStart start = ReadMifAppendStart(FilePath());
    // A pair that cannot be read leaves the count open to editing and all values as they were.
    if (!start.ok) return;
    count->ChangeValue(wxString::Format("%d", start.columns));
    // ChangeValue sends no event, so count_ is set by hand to agree with the field.
    count_ = start.columns;
    count->Disable();
    if (start.hasMid) attributes->ChangeValue(wxString::FromUTF8(start.firstWord));
}

int DefineRegion(wxWindow* parent, TAreaRegion& region) {
    TDefineRegionDialog dialog(parent);
    if (dialog.Execute() != kIdOk) return kIdCancel;
    dialog.StoreData();
    // The region is filled before the export, so it keeps these values even when writing fails.
    // The path has no extension, which is why the warning below adds it.
    region.fileName = dialog.FilePath();
    region.attributeCount = dialog.Count();
    region.attributes = dialog.Attributes();
    switch (ExportRegionToMif(region, dialog.Append())) {
        case MifExport::Written: break;
        case MifExport::CannotWrite: ReportWarning(tr("Fail to create file"), kMbIconExclamation); break;
        case MifExport::CannotAppend:
            ReportWarning(tr("Can't append to file ") + region.fileName + ".mif", kMbIconExclamation);
            break;
    }
    return kIdOk;
}
