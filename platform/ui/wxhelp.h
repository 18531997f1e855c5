#pragma once
// Opens help files with the desktop's viewer for their type.
#include "platform/help.h"

class WxHelpLauncher : public HelpLauncher {
public:
    bool Run(const std::string& file, HelpCommand command, int context) override;
};
