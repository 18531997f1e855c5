#include "platform/ui/locale.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

void EnsureUtf8Locale(char** argv) {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if ((codeset && std::strcmp(codeset, "UTF-8") == 0) || std::getenv("ZEL_UTF8_REEXEC")) {
        RestoreNumericLocale();
        return;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ZEL_UTF8_REEXEC", "1", 1);
    execv("/proc/self/exe", argv);  // returns only on failure: go on as we are
    RestoreNumericLocale();
}

void RestoreNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
