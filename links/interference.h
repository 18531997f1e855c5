#pragma once
// Co-channel interference at the receiving end of a relay path: the power sum of the levels that
// the other stations of the current network on the receiver's partner channel produce at it,
// each level from a path budget of its own (interferer as end A, the receiver as end B).
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class Run;
class TNetwork;
class TPath;
class TSite;
class TStation;

// The level that stands for "no interferer" (and for a sum that could not be made).
inline constexpr double kNoInterference_dBm = -200.0;

// 10 log10 of the sum of the powers 10^(L/10); kNoInterference_dBm for no level or a sum of 0.
double SumPowers_dBm(const std::vector<double>& levels_dBm);

// The stations of a network that may interfere at a receiver: on every site but skipSite whose
// position lies within the project's maximum prediction distance of centre (a site exactly at
// that distance counts), every station but skipStation whose channel is the given one. Sites and
// stations in list order; stations are compared by identity.
std::vector<const TStation*> CoChannelStations(const TNetwork& network, const TSite* skipSite, Point centre,
                                               const TStation* skipStation, int64_t channel);

// The level (dBm) that end B of the path receives from every station of the current network on
// the channel -c, c being end B's channel (the channel of its link partner, which is skipped), on
// every site but end B's own within the maximum prediction distance of end B's point. The
// receiver is looked up by end B's id: without it the warning "Error: Station not found".
// kNoInterference_dBm without an interferer, or after a path that could not be built (its
// warnings, then "Error: Path load" or "Error: Out of memory"). The warnings go to run. Never
// throws.
double StationInterference(const TPath& path, Run& run);
