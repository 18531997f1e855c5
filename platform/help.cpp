/*
 * Keeps one current launcher for the whole program; a recorder restores the one it replaced, so
 * nested recorders must be destroyed in reverse order.
 */
#include "platform/help.h"

namespace {
class NoHelp : public HelpLauncher {
public:
    bool Run(const std::string&, HelpCommand, int) override { return false; }
};
NoHelp gNoHelp;
HelpLauncher* gHelp = &gNoHelp;
}  // namespace

HelpLauncher& CurrentHelp() { return *gHelp; }
void SetHelp(HelpLauncher* launcher) { gHelp = launcher ? launcher : &gNoHelp; }

RecordingHelp::RecordingHelp() : previous_(&CurrentHelp()) { SetHelp(this); }
RecordingHelp::~RecordingHelp() { SetHelp(previous_); }
