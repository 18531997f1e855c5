/*
 * Turns directory text into absolute paths and then probes, shortens or creates them on disk. Text
 * passes through ExpandDirectoryText and then ResolveDirectoryText, and both CreateDirectoryPath
 * and NearestExistingDirectory start from that result. The state they share is gProgramDir, which
 * must be set before a relative text is resolved; while it is empty, such a text lands under the
 * root.
 */
#include "services/dirpath.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/strutil.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid_r puts the strings of the entry into this buffer, so pw_dir is valid only while the
    // buffer lives; the return copies it out in time.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}
}  // namespace

bool IsExistingDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExpandDirectoryText(std::string_view text) {
    std::string s = NormalizeSeparators(text);
    if (s == "~" || StartsWith(s, "~/")) {
        std::string home = HomeDirectory();
        // With a home of "/", "~/maps" becomes "/maps" and not "//maps". A lone "~" keeps the
        // slash, or the result would be empty.
        if (s.size() > 1 && !home.empty() && home.back() == '/') home.pop_back();
        s = home + s.substr(1);
    }
    return s;
}

std::string ResolveDirectoryText(std::string_view text) {
    std::string s = ExpandDirectoryText(text);
    if (s.empty() || s[0] == '/') return s;
    std::string base = gProgramDir.empty() ? std::string("/") : gProgramDir;
    if (base.back() != '/') base += '/';
    return base + s;
}

bool HasDriveLetter(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

void AddTrailingBackslash(std::string& path) {
    if (path.empty()) {
        WarnInScope(StrPrintf(tr("Internal error. Zero length.\n%s"), path.c_str()));
        return;
    }
    if (path.back() != '/') path += '/';
}

int CreateDirectoryPath(const std::string& given) {
    std::string path = ResolveDirectoryText(given);
    // The closing slash lets the loop treat the last level like the others: "/a/b" is tried as
    // "/", "/a/" and "/a/b/".
    AddTrailingBackslash(path);
    if (path.empty()) return 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash + 1);
        if (IsExistingDirectory(prefix)) continue;
        // EEXIST is no failure when another process made the directory after the probe above; a
        // plain file of that name still ends the walk.
        if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && IsExistingDirectory(prefix))) return 0;
    }
    return 1;
}

std::string MatchDirectoryCase(const std::string& path) {
    if (path.empty() || path[0] != '/' || IsExistingDirectory(path)) return path;
    std::string out;
    size_t pos = 1;
    // The bound includes size() so that a trailing slash yields one last empty name and is kept in
    // the result.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        const std::string name = path.substr(pos, slash - pos);
        const std::string parent = out.empty() ? std::string("/") : out + "/";
        std::string found;
        if (!name.empty() && name != "." && name != ".." && !IsExistingDirectory(parent + name)) {
            if (DIR* d = ::opendir(parent.c_str())) {
                while (const dirent* e = ::readdir(d))
                    if (EqualsNoCase(e->d_name, name) && IsExistingDirectory(parent + e->d_name)) {
                        found = e->d_name;
                        break;
                    }
                ::closedir(d);
            }
            // pos - 1 is the slash before the unmatched name, so "/data" and the rest "/x/y" join
            // without a gap.
            if (found.empty()) return out + path.substr(pos - 1);  // the rest as it was
        }
        out += "/" + (found.empty() ? name : found);
        pos = slash + 1;
    }
    return out;
}

void NearestExistingDirectory(std::string& path) {
    path = MatchDirectoryCase(ResolveDirectoryText(path));
    // Each pass drops one component: with only "/a" present, "/a/b/c" becomes "/a/b" and then
    // "/a".
    while (!path.empty() && !IsExistingDirectory(path)) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            path.clear();
        else if (slash == 0)
            path = "/";  // the root is as far as a path goes
        else
            path.erase(slash);
    }
}
