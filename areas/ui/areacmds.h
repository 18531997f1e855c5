#pragma once
// The area analyses' part of the program's commands: the map view's trace services (the trace
// mode's new trace, a trace's editor, report and profile window), the station load of a region, and
// the commands Edit > Trace (CM_EDITTRACE) and Run > Trace Profile (CM_TRACEPROFILE). Installed
// once at start-up, before the map view's commands are registered (the trace mode is offered only
// when its service exists).
void InstallAreaCommands();
