/*
 * Helpers for reading layer files: warnings given once per subject, file lookups remembered
 * between calls, and number fields parsed from text. The warning set and the lookup table are
 * globals without a lock, and each grows until its Forget function empties it.
 */
#include "map/layerfiles.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/strutil.h"
#include "services/paths.h"
#include "services/warnscope.h"

namespace {
std::set<std::string> gReportedFiles;

struct Resolution {
    FileStamp directory;
    std::string path;
};
std::unordered_map<std::string, Resolution> gResolved;

std::string_view SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

// Drops the '+' that scanf allows and from_chars does not.
}  // namespace

// The insert both tests and records, so a second call with the same string returns false until
// ForgetLayerWarnings.
bool FirstWarningAbout(const std::string& about) { return gReportedFiles.insert(about).second; }

void WarnOnceAbout(const std::string& about, const std::string& text) {
    if (FirstWarningAbout(about)) WarnInScope(text);
}

void ForgetLayerWarnings() { gReportedFiles.clear(); }

// A failed stat of whatever cause gives the default stamp.
FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

std::string ResolveLayerFile(const std::string& path) {
    size_t slash = path.rfind('/');
    // The directory part decides the stamp: "a/b" checks "a", "/b" checks "/", and "b" checks ".".
    FileStamp directory = StampOf(slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash)));
    auto it = gResolved.find(path);
    // Adding, removing or renaming an entry changes the directory's time, which forces a new
    // lookup; a directory that cannot be read is looked up every time.
    if (it != gResolved.end() && directory.exists && it->second.directory == directory) return it->second.path;
    std::string resolved = ResolveExistingPath(path);
    gResolved[path] = {directory, resolved};
    return resolved;
}

void ForgetResolvedLayerFiles() { gResolved.clear(); }

bool ScanFieldInt32(std::string_view field, int32_t& value) {
    field = SkipBlanks(field);
    if (!DropPlusSign(field)) return false;
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // Trailing text is accepted ("12abc" gives 12); no digits or overflow fails and leaves value
    // as it was.
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool ScanFieldUint32(std::string_view field, uint32_t& value) {
    field = SkipBlanks(field);
    if (!DropPlusSign(field)) return false;
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // A minus sign fails here, since from_chars takes none for unsigned types.
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool TakeFiniteDouble(std::string_view& text, double& value) {
    // Parsing a copy keeps text and value unchanged on failure.
    std::string_view rest = text;
    double v = 0;
    if (!TakeLeadingDouble(rest, v) || !std::isfinite(v)) return false;
    value = v;
    text = rest;
    return true;
}
