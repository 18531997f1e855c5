#pragma once
// The coverage commands of the Run and Project menus: Hata (143), line of sight (142) and the
// coverage selection (121), and the progress window of a coverage run.
#include <functional>
#include <memory>

#include "propagation/coverage.h"

class TProgress;
class wxWindow;

// The program's progress window for a run: opened and closed as the run asks, stepped per radial.
class WindowProgress : public CoverageProgress {
public:
    explicit WindowProgress(wxWindow* parent);
    ~WindowProgress() override;
    void Open(const char* title, int32_t low, int32_t high, int32_t position) override;
    bool Step(int32_t value) override;
    void Close() override;
    TProgress* Window() const { return window_.get(); }

private:
    wxWindow* parent_;
    std::unique_ptr<TProgress> window_;
};

// The run commands; view is the map window (the parent of the dialogs and the progress window,
// repainted after a result). During a run no other window takes input; painting goes on.
void RunHataCoverage(wxWindow* view);
void RunLOSCoverage(wxWindow* view);

// The frame a run command shares after its dialog: the window question, then run(progress) with the
// rest of the program held off (only painting goes on), its errors shown in a warning box, and the
// coverage layer rebuilt when run returns true.
void RunCoverageModel(wxWindow* view, const CoverageSettings& settings,
                      const std::function<bool(CoverageProgress&)>& run);

// After a coverage run or selection: the map view rebuilds its layers from the coverage layer up.
void InvalidateCoverageLayer(wxWindow* view);

// Registers the handlers of commands 121, 142 and 143, working on the application's map view, and
// the map view's coverage drawing (when a project opens); UnregisterCoverageCommands takes them
// away again and forgets the drawing's kept bearings (when it closes).
void RegisterCoverageCommands();
void UnregisterCoverageCommands();
