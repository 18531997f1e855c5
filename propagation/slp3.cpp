#include "propagation/slp3.h"

#include <cmath>

#include "propagation/radialloss.h"
#include "propagation/warnings.h"
#include "services/texts.h"

TSLP3::TSLP3(const CoverageSettings& settings) : TCoverageLev(settings) {
    const double steps = geometry_.radius_m / settings_.step;
    stepsPerRadial_ = steps < 2147483647.0 ? static_cast<int32_t>(steps) : 2147483647;
}

TSLP3::End TSLP3::Sweep(Run& run) {
    const int32_t flags = settings_.flags;
    const SweepEnd end = WalkRadials(*this, run, N_("ZEL Coverage"), "slp3", nullptr,
                                     [flags](RadialWalk& walk, int32_t a, double distance) {
                                         return walk.loss.WholeLossTo(a, flags) + walk.VerticalLoss(a, distance);
                                     });
    return end == SweepEnd::Done ? End::Done : end == SweepEnd::Cut ? End::Cut : End::Discarded;
}

bool TSLP3::Compute(Run& run) {
    return ComputeLevels(run, [&] { return Sweep(run) != End::Discarded; });
}
