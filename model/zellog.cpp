#include "model/zellog.h"

#include <algorithm>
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
#include "services/fileproblem.h"
#include "services/texts.h"
#include "services/warnscope.h"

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
    Scanner& Int(int32_t& value) { return Number(value); }
    Scanner& Real(double& value) { return Number(value); }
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
    size_t Pos() const { return pos_; }

private:
    template <typename T>
    Scanner& Number(T& value) {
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
    std::string text[2];
    for (int k = 0; k < 2; ++k)
        text[k] = StrPrintf("%c %d-%d-%.2f", hemi[k], deg[k], min[k], static_cast<double>(static_cast<float>(sec[k])));
    p = ParseMapPoint(text[0], text[1]);
    return true;
}

std::string PositionText(Point p) {
    GeoPoint g = MapPointToGeo(p);
    return "{" + FormatLongitude(g) + "} {" + FormatLatitude(g) + "}";
}

// "%13s": the name right-aligned in 13 columns, a longer one whole.
std::string Right13(const std::string& name) {
    return std::string(name.size() < 13 ? 13 - name.size() : 0, ' ') + name;
}

// The whole text as one number.
template <typename T>
bool WholeNumber(std::string_view text, T& value) {
    if (!DropPlusSign(text) || text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Takes the last blank-separated word off the end of `head` (and the blank before it).
bool TakeLastWord(std::string_view& head, std::string_view& word) {
    const size_t blank = head.rfind(' ');
    if (blank == std::string_view::npos || blank + 1 == head.size()) return false;
    word = head.substr(blank + 1);
    head = head.substr(0, blank);
    return true;
}

// The file field (the name right-aligned in 13 columns): the name without its padding.
bool FileFromField(std::string_view field, std::string& file) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    if (field.empty()) return false;
    file.assign(field);
    return true;
}

// Kind 1 after "<kind> ": "<file field>  <Hr> <Ht> <distance> <id> XY:{<lon>} {<lat>}". The tail
// is read from the right (its last "XY:{" is the tail's: a position never holds one), so the
// file field is what lies before it.
std::unique_ptr<TZELLogRecord> ParseLosLevBody(std::string_view body) {
    const size_t xy = body.rfind("XY:{");
    if (xy == std::string_view::npos) return nullptr;
    std::string_view head = body.substr(0, xy);
    if (head.empty() || head.back() != ' ') return nullptr;
    head.remove_suffix(1);
    std::string_view hr, ht, distance, id;
    if (!TakeLastWord(head, id) || !TakeLastWord(head, distance) || !TakeLastWord(head, ht) ||
        !TakeLastWord(head, hr) || head.empty() || head.back() != ' ')
        return nullptr;
    head.remove_suffix(1);
    auto r = std::make_unique<TLosLevLogRecord>();
    if (!WholeNumber(hr, r->hr) || !WholeNumber(ht, r->ht) || !WholeNumber(distance, r->distance) ||
        !WholeNumber(id, r->id) || !FileFromField(head, r->fileName))
        return nullptr;
    Scanner s(body.substr(xy));
    s.Lit("XY:");
    if (!s.Ok() || !ReadPosition(s, r->centre)) return nullptr;
    s.Ws();
    if (!s.AtEnd()) return nullptr;
    return r;
}

// Kind 2 after "<kind> ": "<file field> Sites:(<n>)<id>, ...XY:(<m>){<lon>} {<lat>}, ...". The
// last "Sites:(" of the line is the tail's (neither ids nor positions hold one).
std::unique_ptr<TZELLogRecord> ParseRegTraceBody(std::string_view body) {
    const size_t sites = body.rfind("Sites:(");
    if (sites == std::string_view::npos) return nullptr;
    std::string_view head = body.substr(0, sites);
    if (head.empty() || head.back() != ' ') return nullptr;
    head.remove_suffix(1);
    auto r = std::make_unique<TRegTraceRecord>();
    if (!FileFromField(head, r->fileName)) return nullptr;
    std::string_view tail = body.substr(sites);
    Scanner s(tail);
    int32_t n = 0;
    s.Lit("Sites:(").Int(n).Lit(")");
    if (!s.Ok() || n < 0 || static_cast<size_t>(n) > tail.size()) return nullptr;
    for (int32_t i = 0; i < n && s.Ok(); ++i) {
        int32_t id = 0;
        s.Int(id).Lit(",").Ws();
        r->siteIds.push_back(id);
    }
    s.Lit("XY:(").Int(n).Lit(")");
    if (!s.Ok() || n < 0 || static_cast<size_t>(n) > tail.size()) return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        Point p;
        if (i > 0) s.Ws();
        if (!ReadPosition(s, p)) return nullptr;
        s.Lit(",");
        r->points.push_back(p);
    }
    s.Ws();
    if (!s.Ok() || !s.AtEnd()) return nullptr;
    return r;
}

// What follows the network field: " <kind> " and the kind's body.
std::unique_ptr<TZELLogRecord> ParseAfterNetwork(std::string_view rest) {
    if (rest.size() < 3 || rest[0] != ' ' || rest[2] != ' ') return nullptr;
    const char kind = rest[1];
    const std::string_view body = rest.substr(3);
    if (kind == '1') return ParseLosLevBody(body);
    if (kind == '2') return ParseRegTraceBody(body);
    return nullptr;  // another kind: kept as a line
}

// One record line; null when it does not read. `networks` are the project's network names,
// longest first: the network field is the first of them that the line bears, right-aligned in
// 13 columns, and whose tail then reads; else the first blank-free word (a network the project
// no longer has).
std::unique_ptr<TZELLogRecord> ParseRecord(std::string_view line, const std::vector<std::string>& networks) {
    Scanner s(line);
    int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
    s.Int(month).Lit(".").Int(day).Lit(".").Int(year).Ws().Lit("(").Int(hour).Lit(":").Int(minute).Lit(")").Lit(" ");
    if (!s.Ok() || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || year < 0 || year > 100000)
        return nullptr;
    const std::string_view rest = line.substr(s.Pos());
    std::unique_ptr<TZELLogRecord> record;
    std::string network;
    for (const std::string& name : networks) {
        const std::string field = Right13(name);
        if (rest.substr(0, field.size()) != field) continue;
        record = ParseAfterNetwork(rest.substr(field.size()));
        if (record) {
            network = name;
            break;
        }
    }
    if (!record) {
        std::string_view word = rest;
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        const size_t end = std::min(word.find(' '), word.size());
        if (end == 0) return nullptr;
        record = ParseAfterNetwork(word.substr(end));
        if (!record) return nullptr;
        network.assign(word.substr(0, end));
    }
    std::tm tm{};
    tm.tm_year = year;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    record->time = static_cast<int64_t>(::timegm(&tm));
    record->kind = dynamic_cast<TLosLevLogRecord*>(record.get()) ? kLosLevRecord : kRegTraceRecord;
    record->networkName = std::move(network);
    return record;
}

// The project's network names, longest first (a name that another one begins with is tried
// after it).
std::vector<std::string> NetworkNamesLongestFirst() {
    std::vector<std::string> names;
    for (const auto& network : gNetworks) names.push_back(network->GetData().name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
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
    std::string line = StrPrintf("%d.%d.%d (%d:%d) ", tm.tm_mon + 1, tm.tm_mday, tm.tm_year, tm.tm_hour, tm.tm_min) +
                       Right13(r.networkName) + StrPrintf(" %d ", r.kind) + Right13(r.fileName) + " ";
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
        if (dirty_) Save();
    } catch (...) {
        // A log that cannot be written keeps its previous file.
    }
}

void TZELLog::SetFileName(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    dirty_ = true;  // the file under the new name does not hold the records yet
    kept_ = false;  // the file that did not read stays where it is, under the old name
}

std::string TZELLog::Text() const {
    size_t count = unread_.size();
    for (const auto& r : records_)
        if (!r->detached) ++count;
    std::string text = StrPrintf("Records: %d\r\n", static_cast<int>(count));
    size_t u = 0;
    for (size_t k = 0; k <= records_.size(); ++k) {
        for (; u < unread_.size() && unread_[u].before <= k; ++u) text += unread_[u].text + "\r\n";
        if (k == records_.size()) break;
        const TZELLogRecord& r = *records_[k];
        if (!r.detached) text += (r.storedLine.empty() ? FormatLogRecord(r) : r.storedLine) + "\r\n";
    }
    return text;
}

bool TZELLog::Save() {
    if (path_.empty() || kept_) return false;
    try {
        SafeWriteFile(path_, Text());
        dirty_ = false;
        writeFailure_.clear();
        return true;
    } catch (const ZelError& e) {
        const std::string text = StrPrintf(tr("The log of created files is not written: %s"), e.what());
        if (text != writeFailure_) {
            writeFailure_ = text;
            if (!WarnInScope(text)) std::fprintf(stderr, "%s\n", text.c_str());
        }
        return false;
    }
}

std::string TZELLog::Load() {
    records_.clear();
    unread_.clear();
    dirty_ = false;
    kept_ = false;
    std::vector<std::string> lines;
    const FileRead read = ReadTextLines(path_, lines);
    // Kept: its records are not known, and a log written from memory would lose them.
    const auto keep = [this](const std::string& problem) {
        kept_ = true;
        return problem + "\n" +
               tr("The log of created files could not be read; it is left as it is, and the results made now are "
                  "not entered in it.");
    };
    if (read.Missing()) return {};
    if (read != TextReadStatus::Ok) return keep(FileProblemText(path_, read));
    // An empty file holds nothing to lose.
    if (std::all_of(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; }))
        return {};
    Scanner head(lines[0]);
    int32_t count = 0;
    head.Lit("Records:").Int(count).Ws();
    if (!head.Ok() || !head.AtEnd() || count < 0) return keep(StrPrintf(tr("Wrong format of %s"), path_.c_str()));
    // Every line after the count is taken, whatever the count says: a line past it is kept too.
    const std::vector<std::string> networks = NetworkNamesLongestFirst();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::unique_ptr<TZELLogRecord> record = ParseRecord(line, networks);
        if (!record) {
            unread_.push_back({records_.size(), line});
            continue;
        }
        record->storedLine = line;
        records_.push_back(std::move(record));
    }
    return {};
}

std::vector<std::string> TZELLog::UnreadLines() const {
    std::vector<std::string> lines;
    for (const UnreadLine& u : unread_) lines.push_back(u.text);
    return lines;
}

void TZELLog::Changed(TZELLogRecord* record) {
    if (record) record->storedLine.clear();
    dirty_ = true;
    Save();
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
R& TZELLog::NewRecord(const std::string& network, const std::string& fileName, int32_t kind) {
    auto r = std::make_unique<R>();
    r->kind = kind;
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
    if (r && r->id == id && r->centre == centre && r->hr == hr && r->ht == ht && r->distance == distance) return;
    if (!r) r = &NewRecord<TLosLevLogRecord>(network, fileName, kLosLevRecord);
    r->id = id;
    r->centre = centre;
    r->hr = hr;
    r->ht = ht;
    r->distance = distance;
    Changed(r);
}

void TZELLog::AddRegionRecord(const std::vector<int32_t>& siteIds, const Rect& rect, const std::string& network,
                              const std::string& fileName) {
    AddTraceRecord(siteIds, {Point{rect.left, rect.top}, Point{rect.right, rect.bottom}}, network, fileName);
}

void TZELLog::AddTraceRecord(const std::vector<int32_t>& siteIds, const std::vector<Point>& points,
                             const std::string& network, const std::string& fileName) {
    auto* r = static_cast<TRegTraceRecord*>(FindRecord(fileName, network, kRegTraceRecord));
    if (r && r->points == points && r->siteIds == siteIds) return;
    if (!r) r = &NewRecord<TRegTraceRecord>(network, fileName, kRegTraceRecord);
    r->points = points;
    r->siteIds = siteIds;
    Changed(r);
}

void TZELLog::RenameRecordFile(const std::string& oldName, const std::string& newName, const std::string& network) {
    if (oldName == newName) return;
    bool changed = false;
    for (auto& r : records_)
        if (r->fileName == oldName && r->networkName == network) {
            r->fileName = newName;
            r->storedLine.clear();
            changed = true;
        }
    if (changed) Changed(nullptr);
}

void TZELLog::RenameNetwork(const std::string& oldName, const std::string& newName) {
    if (oldName == newName) return;
    bool changed = false;
    for (auto& r : records_)
        if (r->networkName == oldName) {
            r->networkName = newName;
            r->storedLine.clear();
            changed = true;
        }
    if (changed) Changed(nullptr);
}

void TZELLog::RemoveRecord(const std::string& fileName, const std::string& network) {
    for (size_t k = 0; k < records_.size(); ++k)
        if (records_[k]->fileName == fileName && records_[k]->networkName == network) {
            records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(k));
            // The kept lines after it keep their places among the records.
            for (UnreadLine& u : unread_)
                if (u.before > k) --u.before;
            Changed(nullptr);
            return;
        }
}

void TZELLog::DetachNetwork(const std::string& network) {
    for (auto& r : records_)
        if (r->networkName == network && !r->detached) {
            r->detached = true;
            dirty_ = true;  // written when the log goes, or at the next change
        }
}

// ---------------------------------------------------------------------------------------------
std::string OpenProjectLog(const std::string& path) {
    CloseProjectLog();
    gOpenLog = std::make_unique<TZELLog>(path);
    gProjectLog = gOpenLog.get();
    return gProjectLog->Load();
}

void CloseProjectLog() {
    gProjectLog = nullptr;
    gOpenLog.reset();
}
