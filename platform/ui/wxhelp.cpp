#include "platform/ui/wxhelp.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "platform/userenv.h"

bool WxHelpLauncher::Run(const std::string& file, HelpCommand command, int) {
    // An outside viewer closes itself; there is nothing of ours to quit.
    if (command == HelpCommand::Quit) return false;
    wxString path = wxString::FromUTF8(file.c_str());
    if (!wxFileName::FileExists(path)) return false;
    // The desktop's opener of the file's type, as the toolkit finds it, in the user's environment.
    wxString search, opener;
    if (!wxGetEnv("PATH", &search) || !wxFindFileInPath(&opener, search, "xdg-open")) return false;
    return StartInUserEnvironment({opener.utf8_string(), file});
}
