/*
 * Keeps one map from command id to handler and availability test, which the functions here share.
 */
#include "services/cmdregistry.h"

#include <unordered_map>
#include <utility>

namespace {
struct Registration {
    CommandHandler handler;
    CommandAvailability available;
};

std::unordered_map<int, Registration>& Handlers() {
    // Built on the first call, so a registration made during static initialisation finds a live
    // map.
    static std::unordered_map<int, Registration> handlers;
    return handlers;
}
}  // namespace

void RegisterCommand(int id, CommandHandler handler, CommandAvailability available) {
    // Registering an id again replaces both its handler and its availability test.
    Handlers()[id] = Registration{std::move(handler), std::move(available)};
}
void UnregisterCommand(int id) { Handlers().erase(id); }

bool HasCommandHandler(int id) {
    auto it = Handlers().find(id);
    if (it == Handlers().end()) return false;
    // Copied: the question may re-register commands.
    CommandAvailability available = it->second.available;
    return !available || available();
}

bool RunCommand(int id) {
    if (!HasCommandHandler(id)) return false;
    CommandHandler handler = Handlers().find(id)->second.handler;  // the handler may re-register commands
    handler();
    return true;
}
