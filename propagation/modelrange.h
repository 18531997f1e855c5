#pragma once
// The question that the coverage models and the loss calculator ask when a parameter lies
// outside the range their formula was made for: the quantity, its value and unit, then
// "Parameters do not match model restriction. \nProceed anyway?" with Yes and No.
#include <string>

// "%s %0.3lf %s\n%s" (decimals 3) or "%s %0.1lf %s\n%s" (decimals 1) of the translated quantity,
// the value, the translated unit and the translated restriction text.
std::string ModelRestrictionText(const char* quantity, double value, const char* unit, int decimals);
// Asks it (Yes/No); true only for Yes.
bool ProceedDespiteRestriction(const char* quantity, double value, const char* unit, int decimals);
