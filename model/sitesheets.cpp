#include "model/sitesheets.h"

namespace {
// The site id of a link end; false for an end without station or site.
bool EndSiteId(const TStation* station, int32_t& id) {
    if (!station || !station->GetSite()) return false;
    id = station->GetSite()->GetId();
    return true;
}
}  // namespace

std::vector<int> QualifyingLinks(const TNetwork& network, int32_t siteA, int32_t siteB) {
    std::vector<int> positions;
    for (int i = 0; i < network.GetLineCount(); ++i) {
        const TLine* line = network.GetLine(i);
        bool qualifies = siteA == 0 || siteB == 0;
        int32_t a = 0, b = 0;
        if (!qualifies && EndSiteId(line->GetStationA(), a) && EndSiteId(line->GetStationB(), b))
            qualifies = (a == siteA && b == siteB) || (b == siteA && a == siteB);
        if (qualifies) positions.push_back(i);
    }
    return positions;
}
