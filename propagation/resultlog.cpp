#include "propagation/resultlog.h"


namespace {
ResultFileRegistrar& Registrar() {
    static ResultFileRegistrar registrar;
    return registrar;
}
}  // namespace

void SetResultFileRegistrar(ResultFileRegistrar registrar) { Registrar() = std::move(registrar); }

void RegisterResultFile(int32_t id, Point centre, double baseHeight, double subscriberHeight, double radius_m,
                        const std::string& networkName, const std::string& fileName) {
    if (Registrar()) Registrar()(id, centre, baseHeight, subscriberHeight, radius_m, networkName, fileName);
}
