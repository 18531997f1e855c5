/*
 * Plugs the path loss evaluation into the shared radial sweep: Compute passes Sweep to the common
 * run as a callback, and Sweep gives WalkRadials a factory for the evaluators.
 */
#include "propagation/slp3.h"

#include <memory>

#include "services/texts.h"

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

SweepEnd TSLP3::Sweep(Run& run) {
    const int32_t flags = settings_.flags;
    return WalkRadials(*this, run, N_("ZEL Coverage"), "slp3",
                       [flags] { return std::make_unique<OwnModelRadial>(flags); });
}

bool TSLP3::Compute(Run& run) {
    // A cut sweep counts as success too; only a discarded one makes the callback false.
    return ComputeLevels(run, [&] { return Sweep(run) != SweepEnd::Discarded; });
}
