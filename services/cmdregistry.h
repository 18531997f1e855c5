#pragma once
// The registry of command handlers. Each subsystem registers the handlers of the commands whose
// work it owns, with the id of services/cmdids.h; the application's command table
// (app/commands.h) enables a command only when a handler is registered and its work is available.
#include <functional>

using CommandHandler = std::function<void()>;
// Whether the work behind a registered command can run now: a handler that calls a service of
// another subsystem asks for that service here. It is asked whenever the command's enabler runs
// (a menu opens, the tool bar updates) and before the handler runs, so the order in which the
// subsystems register their commands and set their services does not matter.
using CommandAvailability = std::function<bool()>;
// available empty: the handler can always run.
void RegisterCommand(int id, CommandHandler handler, CommandAvailability available = {});
void UnregisterCommand(int id);
// A handler is registered for id and its work is available now.
bool HasCommandHandler(int id);
// Runs the handler of id; false when there is none or its work is not available.
bool RunCommand(int id);
