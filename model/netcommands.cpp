/*
 * Keeps the project's list of networks, its current network and its last given number in step, and
 * holds the one shared set of hooks. Creating a network takes two calls: PrepareNewNetwork fills a
 * record without adding anything to the list, and AddNewNetwork turns that record into the current
 * network and counts its number.
 */
#include "model/netcommands.h"

#include <limits>

#include "platform/strutil.h"

NetworkCommandHooks& NetworkHooks() {
    static NetworkCommandHooks hooks;
    return hooks;
}

ScopedNetworkHooks::ScopedNetworkHooks(NetworkCommandHooks hooks) : previous_(std::move(NetworkHooks())) {
    NetworkHooks() = std::move(hooks);
}

ScopedNetworkHooks::~ScopedNetworkHooks() { NetworkHooks() = std::move(previous_); }

std::string ProposedNetworkName(int32_t number) { return StrPrintf("Net%03d", number); }

bool PrepareNewNetwork(int32_t kind, NetworkData& record) {
    record = NetworkData(kind);
    if (gNetworks.empty()) gLastNetworkId = 0;
    // Counted in 64 bits, so stepping past the largest int32 ends the search instead of
    // overflowing. With 4 as the last number and 5 already taken, 6 is given.
    int64_t number = int64_t(gLastNetworkId) + 1;
    while (number <= std::numeric_limits<int32_t>::max() && FindNetworkByNumber(static_cast<int32_t>(number))) ++number;
    if (number > std::numeric_limits<int32_t>::max()) return false;
    record.number = static_cast<int32_t>(number);
    record.name = ProposedNetworkName(record.number);
    return true;
}

TNetwork* AddNewNetwork(const NetworkData& record) {
    auto network = std::make_unique<TNetwork>(record);
    gNetworks.push_back(std::move(network));
    // Numbers only grow: a skipped number (see PrepareNewNetwork) is counted as given.
    if (record.number > gLastNetworkId) gLastNetworkId = record.number;
    gCurrentNetwork = gNetworks.back().get();
    return gCurrentNetwork;
}

TNetwork* NetworkSuccessor(const TNetwork* network) {
    const int a = GetNetworkIndex(network);
    if (a < 0 || gNetworks.size() < 2) return nullptr;
    return gNetworks[a < 1 ? 1 : a - 1].get();
}

bool RemoveNetwork(TNetwork* network) {
    const int a = GetNetworkIndex(network);
    if (a < 0) return false;
    // The successor is found by position, so it is chosen while the network still stands in the
    // list.
    if (gCurrentNetwork == network) gCurrentNetwork = NetworkSuccessor(network);
    gNetworks.erase(gNetworks.begin() + a);
    return true;
}
