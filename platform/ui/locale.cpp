#include "platform/ui/locale.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr char kHugePageTunable[] = "glibc.malloc.hugetlb";

// True when transparent huge pages are given only to memory that asks for them, and the heap
// does not ask yet (nor did a start before this one: a setuid start drops the tunables).
bool HeapWantsHugePages() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if ((tunables && std::strstr(tunables, kHugePageTunable)) || std::getenv("ZEL_HEAP_REEXEC")) return false;
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}

}  // namespace

void EnsureUtf8Locale(char** argv, bool hugePageHeap) {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = (codeset && std::strcmp(codeset, "UTF-8") == 0) || std::getenv("ZEL_UTF8_REEXEC");
    const bool hugePages = hugePageHeap && HeapWantsHugePages();
    if (utf8 && !hugePages) {
        RestoreNumericLocale();
        return;
    }
    if (!utf8) {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("ZEL_UTF8_REEXEC", "1", 1);
    }
    if (hugePages) {
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        std::string all = tunables && *tunables ? std::string(tunables) + ":" : std::string();
        setenv("GLIBC_TUNABLES", (all + kHugePageTunable + "=1").c_str(), 1);
        setenv("ZEL_HEAP_REEXEC", "1", 1);
    }
    execv("/proc/self/exe", argv);  // returns only on failure: go on as we are
    RestoreNumericLocale();
}

void RestoreNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
