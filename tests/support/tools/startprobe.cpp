// Starts as the program starts (its restart, then its locale), changes its own environment
// further, and starts `env` in the user's environment, writing to the file named by its argument.
// On standard error: "start" at every start, then the codeset of its locale.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/restart.h"
#include "platform/userenv.h"

int main(int argc, char** argv) {
    std::fputs("start\n", stderr);
    RestartInUtf8LocaleWithHugePageHeap(argv);
    std::setlocale(LC_ALL, "");
    std::fprintf(stderr, "codeset %s\n", nl_langinfo(CODESET));
    setenv("ZEL_PROBE_OWN", "1", 1);
    if (argc != 2) return 2;
    const std::string script = "/usr/bin/env > \"$0.part\" && /bin/mv \"$0.part\" \"$0\"";
    return StartInUserEnvironment({"/bin/sh", "-c", script, argv[1]}) ? 0 : 1;
}
