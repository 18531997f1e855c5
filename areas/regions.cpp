#include "areas/regions.h"

#include <cctype>
#include <charconv>

#include "model/network.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"

std::string RegionFilePath(const std::string& name, std::string_view extension) {
    return GetFilePath(DirKind::Project, name + std::string(extension));
}

std::string FormatRegionHeader(const RegionData& d) {
    std::string text = StrPrintf(" %d %d %d %d %d", d.rect.left, d.rect.top, d.rect.Height(), d.rect.Width(),
                                 static_cast<int>(d.siteIds.size()));
    for (int32_t id : d.siteIds) text += StrPrintf(" %d", id);
    return text;
}

namespace {
// C's "%d": white space skipped, an optional sign, digits; false when no number is there or it
// does not fit.
bool ScanInt(std::string_view text, size_t& pos, int32_t& value) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    std::string_view rest = text.substr(pos);
    if (!DropPlusSign(rest)) return false;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc()) return false;
    pos = static_cast<size_t>(ptr - text.data());
    return true;
}
}  // namespace

RegionHeaderStatus ParseRegionHeader(std::string_view text, RegionHeader& header) {
    size_t pos = 0;
    int32_t v[5] = {};
    for (int32_t& value : v)
        if (!ScanInt(text, pos, value)) return RegionHeaderStatus::BadRectangle;
    if (v[4] < 0) return RegionHeaderStatus::BadRectangle;
    RegionHeader h;
    const long long right = static_cast<long long>(v[0]) + v[3], bottom = static_cast<long long>(v[1]) + v[2];
    if (right > INT32_MAX || right < INT32_MIN || bottom > INT32_MAX || bottom < INT32_MIN)
        return RegionHeaderStatus::BadRectangle;
    h.rect = {v[0], v[1], static_cast<int>(right), static_cast<int>(bottom)};
    for (int32_t i = 0; i < v[4]; ++i) {
        int32_t id = 0;
        if (!ScanInt(text, pos, id)) {
            header = std::move(h);  // the rectangle and the ids before the bad one
            return RegionHeaderStatus::BadSiteId;
        }
        h.siteIds.push_back(id);
    }
    header = std::move(h);
    return RegionHeaderStatus::Ok;
}

bool WriteRegionHeader(const RegionData& data) {
    const std::string path = RegionFilePath(data.name, ".rg0");
    try {
        if (!IsSafeFileName(data.name)) throw ZelError("unsafe file name");
        SafeWriteFile(path, FormatRegionHeader(data));
    } catch (const ZelError&) {
        ReportWarning(std::string(tr("Fail to create file")) + path, kMbIconExclamation);
        return false;
    }
    if (gProjectLog && gCurrentNetwork)
        gProjectLog->AddRegionRecord(data.siteIds, data.rect, gCurrentNetwork->GetData().name, data.name + ".rg0");
    return true;
}
