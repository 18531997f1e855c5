/*
 * Keeps the program's directory settings and the current project's name in globals, and builds
 * paths from them on request. A relative setting is taken under gProgramDir at each call, so a
 * changed setting shows in the next path built, while gProjectPath is stored ready-made and
 * changes only when it is set or reset. Nothing here locks the globals.
 */
#include "services/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/strutil.h"

std::string gProgramDir;
std::string gMapDir;
std::string gEquipmentDir = "Equip";
std::string gProjectsDir = "Projects";
std::string gProjectDir = "Projects/Noname";
std::string gProjectName = "noname";
std::string gProjectFile = "noname.pro";
std::string gProjectPath;

// gProgramDir is left alone, as the relative defaults are resolved against it.
void ResetPathSettings() {
    gMapDir.clear();
    gEquipmentDir = "Equip";
    gProjectsDir = "Projects";
    gProjectDir = "Projects/Noname";
    gProjectName = "noname";
    gProjectFile = "noname.pro";
    gProjectPath.clear();
}

DirKind DirKindFromNumber(long long number) {
    if (number >= 0 && number <= 6) return static_cast<DirKind>(number);
    return DirKind::Program;
}

std::string NormalizeSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsAbsoluteSetting(std::string_view setting) {
    if (!setting.empty() && (setting[0] == '/' || setting[0] == '\\')) return true;
    // A drive letter counts as absolute too, so "D:\Maps" becomes "D:/Maps" and is not put under
    // the program's directory.
    return setting.size() >= 2 && setting[1] == ':' &&
           ((setting[0] >= 'A' && setting[0] <= 'Z') || (setting[0] >= 'a' && setting[0] <= 'z'));
}

void StripTrailingBackslash(std::string& path) {
    // A lone "/" is kept, since without it the root would become an empty path.
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

namespace {
std::string Join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

std::string UnderProgram(const std::string& setting) {
    std::string s = NormalizeSeparators(setting);
    if (IsAbsoluteSetting(s)) return s;
    if (s.empty()) return gProgramDir;
    return Join(gProgramDir, s);
}
}  // namespace

std::string GetDirectory(DirKind kind) {
    std::string dir;
    switch (kind) {
        case DirKind::Project: dir = UnderProgram(gProjectDir); break;
        case DirKind::Projects: dir = UnderProgram(gProjectsDir); break;
        case DirKind::Equipment: dir = UnderProgram(gEquipmentDir); break;
        case DirKind::Map:
        case DirKind::MapVector:
        case DirKind::MapText:
        case DirKind::MapHeader: dir = UnderProgram(gMapDir); break;
        case DirKind::Program:
        default: dir = gProgramDir; break;
    }
    StripTrailingBackslash(dir);
    return dir;
}

std::string GetFilePath(DirKind kind, std::string_view name) { return Join(GetDirectory(kind), name); }

// Reads gProjectDir and gProgramDir through GetFilePath, so both must be set before this call.
void SetProjectName(std::string_view name) {
    gProjectName = std::string(name);
    gProjectFile = gProjectName + ".pro";
    gProjectPath = GetFilePath(DirKind::Project, name) + ".pro";
}

// Leaves gProjectDir as it is: GetProjectFilePath goes on using that directory, with the new name.
void SetProjectPath(std::string_view path) {
    gProjectPath = NormalizeSeparators(path);
    size_t slash = gProjectPath.rfind('/');
    std::string file = slash == std::string::npos ? gProjectPath : gProjectPath.substr(slash + 1);
    size_t dot = file.rfind('.');
    gProjectFile = file;
    // Only the last extension goes: "a.b.pro" gives "a.b", while ".pro" stays whole so that the
    // name is not empty.
    gProjectName = (dot == std::string::npos || dot == 0) ? file : file.substr(0, dot);
}

std::string GetProjectFilePath(std::string_view extension) {
    return GetFilePath(DirKind::Project, gProjectName + "." + std::string(extension));
}

std::string GetProjectName() { return gProjectName; }
std::string GetProjectPath() { return gProjectPath; }

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Refuses two dots anywhere, so "a..b" fails as well.
    if (name.find("..") != std::string_view::npos) return false;
    // Read as unsigned, bytes from 0x80 up, as in UTF-8 names, pass; as negative chars they would
    // fall below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Ignores case in the last component only; the directory must exist as spelled. With "a.hdr" on
// disk, "/maps/A.HDR" gives "/maps/a.hdr". When several names match, the first that readdir
// returns wins, and with no match the path comes back unchanged.
std::string ResolveExistingPath(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    size_t slash = path.rfind('/');
    // For a file in the root, substr(0, 0) would be empty, hence the separate "/".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (EqualsNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

std::string DateText(int day, int month, int year) { return StrPrintf("%d.%d.%d", day, month, year); }

std::string CurrentDateText(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // tm_mon counts from 0 and tm_year from 1900; days and months get no leading zero, as in
    // 5.3.2024.
    return DateText(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

std::string CurrentDateText() { return CurrentDateText(std::chrono::system_clock::now()); }
