#include "app/history.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "areas/regions.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "platform/clocale.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "platform/tokens.h"
#include "propagation/covheader.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
// The names of the project directory, listed once for all the records of a history: a file
// named in another letter case is found without listing the directory for every record.
class ProjectFiles {
public:
    ProjectFiles() {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(GetDirectory(DirKind::Project), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            byLowerCase_.emplace(AsciiLower(name), name);
        }
    }
    // The path of a record's file, or "" for a name that could lead out of the project directory
    // (possible only in a hand-edited log): such a file is never opened.
    std::string Path(const std::string& fileName) const {
        if (!IsSafeFileName(fileName)) return std::string();
        const std::string exact = GetFilePath(DirKind::Project, fileName);
        struct stat st;
        if (::stat(exact.c_str(), &st) == 0) return exact;
        auto it = byLowerCase_.find(AsciiLower(fileName));
        return it == byLowerCase_.end() ? exact : GetFilePath(DirKind::Project, it->second);
    }

private:
    std::unordered_map<std::string, std::string> byLowerCase_;
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The log keeps heights and ranges with one decimal ("%0.1lf"): two values agree when they
// print alike, which every real change of 0.05 or more still tells apart.
bool SameInLog(double a, double b) {
    ScopedCNumbers c;
    return StrPrintf("%0.1lf", a) == StrPrintf("%0.1lf", b);
}

uint64_t Packed(Point p) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

int CheckCoverageRecord(const TLosLevLogRecord& r, const TZELLog& log, const ProjectFiles& files) {
    const std::string path = files.Path(r.fileName);
    if (path.empty()) return kLogFileMissed;
    // The header alone: a level file can be megabytes.
    std::FILE* f = OpenRegularStream(path);
    if (!f) return kLogFileMissed;
    char bytes[kCoverageHeaderSize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    CoverageHeader h;
    if (!DecodeCoverageHeader(std::string_view(bytes, got), h)) return kLogFileFormat;
    const Point centre = GeoToMapPoint(h.centre, true);  // off the area: (0, 0), compared as it is
    const TNetwork* network = log.NetworkOf(r);
    if (!network) return kLogNoNetwork;
    if (centre != r.centre) return kLogPosition;
    if (network->GetData().kind == kRelay) {
        if (h.id != r.id || !network->FindStation(h.id)) return kLogStationId;
    } else if (h.id != r.id || !network->FindSite(h.id)) {
        return kLogSiteId;
    }
    if (!SameInLog(h.baseHeight, r.hr)) return kLogHr;
    if (!SameInLog(h.subscriberHeight, r.ht)) return kLogHt;
    if (!SameInLog(h.maxDistance * 1000.0, r.distance)) return kLogDistance;
    return kLogOk;
}

// Each id of a file: a site of the network (2), and one of the record's (8).
int CheckSiteIds(const std::vector<int32_t>& ids, const TNetwork& network, const TRegTraceRecord& r) {
    const std::unordered_set<int32_t> recorded(r.siteIds.begin(), r.siteIds.end());
    for (int32_t id : ids) {
        if (!network.FindSite(id)) return kLogSiteId;
        if (!recorded.count(id)) return kLogSiteList;
    }
    return kLogOk;
}

int CheckRegionRecord(const TRegTraceRecord& r, const TZELLog& log, const std::string& path) {
    std::string text;
    if (ReadFileBytes(path, text) != TextReadStatus::Ok) return kLogFileMissed;
    RegionHeader h;
    const RegionHeaderStatus status = ParseRegionHeader(text, h);
    if (status == RegionHeaderStatus::BadRectangle) return kLogFileFormat;
    const TNetwork* network = log.NetworkOf(r);
    if (!network) return kLogNoNetwork;
    // A damaged log line can give a region record fewer than its two corners.
    if (r.points.size() < 2 || Point{h.rect.left, h.rect.top} != r.points[0] ||
        Point{h.rect.right, h.rect.bottom} != r.points[1])
        return kLogPosition;
    if (int ids = CheckSiteIds(h.siteIds, *network, r); ids != kLogOk) return ids;
    return status == RegionHeaderStatus::BadSiteId ? kLogFileFormat : kLogOk;
}

int CheckTraceRecord(const TRegTraceRecord& r, const TZELLog& log, const std::string& path) {
    std::string text;
    if (ReadFileBytes(path, text) != TextReadStatus::Ok) return kLogFileMissed;
    const TNetwork* network = log.NetworkOf(r);
    if (!network) return kLogNoNetwork;
    Tokens t(text);
    std::string_view skipped;
    double length = 0;
    int32_t points = 0, lossPoints = 0, count = 0;
    if (!t.Key("[HEADER]") || !t.Key("LENGTH=") || !t.Real(length) || !t.Key("POINTSNUM=") || !t.Int(points) ||
        !t.Key("LOSSPOINTSNUM=") || !t.Int(lossPoints) || !t.Key("LOSSFLAGS=") || !t.Next(skipped) ||
        !t.Key("[NODES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0)
        return kLogFileFormat;
    // Membership through a set: a trace of 10 000 nodes costs 10 000 look-ups, not 10^8 compares.
    std::unordered_set<uint64_t> recorded;
    for (Point p : r.points) recorded.insert(Packed(p));
    for (int32_t i = 0; i < count; ++i) {
        // Read as numbers: the writer keeps fractions of an arc-second.
        double lon = 0, lat = 0;
        if (!t.Real(lon) || !t.Real(lat)) return kLogFileFormat;
        const Point p = GeoToMapPoint(lon, lat, true);
        if (gOutOfArea || !recorded.count(Packed(p))) return kLogPosition;
    }
    if (!t.Key("[SITES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return kLogFileFormat;
    const std::unordered_set<int32_t> ids(r.siteIds.begin(), r.siteIds.end());
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!t.Int(id)) return kLogFileFormat;
        if (!network->FindSite(id)) return kLogSiteId;
        if (!ids.count(id)) return kLogSiteList;
    }
    return kLogOk;
}

int CheckResultRecord(const TRegTraceRecord& r, const TZELLog& log, const ProjectFiles& files) {
    const std::string path = files.Path(r.fileName);
    if (path.empty()) return kLogFileMissed;
    if (Contains(r.fileName, ".rg0")) return CheckRegionRecord(r, log, path);
    if (Contains(r.fileName, ".trs")) return CheckTraceRecord(r, log, path);
    // The grids of a region analysis: their content is not checked, but a missing file or a
    // deleted network is not "Ok".
    if (!CanOpenRegularFile(path)) return kLogFileMissed;
    return log.NetworkOf(r) ? kLogOk : kLogNoNetwork;
}
int Check(const TZELLogRecord& record, const TZELLog& log, const ProjectFiles& files) {
    switch (record.kind) {
        case kLosLevRecord: return CheckCoverageRecord(static_cast<const TLosLevLogRecord&>(record), log, files);
        case kRegTraceRecord: return CheckResultRecord(static_cast<const TRegTraceRecord&>(record), log, files);
        default: return kLogOk;
    }
}
}  // namespace

int CheckLogRecord(const TZELLogRecord& record, const TZELLog& log) { return Check(record, log, ProjectFiles()); }

const char* LogStatusText(int kind, int status) {
    switch (status) {
        case kLogPosition: return N_("Coordinates don't match");
        case kLogSiteId: return N_("Site ID doesn't match");
        case kLogFileMissed: return N_("File missed");  // kind 1 too: an empty cell would say nothing
        case kLogNoNetwork: return N_("No Network");
        case kLogFileFormat: return N_("Wrong file format");
        default: break;
    }
    if (kind == kLosLevRecord) {
        switch (status) {
            case kLogHr: return N_("Wrong Hr");
            case kLogHt: return N_("Wrong Ht");
            case kLogDistance: return N_("Wrong Distance");
            case kLogStationId: return N_("Station ID doesn't match");
            default: break;
        }
    } else if (kind == kRegTraceRecord && status == kLogSiteList) {
        return N_("Wrong Sites List");
    }
    return N_("Ok");
}

std::string LogTimeText(int64_t time) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (!::gmtime_r(&t, &tm) || tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 || tm.tm_mon > 11) return {};
    return StrPrintf("%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
}

int LogRecordImage(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return kLogImageNone;
    const std::string extension = fileName.substr(dot);
    if (extension == ".lev") return kLogImageCoverage;
    if (extension == ".los") return kLogImageLineOfSight;
    if (Contains(extension, ".trs")) return kLogImageTrace;
    if (Contains(extension, ".rg")) return kLogImageRegion;
    return kLogImageNone;
}

std::vector<HistoryRow> BuildHistoryRows(const TZELLog& log) {
    std::vector<HistoryRow> rows;
    rows.reserve(log.Records().size());
    const ProjectFiles files;
    for (const auto& record : log.Records()) {
        HistoryRow row;
        row.title = GetFilePath(DirKind::Project, record->fileName);
        row.network = record->networkName;
        row.time = LogTimeText(record->time);
        row.status = tr(LogStatusText(record->kind, Check(*record, log, files)));
        row.image = LogRecordImage(record->fileName);
        rows.push_back(std::move(row));
    }
    return rows;
}
