#include "propagation/slp3.h"

#include <cmath>
#include <memory>

#include "propagation/radialloss.h"
#include "propagation/warnings.h"
#include "services/texts.h"

TSLP3::TSLP3(const CoverageSettings& settings) : TCoverageLev(settings) {
    const double steps = geometry_.radius_m / settings_.step;
    stepsPerRadial_ = steps < 2147483647.0 ? static_cast<int32_t>(steps) : 2147483647;
}

namespace {
// The path's own budget with the run's loss terms, plus the vertical-pattern loss.
class OwnModelRadial : public RadialModel {
public:
    explicit OwnModelRadial(int32_t flags) : flags_(flags) {}
    double SampleLoss(RadialWalk& walk, int32_t a, double distance) override {
        return walk.loss.WholeLossTo(a, flags_) + walk.VerticalLoss(a, distance);
    }

private:
    int32_t flags_;
};
}  // namespace

TSLP3::End TSLP3::Sweep(Run& run) {
    const int32_t flags = settings_.flags;
    const SweepEnd end = WalkRadials(*this, run, N_("ZEL Coverage"), "slp3",
                                     [flags] { return std::make_unique<OwnModelRadial>(flags); });
    return end == SweepEnd::Done ? End::Done : end == SweepEnd::Cut ? End::Cut : End::Discarded;
}

bool TSLP3::Compute(Run& run) {
    return ComputeLevels(run, [&] { return Sweep(run) != End::Discarded; });
}
