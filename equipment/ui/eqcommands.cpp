#include "equipment/ui/eqcommands.h"

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/ui/antennadlg.h"
#include "equipment/ui/trxdlg.h"
#include "equipment/waveguide.h"
#include "platform/error.h"
#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/texts.h"

namespace {
// A database that cannot be opened is created on request; one whose header is refused is not
// (that would wipe it): its dialog says so and opens on an empty list. The file is only probed
// here, so the refusal is said once, by the dialog's reading.
bool DatabaseReady(const SdbFormat& format, bool (*create)(std::string* problem)) {
    if (SdbOpens(format)) return true;
    if (AskQuestion(tr("Can't open database\nCreate new one? "), kMbYesNo) != kIdYes) return false;
    std::string problem;
    if (create(&problem)) return true;
    ReportWarning(problem);
    return false;
}

template <class Dialog>
void RunDatabaseDialog(wxWindow* parent) {
    try {
        Dialog dialog(parent);
        dialog.FillFromDatabase("Default");
        RunModal(dialog);
    } catch (const ZelError& e) {
        ReportWarning(e.what());
    }
}
}  // namespace

void OpenAntennaDatabase(wxWindow* parent) {
    if (DatabaseReady(kAntennaDatabase, CreateAntennaDatabase)) RunDatabaseDialog<AntennaDialog>(parent);
}

void OpenTransceiverDatabase(wxWindow* parent) {
    if (DatabaseReady(kTransceiverDatabase, CreateTrxDatabase)) RunDatabaseDialog<TRxDialog>(parent);
}

void OpenWaveguideDatabase(wxWindow* parent) {
    if (DatabaseReady(kWaveguideDatabase, CreateWaveguideDatabase)) RunDatabaseDialog<WGDialog>(parent);
}
