/*
 * Hands the description of a written result file to the project log; without a log the call does
 * nothing.
 */
#include "propagation/resultlog.h"

#include "model/zellog.h"

void RegisterResultFile(int32_t id, Point centre, double baseHeight, double subscriberHeight, double radius_m,
                        const std::string& networkName, const std::string& fileName) {
    if (gProjectLog)
        gProjectLog->AddLosLevRecord(id, centre, baseHeight, subscriberHeight, radius_m, networkName, fileName);
}
