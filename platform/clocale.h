#pragma once
// Numbers in files are written with the C conventions (a point before the decimals) whatever
// locale the user's environment sets: while an object of this class lives, the printf family
// of the calling thread formats in the C locale.
#include <locale.h>

class ScopedCNumbers {
public:
    ScopedCNumbers();
    ~ScopedCNumbers();
    ScopedCNumbers(const ScopedCNumbers&) = delete;
    ScopedCNumbers& operator=(const ScopedCNumbers&) = delete;

private:
    locale_t previous_ = nullptr;
};
