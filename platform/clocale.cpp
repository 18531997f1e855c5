/*
 * Switches the calling thread to the C locale for an object's lifetime, then restores the locale
 * uselocale returned.
 */
#include "platform/clocale.h"

namespace {
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
}  // namespace

ScopedCNumbers::ScopedCNumbers() {
    if (locale_t c = CLocale()) previous_ = uselocale(c);
}

ScopedCNumbers::~ScopedCNumbers() {
    if (previous_) uselocale(previous_);
}
