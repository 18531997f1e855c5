#pragma once
// A process locale with a decimal comma, as a Russian desktop sets it, for the tests that show
// the program's numbers do not follow it.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/testutil.h"

// LC_NUMERIC set to a locale whose decimal separator is a comma while the object lives (built
// with localedef where the system has none); Active() is false when no such locale can be made.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                return;
            }
        const std::string cmd = "localedef -i ru_RU -f UTF-8 " + dir_.File("ru_RU.UTF-8") + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            locPath_.emplace("LOCPATH", dir_.Path().c_str());
            active_ = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
        }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool Active() const { return active_; }

private:
    TempDir dir_;
    bool active_ = false;
    std::optional<ScopedEnv> locPath_;
};
