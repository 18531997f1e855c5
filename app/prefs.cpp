/*
 * Turns the directory texts of a new project into checked, existing directories and then into
 * global settings. CheckNewProjectDirectories creates what is missing and, on success, leaves the
 * created levels in gMadeLevels, where TakeMadeProjectDirectories picks them up so a caller can
 * undo them through RemoveEmptyDirectories. StoreNewProjectSettings performs no checks of its own,
 * so it belongs after a passed check; both build the project path with SamplePath. The general
 * parameters are copied field by field to and from gPreferences.
 */
#include "app/prefs.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/strutil.h"
#include "services/dirpath.h"
#include "services/earth.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string WithoutTrailingSeparator(std::string_view text) {
    std::string s(text);
    StripTrailingBackslash(s);
    return s;
}

// The levels of an absolute path that do not exist yet, deepest first.
std::vector<std::string> MissingLevels(const std::string& path) {
    // With only "/a" present, "/a/b/c" gives "/a/b/c" then "/a/b". The search stops at the first
    // level that exists, or after a level directly under the root.
    std::vector<std::string> missing;
    std::string p = WithoutTrailingSeparator(path);
    while (p.size() > 1 && !Exists(p)) {
        missing.push_back(p);
        const size_t slash = p.rfind('/');
        if (slash == std::string::npos || slash == 0) break;
        p.erase(slash);
    }
    return missing;
}

// Children must go before parents because rmdir removes only empty directories. Its result is
// ignored: a level that has gained a file stays, and so do the levels above it.
void RemoveLevels(const std::vector<std::string>& deepestFirst) {
    for (const std::string& level : deepestFirst) ::rmdir(level.c_str());
}

// The levels the last passing check made, until the New command takes them.
std::vector<std::string> gMadeLevels;

DirectoryCheck Refuse(const char* message) { return DirectoryCheck{false, tr(message)}; }
}  // namespace

DirAppData InitialDirectories() {
    DirAppData d;
    d.name = tr("<Enter name>");
    d.location = GetDirectory(DirKind::Projects);
    d.equipment = GetDirectory(DirKind::Equipment);
    return d;
}

// A parameter added to GeneralPreferences has to be copied both here and in
// StoreGeneralPreferences, or edits to it are lost.
GeneralPreferences CurrentGeneralPreferences() {
    GeneralPreferences g;
    g.kFactor = gPreferences.kFactor;
    g.temperature = gPreferences.temperature;
    g.atmosphericLoss = gPreferences.atmosphericLoss;
    g.maxDistance = gPreferences.maxDistance;
    g.rainZone = gPreferences.rainZone;
    g.climateZone = gPreferences.climateZone;
    return g;
}

void StoreGeneralPreferences(const GeneralPreferences& g) {
    gPreferences.kFactor = g.kFactor;
    gPreferences.temperature = g.temperature;
    gPreferences.atmosphericLoss = g.atmosphericLoss;
    gPreferences.maxDistance = g.maxDistance;
    gPreferences.rainZone = g.rainZone;
    gPreferences.climateZone = g.climateZone;
    // Derived from the factor, as when a project is read.
    gPreferences.effectiveRadius = gPreferences.kFactor * gEarthRadius;
}

std::string StoredDirectory(std::string_view text) {
    // The length is tested before anything is expanded or stripped, so "/" gives the program
    // directory, just as an empty text does.
    if (text.size() <= 1) return gProgramDir;
    return WithoutTrailingSeparator(ExpandDirectoryText(text));
}

// Location "/home/p/" and name "Net/" give "/home/p/Net".
std::string SamplePath(std::string_view location, std::string_view name) {
    std::string base = StoredDirectory(location);
    if (!base.empty() && base[0] != '/') base = ResolveDirectoryText(base);
    std::string n = WithoutTrailingSeparator(name);
    if (!base.empty() && base.back() != '/') base += '/';
    return base + n;
}

bool IsValidProjectName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned so that the bytes of UTF-8 letters, 0x80 and up, do not turn negative and
    // count as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F ||
            std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

std::vector<std::string> TakeMadeProjectDirectories() { return std::exchange(gMadeLevels, {}); }

void RemoveEmptyDirectories(const std::vector<std::string>& deepestFirst) { RemoveLevels(deepestFirst); }

DirectoryCheck CheckNewProjectDirectories(const DirAppData& data, const ProceedQuestion& proceed) {
    // Cleared first, so a refused or declined check cannot hand over levels made by an earlier
    // one.
    gMadeLevels.clear();
    if (!IsExistingDirectory(ResolveDirectoryText(data.equipment))) return Refuse(N_("Invalid equipment directory"));
    if (!IsValidProjectName(WithoutTrailingSeparator(data.name))) return Refuse(N_("Invalid project directory"));
    const std::string sample = SamplePath(data.location, data.name);
    std::vector<std::string> made;
    if (IsExistingDirectory(sample)) {
        const std::string question =
            StrPrintf(tr("Project directory %s already exists.\nData can be loss. Proceed anyway?"), sample.c_str());
        // Declining is told from a refusal by the empty refusal text.
        if (!proceed(question)) return DirectoryCheck{};
    } else {
        // Must be worked out before the directories are created; afterwards no level would be
        // missing and nothing could be undone. For an existing directory the list stays empty, so
        // the cleanups below leave it alone.
        made = MissingLevels(sample);
        if (!CreateDirectoryPath(sample)) {
            // Creation may have stopped halfway, so the levels that did get made are removed.
            RemoveLevels(made);
            return Refuse(N_("Invalid project directory"));
        }
    }
    // A file of a unique name: a file the user keeps in the directory is never touched.
    std::string probe = sample + "/.zelcheck.XXXXXX";
    // mkstemp writes the chosen name into probe itself, which is why unlink below finds the right
    // file.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        RemoveLevels(made);
        return Refuse(N_("Invalid project directory"));
    }
    ::close(fd);
    ::unlink(probe.c_str());
    gMadeLevels = std::move(made);
    return DirectoryCheck{true, {}};
}

void StoreNewProjectSettings(const DirAppData& data, int32_t defaultNetworkKind) {
    gPreferences.defaultNetworkKind = defaultNetworkKind;
    gProjectsDir = StoredDirectory(data.location);
    // The path is derived again from location and name; data.samplePath is not read.
    gProjectDir = StoredDirectory(SamplePath(data.location, data.name));
    gEquipmentDir = StoredDirectory(data.equipment);
    SetProjectName(WithoutTrailingSeparator(data.name));
}
