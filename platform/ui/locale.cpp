/*
 * Takes the locale from the environment, then puts the numbers back to C.
 */
#include "platform/ui/locale.h"

#include <clocale>

void EnsureUtf8Locale() {
    std::setlocale(LC_ALL, "");
    RestoreNumericLocale();
}

void RestoreNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
