/*
 * Builds the paths of an owner's level and line-of-sight files, and passes word of a written file
 * to one replaceable callback.
 */
#include "propagation/covnames.h"

#include "app/services/paths.h"
#include "platform/strutil.h"

namespace {
// Constructed on first use and empty until SetResultFileRegistrar fills it.
ResultFileRegistrar& Registrar() {
    static ResultFileRegistrar registrar;
    return registrar;
}
}  // namespace

std::string CoverageFileName(int32_t networkNumber, int32_t id) {
    return GetFilePath(DirKind::Project, StrPrintf("n%ds%d.lev", networkNumber, id));
}

std::string LosFileName(int32_t networkNumber, int32_t id) {
    return GetFilePath(DirKind::Project, StrPrintf("n%ds%d.los", networkNumber, id));
}

void SetResultFileRegistrar(ResultFileRegistrar registrar) { Registrar() = std::move(registrar); }

void RegisterResultFile(int32_t id, Point centre, double baseHeight, double subscriberHeight, double radius_m,
                        const std::string& networkName, const std::string& fileName) {
    // Calling an empty std::function throws, so without a registrar the call does nothing.
    if (Registrar()) Registrar()(id, centre, baseHeight, subscriberHeight, radius_m, networkName, fileName);
}
