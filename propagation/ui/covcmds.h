#pragma once
// The coverage commands of the Run and Project menus: Hata (CM_HATA), line of sight (CM_LOS) and
// the coverage selection (CM_COVERAGE).
#include <functional>

#include "platform/prompts.h"
#include "propagation/coverage.h"
#include "propagation/covrun.h"

class TNetwork;
class wxWindow;

// The run commands; view is the map window (the parent of the dialogs and the progress window,
// repainted after a result). During a run no other window takes input; painting goes on.
void RunHataCoverage(wxWindow* view);
void RunLOSCoverage(wxWindow* view);

// The frame a run command shares after its dialog: the window question, then work(run) under the
// progress window with the rest of the program held off (only painting goes on), its warnings and
// errors shown after it, and the coverage layer rebuilt when work returns true.
void RunCoverageModel(wxWindow* view, const CoverageSettings& settings, const std::function<bool(Run&)>& work);
// The model's dialog on fresh settings, then, when it ended with OK, the model's run in that frame.
template <class Dialog, class Model>
void AskAndRunModel(wxWindow* view) {
    CoverageSettings settings;
    {
        Dialog dialog(view, settings);
        if (dialog.Execute() != kIdOk) return;
        dialog.StoreData();
    }
    RunCoverageModel(view, settings, [&](Run& run) { return Model(settings).Compute(run); });
}

// The checks before a run, with the user: the current network when its lists allow a run (else
// null, after the lists' refusal in a warning box); each restriction question (false unless Yes),
// a refusal of the range in a warning box (false).
TNetwork* NetworkForRun();
bool ConfirmRange(const std::vector<RangeCheck>& checks);

// Registers the handlers of CM_COVERAGE, CM_LOS and CM_HATA, working on the application's map view,
// and the map view's coverage drawing (when a project opens); UnregisterCoverageCommands takes them
// away again and forgets the drawing's kept bearings (when it closes).
void RegisterCoverageCommands();
void UnregisterCoverageCommands();
