#include "platform/ui/wxhelp.h"

#include <wx/filename.h>
#include <wx/utils.h>

bool WxHelpLauncher::Run(const std::string& file, HelpCommand command, int) {
    // An outside viewer closes itself; there is nothing of ours to quit.
    if (command == HelpCommand::Quit) return false;
    wxString path = wxString::FromUTF8(file.c_str());
    if (!wxFileName::FileExists(path)) return false;
    return wxLaunchDefaultApplication(path);
}
