#include "model/zellog.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "map/coords.h"
#include "model/network.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"

TZELLog* gProjectLog = nullptr;

namespace {
std::unique_ptr<TZELLog> gOpenLog;

// Reads a record line the way C's scanf reads it with the log's formats: a blank in the format
// takes any white space (also none), %d and %f skip white space first, other characters must
// stand as they are.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    Scanner& Ws() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return *this;
    }
    Scanner& Lit(std::string_view literal) {
        if (ok_ && text_.substr(pos_, literal.size()) == literal)
            pos_ += literal.size();
        else
            ok_ = false;
        return *this;
    }
    Scanner& Int(int32_t& value) {
        if (!ok_) return *this;
        Ws();
        std::string_view digits = text_.substr(pos_);
        if (!DropPlusSign(digits)) {
            ok_ = false;
            return *this;
        }
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc())
            ok_ = false;
        else
            pos_ = static_cast<size_t>(ptr - text_.data());
        return *this;
    }
    Scanner& Real(double& value) {
        if (!ok_) return *this;
        Ws();
        std::string_view rest = text_.substr(pos_);
        if (!DropPlusSign(rest)) {
            ok_ = false;
            return *this;
        }
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (ec != std::errc())
            ok_ = false;
        else
            pos_ = static_cast<size_t>(ptr - text_.data());
        return *this;
    }
    // %s: a word of any length (white space before it skipped).
    Scanner& Word(std::string& word) {
        if (!ok_) return *this;
        Ws();
        size_t b = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (pos_ == b)
            ok_ = false;
        else
            word.assign(text_.substr(b, pos_ - b));
        return *this;
    }
    // %c: the next character as it is.
    Scanner& Char(char& c) {
        if (ok_ && pos_ < text_.size())
            c = text_[pos_++];
        else
            ok_ = false;
        return *this;
    }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// "{E 37-30-0.00} {N 55-45-20.50}": read as the Part's formats read them, each text formatted
// again with "%c %d-%d-%.2f" and the pair converted with ParseMapPoint.
bool ReadPosition(Scanner& s, Point& p) {
    char hemi[2] = {0, 0};
    int32_t deg[2] = {0, 0}, min[2] = {0, 0};
    double sec[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        if (k == 1) s.Ws();
        s.Lit("{").Char(hemi[k]).Int(deg[k]).Lit("-").Int(min[k]).Lit("-").Real(sec[k]).Lit("}");
    }
    if (!s.Ok()) return false;
    std::string lon =
        StrPrintf("%c %d-%d-%.2f", hemi[0], deg[0], min[0], static_cast<double>(static_cast<float>(sec[0])));
    std::string lat =
        StrPrintf("%c %d-%d-%.2f", hemi[1], deg[1], min[1], static_cast<double>(static_cast<float>(sec[1])));
    p = ParseMapPoint(lon, lat);
    return true;
}

std::string PositionText(Point p) {
    GeoPoint g = MapPointToGeo(p);
    return "{" + FormatLongitude(g) + "} {" + FormatLatitude(g) + "}";
}

void SplitFileName(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.rfind('.');
    base = dot == std::string::npos ? name : name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : name.substr(dot);
}

// Whether the result a record stands for still exists in its network.
bool ResultExists(const TZELLogRecord& r, const TNetwork& network) {
    if (r.kind == kLosLevRecord) return network.GetCoverageKind(static_cast<const TLosLevLogRecord&>(r).id) >= 0;
    std::string base, extension;
    SplitFileName(r.fileName, base, extension);
    if (extension.find(".rg") != std::string::npos && !network.FindRegion(base)) return false;
    if (extension.find(".trs") != std::string::npos && !network.FindTraceByName(base)) return false;
    return true;
}

// One record line; null when it does not read or names another kind.
std::unique_ptr<TZELLogRecord> ParseRecord(std::string_view line) {
    Scanner s(line);
    int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0, kind = 0;
    std::string network, file;
    s.Int(month).Lit(".").Int(day).Lit(".").Int(year).Ws().Lit("(").Int(hour).Lit(":").Int(minute).Lit(")");
    s.Word(network).Int(kind).Word(file).Ws();
    if (!s.Ok() || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || year < 0 || year > 100000)
        return nullptr;
    std::tm tm{};
    tm.tm_year = year;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    const int64_t time = static_cast<int64_t>(::timegm(&tm));
    std::unique_ptr<TZELLogRecord> record;
    if (kind == kLosLevRecord) {
        auto r = std::make_unique<TLosLevLogRecord>();
        s.Real(r->hr).Real(r->ht).Real(r->distance).Int(r->id).Ws().Lit("XY:");
        if (!s.Ok() || !ReadPosition(s, r->centre)) return nullptr;
        record = std::move(r);
    } else if (kind == kRegTraceRecord) {
        auto r = std::make_unique<TRegTraceRecord>();
        int32_t n = 0;
        s.Lit("Sites:(").Int(n).Lit(")");
        if (!s.Ok() || n < 0 || static_cast<size_t>(n) > line.size()) return nullptr;
        for (int32_t i = 0; i < n && s.Ok(); ++i) {
            int32_t id = 0;
            s.Int(id).Lit(",").Ws();
            r->siteIds.push_back(id);
        }
        s.Lit("XY:(").Int(n).Lit(")");
        if (!s.Ok() || n < 0 || static_cast<size_t>(n) > line.size()) return nullptr;
        for (int32_t i = 0; i < n; ++i) {
            Point p;
            if (i > 0) s.Ws();
            if (!ReadPosition(s, p)) return nullptr;
            s.Lit(",");
            r->points.push_back(p);
        }
        if (!s.Ok()) return nullptr;
        record = std::move(r);
    } else {
        return nullptr;
    }
    record->time = time;
    record->kind = kind;
    record->networkName = std::move(network);
    record->fileName = std::move(file);
    return record;
}
}  // namespace

int64_t LogTimeOf(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);
    local.tm_isdst = 0;
    return static_cast<int64_t>(::timegm(&local));
}

TNetwork* FindNetworkByName(const std::string& name) {
    int index = FindNetworkIndexByName(name);
    return index < 0 ? nullptr : gNetworks[static_cast<size_t>(index)].get();
}

std::string FormatLogRecord(const TZELLogRecord& r) {
    ScopedCNumbers c;
    const std::time_t t = static_cast<std::time_t>(r.time);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // "%13s" by hand: a name may hold any byte, a NUL included.
    auto right13 = [](const std::string& name) {
        return std::string(name.size() < 13 ? 13 - name.size() : 0, ' ') + name;
    };
    std::string line = StrPrintf("%d.%d.%d (%d:%d) ", tm.tm_mon + 1, tm.tm_mday, tm.tm_year, tm.tm_hour, tm.tm_min) +
                       right13(r.networkName) + StrPrintf(" %d ", r.kind) + right13(r.fileName) + " ";
    if (r.kind == kLosLevRecord) {
        const auto& k = static_cast<const TLosLevLogRecord&>(r);
        line += StrPrintf(" %0.1lf %0.1lf %0.1lf %d XY:", k.hr, k.ht, k.distance, k.id) + PositionText(k.centre);
    } else if (r.kind == kRegTraceRecord) {
        const auto& k = static_cast<const TRegTraceRecord&>(r);
        line += StrPrintf("Sites:(%d)", static_cast<int>(k.siteIds.size()));
        for (int32_t id : k.siteIds) line += StrPrintf("%d, ", id);
        line += StrPrintf("XY:(%d)", static_cast<int>(k.points.size()));
        for (Point p : k.points) line += PositionText(p) + ", ";
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
TZELLog::TZELLog(std::string path) : path_(std::move(path)) {}

TZELLog::~TZELLog() {
    try {
        Save();
    } catch (...) {
        // A log that cannot be written keeps its previous file.
    }
}

std::string TZELLog::Text() const {
    size_t count = 0;
    for (const auto& r : records_)
        if (!r->detached) ++count;
    std::string text = StrPrintf("Records: %d\r\n", static_cast<int>(count));
    for (const auto& r : records_)
        if (!r->detached) text += FormatLogRecord(*r) + "\r\n";
    return text;
}

bool TZELLog::Save() {
    if (path_.empty()) return false;
    try {
        SafeWriteFile(path_, Text());
        return true;
    } catch (const ZelError& e) {
        std::fprintf(stderr, "log of created files not written: %s\n", e.what());
        return false;
    }
}

void TZELLog::Load() {
    records_.clear();
    std::vector<std::string> lines;
    if (ReadTextLines(path_, lines) != TextReadStatus::Ok || lines.empty()) return;
    Scanner head(lines[0]);
    int32_t count = 0;
    head.Lit("Records:").Int(count).Ws();
    if (!head.Ok() || !head.AtEnd() || count < 0) return;
    bool whole = static_cast<size_t>(count) < lines.size();
    for (size_t i = 1; i <= static_cast<size_t>(count) && i < lines.size(); ++i) {
        std::unique_ptr<TZELLogRecord> record = ParseRecord(lines[i]);
        if (!record) {
            whole = false;  // a damaged line is skipped; the file stays as it is until the next change
            continue;
        }
        const TNetwork* network = FindNetworkByName(record->networkName);
        if (!network || !ResultExists(*record, *network)) continue;
        records_.push_back(std::move(record));
    }
    if (whole) Save();
}

TNetwork* TZELLog::NetworkOf(const TZELLogRecord& record) const {
    return record.detached ? nullptr : FindNetworkByName(record.networkName);
}

TZELLogRecord* TZELLog::FindRecord(const std::string& fileName, const std::string& network, int32_t kind) const {
    for (const auto& r : records_)
        if (r->fileName == fileName && r->networkName == network && r->kind == kind) return r.get();
    return nullptr;
}

template <class R>
R& TZELLog::NewRecord(const std::string& network, const std::string& fileName) {
    auto r = std::make_unique<R>();
    r->time = LogTimeOf(clock());
    r->networkName = network;
    r->detached = FindNetworkByName(network) == nullptr;
    r->fileName = fileName;
    R& ref = *r;
    records_.push_back(std::move(r));
    return ref;
}

void TZELLog::AddLosLevRecord(int32_t id, Point centre, double hr, double ht, double distance,
                              const std::string& network, const std::string& fileName) {
    auto* r = static_cast<TLosLevLogRecord*>(FindRecord(fileName, network, kLosLevRecord));
    if (!r) {
        r = &NewRecord<TLosLevLogRecord>(network, fileName);
        r->kind = kLosLevRecord;
    }
    r->id = id;
    r->centre = centre;
    r->hr = hr;
    r->ht = ht;
    r->distance = distance;
    Save();
}

void TZELLog::AddRegionRecord(const std::vector<int32_t>& siteIds, const Rect& rect, const std::string& network,
                              const std::string& fileName) {
    AddTraceRecord(siteIds, {Point{rect.left, rect.top}, Point{rect.right, rect.bottom}}, network, fileName);
}

void TZELLog::AddTraceRecord(const std::vector<int32_t>& siteIds, const std::vector<Point>& points,
                             const std::string& network, const std::string& fileName) {
    auto* r = static_cast<TRegTraceRecord*>(FindRecord(fileName, network, kRegTraceRecord));
    if (!r) {
        r = &NewRecord<TRegTraceRecord>(network, fileName);
        r->kind = kRegTraceRecord;
    }
    r->points = points;
    r->siteIds = siteIds;
    Save();
}

void TZELLog::RenameRecordFile(const std::string& oldName, const std::string& newName, const std::string& network) {
    bool changed = false;
    for (auto& r : records_)
        if (r->fileName == oldName && r->networkName == network) {
            r->fileName = newName;
            changed = true;
        }
    if (changed) Save();
}

void TZELLog::RenameNetwork(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    for (auto& r : records_)
        if (r->networkName == oldName) {
            r->networkName = newName;
            changed = true;
        }
    if (changed) Save();
}

void TZELLog::RemoveRecord(const std::string& fileName, const std::string& network) {
    for (auto it = records_.begin(); it != records_.end(); ++it)
        if ((*it)->fileName == fileName && (*it)->networkName == network) {
            records_.erase(it);
            Save();
            return;
        }
}

void TZELLog::DetachNetwork(const std::string& network) {
    for (auto& r : records_)
        if (r->networkName == network) r->detached = true;
}

// ---------------------------------------------------------------------------------------------
void OpenProjectLog(const std::string& path) {
    CloseProjectLog();
    gOpenLog = std::make_unique<TZELLog>(path);
    gProjectLog = gOpenLog.get();
    gProjectLog->Load();
}

void CloseProjectLog() {
    gProjectLog = nullptr;
    gOpenLog.reset();
}
