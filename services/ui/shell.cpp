/*
 * Holds the program's single shell pointer without owning it; the accessors tolerate its absence.
 */
#include "services/ui/shell.h"

namespace {
ShellWindow* gShell = nullptr;
}

ShellWindow* Shell() { return gShell; }
void SetShell(ShellWindow* shell) { gShell = shell; }
wxFrame* ShellFrame() { return gShell ? gShell->MainFrame() : nullptr; }
wxWindow* ShellMapView() { return gShell ? gShell->MapView() : nullptr; }
