#pragma once
// Shared by the network tests: a project with known radio standards and an empty network list,
// both restored afterwards.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "equipment/standards.h"
#include "model/network.h"

class NetworkProject {
public:
    // Two standards a kind. The second trunk standard has a channel bandwidth of 0, which the
    // standards file never gives but a table in memory may hold.
    NetworkProject() : standards_(gRadioStandards), counter_(gLastNetworkId) {
        ParseRadioStandards({"[RELAY]", "R7 7425 7725 28000 -161 25", "R15 14500 15350 28000 -420 25", "[TRUNK]",
                             "TETRA 380 400 25 10 19 4", "[CELLULAR]", "GSM900 935 960 200 -45 9 8",
                             "GSM1800 1805 1880 200 -95 9 8", "[CDMA]", "IS95 869 894 1250 -45 7 64 9.6 0",
                             "WLL 460 470 1250 -10 7 64 9.6 1"});
        RadioStandard zero = gRadioStandards[kTrunk][0];
        zero.name = "ZERO";
        zero.bandwidth = 0;
        gRadioStandards[kTrunk].push_back(zero);
        Clear();
    }
    ~NetworkProject() {
        Clear();
        gRadioStandards = standards_;
        gLastNetworkId = counter_;
    }
    NetworkProject(const NetworkProject&) = delete;
    NetworkProject& operator=(const NetworkProject&) = delete;

    static void Clear() {
        gCurrentNetwork = nullptr;
        gNetworks.clear();
    }
    // Appends a network of the kind's defaults (not made current).
    static TNetwork* Add(int32_t kind, const std::string& name, int32_t number) {
        NetworkData d(kind);
        d.name = name;
        d.number = number;
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        return gNetworks.back().get();
    }

private:
    std::array<std::vector<RadioStandard>, kNetworkKindCount> standards_;
    int32_t counter_;
};
