/*
 * Keeps at most one snapshot of the environment and starts programs with it. KeepUserEnvironment
 * replaces the snapshot, UserEnvironment hands out a copy of it, and StartInUserEnvironment turns
 * that copy into the arrays execve takes.
 */
#include "platform/userenv.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {
// No value means nothing was kept; a kept but empty list still counts as kept.
std::optional<std::vector<std::string>> gKept;

std::vector<std::string> Present() {
    std::vector<std::string> all;
    for (char** entry = environ; entry && *entry; ++entry) all.emplace_back(*entry);
    return all;
}
}  // namespace

void KeepUserEnvironment(const std::map<std::string, std::optional<std::string>>& asTheUserHadThem) {
    std::vector<std::string> kept;
    // An entry without '=' counts whole as its name.
    for (std::string& entry : Present())
        if (!asTheUserHadThem.count(entry.substr(0, entry.find('=')))) kept.push_back(std::move(entry));
    // A name given without a value was dropped above and is not added back, so it ends up unset.
    for (const auto& [name, value] : asTheUserHadThem)
        if (value) kept.push_back(name + "=" + *value);
    gKept = std::move(kept);
}

std::vector<std::string> UserEnvironment() { return gKept ? *gKept : Present(); }

bool StartInUserEnvironment(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // The pointer arrays below point into argv and this copy, and are built before the fork
    // because the child must not allocate.
    const std::vector<std::string> environment = UserEnvironment();
    std::vector<char*> args, env;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // A child of a threaded program: nothing but calls that are safe after fork.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
