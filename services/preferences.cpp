/*
 * Fills the global parameter record with defaults during static initialisation and holds the
 * climate zone names as untranslated msgids.
 */
#include "services/preferences.h"

#include "services/earth.h"
#include "services/texts.h"

namespace {
Preferences MakeDefaults() {
    Preferences p;
    GetDefaultPreferences(p);
    return p;
}
}  // namespace

Preferences gPreferences = MakeDefaults();

const char* const kClimateZoneNames[7] = {
    N_("Equatorial"),
    N_("Subtropical-continental"),
    N_("Subtropical-maritime"),
    N_("Desert"),
    N_("Continental-temperate"),
    N_("Maritime-temp. (Land)"),
    N_("Maritime-temp. (Sea)"),
};

void GetDefaultPreferences(Preferences& p) {
    p = Preferences{};
    // Set after the reset above, which zeroes it; a later change of kFactor must repeat this
    // product.
    p.effectiveRadius = p.kFactor * gEarthRadius;
}
