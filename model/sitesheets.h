#pragma once
// The site sheets' and pickers' work on the model, free of windows: which links the link picker
// offers.
#include <cstdint>
#include <vector>

#include "model/network.h"

// The positions in the network's link list of the links between the sites of ids a and b, in
// either direction, in list order; every link when a or b is 0 ("any site"). A link with an end
// station missing joins no two sites: it is offered only for "any".
std::vector<int> QualifyingLinks(const TNetwork& network, int32_t siteA, int32_t siteB);
