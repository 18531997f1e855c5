#include "map/layerfiles.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/strutil.h"
#include "services/messages.h"
#include "services/paths.h"

namespace {
std::vector<std::string> gQueuedWarnings;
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

void QueueLayerWarning(const std::string& path, const std::string& text) {
    if (!gReportedFiles.insert(path).second) return;
    gQueuedWarnings.push_back(text);
}

bool LayerWarningsPending() { return !gQueuedWarnings.empty(); }

std::vector<std::string> TakeLayerWarnings() {
    std::vector<std::string> taken;
    taken.swap(gQueuedWarnings);
    return taken;
}

void ShowLayerWarnings() {
    for (const std::string& text : TakeLayerWarnings()) ReportWarning(text, kMbIconExclamation);
}

void ForgetLayerWarnings() {
    gQueuedWarnings.clear();
    gReportedFiles.clear();
}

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
    FileStamp directory = StampOf(slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash)));
    auto it = gResolved.find(path);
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
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool ScanFieldUint32(std::string_view field, uint32_t& value) {
    field = SkipBlanks(field);
    if (!DropPlusSign(field)) return false;
    uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool TakeFiniteDouble(std::string_view& text, double& value) {
    std::string_view rest = text;
    double v = 0;
    if (!TakeLeadingDouble(rest, v) || !std::isfinite(v)) return false;
    value = v;
    text = rest;
    return true;
}

bool Utf8ToCp1251(std::string_view utf8, std::string& bytes) {
    // The reverse of the decoding table, built from it once.
    static const std::unordered_map<uint32_t, char> reverse = [] {
        std::unordered_map<uint32_t, char> map;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string one = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
            uint32_t cp = 0;
            if (one.size() == 2)
                cp = ((static_cast<unsigned char>(one[0]) & 0x1Fu) << 6) | (static_cast<unsigned char>(one[1]) & 0x3Fu);
            else if (one.size() == 3)
                cp = ((static_cast<unsigned char>(one[0]) & 0x0Fu) << 12) |
                     ((static_cast<unsigned char>(one[1]) & 0x3Fu) << 6) | (static_cast<unsigned char>(one[2]) & 0x3Fu);
            if (cp != 0 && cp != 0xFFFD) map.emplace(cp, static_cast<char>(b));
        }
        return map;
    }();
    if (!IsValidUtf8(utf8)) return false;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t n = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
        uint32_t cp = c & (n == 2 ? 0x1Fu : (n == 3 ? 0x0Fu : 0x07u));
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        auto it = reverse.find(cp);
        if (it == reverse.end()) return false;
        out += it->second;
        i += n;
    }
    bytes = std::move(out);
    return true;
}
