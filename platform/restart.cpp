/*
 * Decides whether the process must replace itself to get a UTF-8 locale or huge pages for malloc.
 * The first run writes the changed variables and their marks into its environment and calls execv,
 * which hands them to the new image. The second run finds a valid mark, undoes the changes and
 * returns before the checks, so it does not start itself again. Each path that stays in the
 * process ends by calling KeepUserEnvironment.
 */
#include "platform/restart.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/userenv.h"

namespace {
using Value = std::optional<std::string>;  // none: not set

constexpr char kUtf8Locale[] = "C.UTF-8";
constexpr char kTunable[] = "glibc.malloc.hugetlb";
// A mark holds "=" and the user's value of its variable, or nothing where the user set none.
constexpr char kLocaleMark[] = "ZEL_LOCALE_RESTART";
constexpr char kHeapMark[] = "ZEL_HEAP_RESTART";

Value Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? Value(value) : std::nullopt;
}

void SetVariable(const char* name, const Value& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// The user's value a mark holds, where it is one.
std::optional<Value> Marked(const Value& mark) {
    if (!mark) return std::nullopt;
    if (mark->empty()) return Value();
    if ((*mark)[0] != '=') return std::nullopt;
    return Value(mark->substr(1));
}

// Keeps unset and empty apart: an unset variable gives an empty mark, an empty value gives "=",
// and de_DE gives "=de_DE". Marked reverses this.
std::string Mark(const Value& user) { return user ? "=" + *user : std::string(); }

// Tunables are separated by colons, so a user's a=1 becomes a=1:glibc.malloc.hugetlb=1.
std::string WithHugePages(const Value& user) {
    return (user && !user->empty() ? *user + ":" : std::string()) + kTunable + "=1";
}

bool Utf8Locale() {
    // Builds a separate locale object, so the process's own locale is untouched; one that cannot
    // be loaded counts as not UTF-8.
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!locale) return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
}

bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    // The kernel puts brackets around the mode in force, as in "always [madvise] never"; an
    // unreadable file counts as no.
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}
}  // namespace

void RestartInUtf8LocaleWithHugePageHeap(char** argv) {
    const Value locale = Variable("LC_ALL"), tunables = Variable("GLIBC_TUNABLES");
    const Value localeMark = Variable(kLocaleMark), heapMark = Variable(kHeapMark);
    // Two levels of optional: the outer is empty without a usable mark, the inner where the user
    // had the variable unset.
    std::optional<Value> userLocale = Marked(localeMark), userTunables = Marked(heapMark);
    if (userLocale && locale != Value(kUtf8Locale)) userLocale.reset();
    if (userTunables && tunables != Value(WithHugePages(*userTunables))) userTunables.reset();
    if (userLocale || userTunables) {
        // Started again: what the restart changed is put back, but for the toolkit's locale.
        if (userTunables) {
            SetVariable("GLIBC_TUNABLES", *userTunables);
            unsetenv(kHeapMark);
        }
        std::map<std::string, Value> asTheUserHadThem;
        if (userLocale) {
            unsetenv(kLocaleMark);
            asTheUserHadThem["LC_ALL"] = *userLocale;
        }
        KeepUserEnvironment(asTheUserHadThem);
        return;
    }
    const bool forLocale = !Utf8Locale();
    const bool forHeap = (!tunables || tunables->find(kTunable) == std::string::npos) && getauxval(AT_SECURE) == 0 &&
                         HugePagesOnRequest();
    if (forLocale || forHeap) {
        if (forLocale) {
            setenv(kLocaleMark, Mark(locale).c_str(), 1);
            setenv("LC_ALL", kUtf8Locale, 1);
        }
        if (forHeap) {
            setenv(kHeapMark, Mark(tunables).c_str(), 1);
            setenv("GLIBC_TUNABLES", WithHugePages(tunables).c_str(), 1);
        }
        execv("/proc/self/exe", argv);  // returns only on failure: on as the user started it
        // All four variables go back to what they held on entry, unset ones included, before the
        // environment is kept below.
        SetVariable("LC_ALL", locale);
        SetVariable("GLIBC_TUNABLES", tunables);
        SetVariable(kLocaleMark, localeMark);
        SetVariable(kHeapMark, heapMark);
    }
    KeepUserEnvironment();
}
