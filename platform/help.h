#pragma once
// Opening the help files. There is no help viewer of the program's own: a help file is opened
// with the desktop's viewer for its type when it exists; a missing file is reported.
#include <string>
#include <vector>

enum class HelpCommand { Contents, HelpOnHelp, Context, Quit };

class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;
    // Returns true when a viewer was started (Quit: when one was told to close).
    virtual bool Run(const std::string& file, HelpCommand command, int context) = 0;
};

HelpLauncher& CurrentHelp();
void SetHelp(HelpLauncher* launcher);  // null restores the default, which opens nothing

// Records the calls; for tests.
class RecordingHelp : public HelpLauncher {
public:
    struct Call {
        std::string file;
        HelpCommand command;
        int context;
    };
    RecordingHelp();
    ~RecordingHelp() override;
    bool Run(const std::string& file, HelpCommand command, int context) override {
        calls.push_back({file, command, context});
        return result;
    }
    std::vector<Call> calls;
    bool result = true;

private:
    HelpLauncher* previous_;
};
