#pragma once
// The main window as the common windows see it: the frame that owns report and preview windows
// and centres dialogs, its cascade of child frames, and the map view that commands draw on. The
// application sets it when it starts, so that the windows below the application need not know
// the application's classes; without a shell (a program or test with no main window) they fall
// back to their parent or the screen.
#include <wx/gdicmn.h>

class wxFrame;
class wxWindow;

class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual wxFrame* MainFrame() = 0;  // null while the frame is not made
    virtual wxWindow* MapView() = 0;   // null while there is no view
    // The next place in the frame's cascade of child windows (asked only when MainFrame() is set).
    virtual wxPoint NextCascadePosition() = 0;
    // Takes a child frame into the frame's Window menu and cascade.
    virtual void AddChildFrame(wxFrame* child) = 0;
};

// The program's shell; null when none is set.
ShellWindow* Shell();
void SetShell(ShellWindow* shell);

// Null when there is no shell.
wxFrame* ShellFrame();
wxWindow* ShellMapView();
