/*
 * Opens the help files through the platform's help runner and keeps track of whether a viewer must
 * be closed at exit. Every opening call goes through Open, which checks for the file first;
 * QuitHelp goes straight to the runner and depends on gHelpOpened.
 */
#include "services/ui/help.h"

#include <unistd.h>

#include "platform/help.h"
#include "platform/strutil.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"

bool gHelpOpened = false;

namespace {
// False means either that the file is missing, which has been reported, or that the runner failed.
bool Open(const std::string& path, HelpCommand command, int context) {
    if (!FileExists(path)) {
        ReportWarning(StrPrintf(tr("Help file %s is missing"), path.c_str()), kMbIconExclamation);
        return false;
    }
    return CurrentHelp().Run(path, command, context);
}

std::string InWorkingDirectory(const char* name) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) return std::string(buffer) + "/" + name;
    // Without a readable working directory the bare name is returned, which is relative to that
    // directory anyway.
    return name;
}
}  // namespace

void ShowHelpContents() { Open(InWorkingDirectory(kHelpContentsFile), HelpCommand::Contents, 0); }

void ShowHelpOnHelp() { gHelpOpened = Open(GetFilePath(DirKind::Program, kHelpFile), HelpCommand::HelpOnHelp, 0); }

void ShowHelpContext(int context) {
    if (Open(GetFilePath(DirKind::Program, kHelpFile), HelpCommand::Context, context)) gHelpOpened = true;
}

void QuitHelp() {
    if (gHelpOpened) CurrentHelp().Run(GetFilePath(DirKind::Program, kHelpFile), HelpCommand::Quit, 0);
    // Cleared so that a second call does nothing.
    gHelpOpened = false;
}
