#pragma once
// The program's own point-to-point coverage model ("ZEL" in the menus): the path loss to every cell
// around a station or site from a terrain profile per radial: free space always, plus the terms of
// the run's flag word (knife-edge diffraction over the profile's obstacles, reflection and scattering
// off the terrain, atmospheric absorption, the land type's extra loss at the subscriber), plus the
// base antenna's vertical-pattern loss. The terrain carries the land cover; each radial is evaluated
// every `step` metres from its end inward and interpolated between.
#include "propagation/radialloss.h"

class TSLP3 : public TCoverageLev {
public:
    using TCoverageLev::TCoverageLev;
    // The sweep (Cancel asks CancelQuestion::Save), then gap fill, merge, save and registration;
    // false when the run was discarded.
    bool Compute(Run& run) override;
    // The sweep alone over an already masked grid.
    SweepEnd Sweep(Run& run);
};
