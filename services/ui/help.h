#pragma once
// The program's help calls: the contents, "using help", a dialog's topic, and closing the
// viewer at exit when one was opened.
#include <string>

inline constexpr const char* kHelpFile = "Zel2.hlp";
inline constexpr const char* kHelpContentsFile = "zel27.chm";

extern bool gHelpOpened;

void ShowHelpContents();            // zel27.chm in the current directory
void ShowHelpOnHelp();              // Zel2.hlp in the program directory; records gHelpOpened
void ShowHelpContext(int context);  // a dialog's Help button
void QuitHelp();                    // at exit, only when gHelpOpened
