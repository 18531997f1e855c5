#pragma once
// The log of created files: every result file that a calculation writes beside the project
// (coverage and line-of-sight files, region results, trace files) is registered here with the
// time it was made, the network it was made for and the parameters that identify it, so that
// the history window can list the results and check each one against its file and the project.
// The log mirrors its records in a text file beside the project (the project's name with
// ".log"), rewritten whole, safely, after every change.
//
// File: "Records: <n>", then one line per record whose network still exists:
//   "%d.%d.%d (%d:%d) %13s %d %13s " month, day, year - 1900, hour, minute, network name, kind,
//   file name; then for kind 1 " %0.1lf %0.1lf %0.1lf %d XY:{<lon>} {<lat>}" (Hr, Ht, distance in
//   m, owner id, centre) and for kind 2 "Sites:(<n>)" + "<id>, " per site + "XY:(<n>)" +
//   "{<lon>} {<lat>}, " per point. Positions are the texts of FormatLongitude/FormatLatitude.
// Names may hold blanks: a name shorter than 13 characters is padded with blanks on its left,
// a longer one is written whole. The reader matches the network field against the project's
// network names (longest first, else it takes one blank-free word) and reads each kind's tail,
// whose shape is fixed, from the right, so that the file name is what lies between.
//
// Loading writes nothing and drops nothing: every record keeps the line it was read from and
// is written back as it stood until it changes; a line that does not read is kept as it stood,
// in its place, and written back unchanged. The file is written when a record really changes,
// and when the log goes (at the project's close) only if something is not in the file yet.
// A file that is there and does not read at all is never written over: its records are not
// known, so a log written from memory would lose them.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

class TNetwork;

enum LogRecordKind : int32_t { kLosLevRecord = 1, kRegTraceRecord = 2 };

struct TZELLogRecord {
    virtual ~TZELLogRecord() = default;
    // Seconds since 1970 counted on the local wall clock: broken down as UTC the value gives the
    // local date and time at which the record was made (summer time included).
    int64_t time = 0;
    std::string networkName;
    // The record's network was deleted (or did not exist when the record was made): the record
    // stays in memory for the history window but is no longer written.
    bool detached = false;
    int32_t kind = 0;
    std::string fileName;  // name and extension, without directory: the file lies in the project directory
    // The line the record was read from: written back as it stood until the record changes
    // (empty for a record made or changed since).
    std::string storedLine;
};

// A coverage level file or line-of-sight file.
struct TLosLevLogRecord : TZELLogRecord {
    int32_t id = 0;       // station id (relay networks) or site id
    Point centre;         // map point of the coverage centre
    double hr = 0;        // first height of the calculation, m
    double ht = 0;        // second height, m
    double distance = 0;  // maximum distance, m
};

// A region result file (points: the rectangle's top-left and bottom-right corners) or a trace
// file (points: the trace's nodes).
struct TRegTraceRecord : TZELLogRecord {
    std::vector<Point> points;
    std::vector<int32_t> siteIds;
};

class TZELLog {
public:
    explicit TZELLog(std::string path);
    // Writes the file a last time when it lacks something the log holds (a change whose write
    // failed, a detached network, a new path).
    ~TZELLog();
    TZELLog(const TZELLog&) = delete;
    TZELLog& operator=(const TZELLog&) = delete;

    // Replaces the file path without writing (Save As: the file under the new name is written at
    // the next change, or when the log goes).
    void SetFileName(std::string path);
    const std::string& FileName() const { return path_; }

    // Reads the file and writes nothing: every record line is taken, also when its network, its
    // result or its file is gone (the history window tells which); a line that does not read is
    // kept as it stands. A missing (or empty) file leaves the log empty. A file that is there and
    // does not read (no permission, no regular file, larger than a text file may be, a read error)
    // or whose first line is not the count leaves the log empty and the file kept as it is, byte
    // for byte, while the log has this path: the records made meanwhile stay in memory only.
    // Returns the warning that says so, to be said once (empty when the file read or is missing).
    std::string Load();
    // Writes the file safely; false (and the file unchanged) when it cannot be written or is kept
    // (see Load). A write that fails hands its text to the thread's warning scope
    // (services/warnscope.h), once until a write succeeds again.
    bool Save();
    // The file's content as Save writes it.
    std::string Text() const;

    // Add or update by (file name, network name, kind); an update keeps the record's time. The
    // file is written when a record is added or its values change.
    void AddLosLevRecord(int32_t id, Point centre, double hr, double ht, double distance, const std::string& network,
                         const std::string& fileName);
    void AddRegionRecord(const std::vector<int32_t>& siteIds, const Rect& rect, const std::string& network,
                         const std::string& fileName);
    void AddTraceRecord(const std::vector<int32_t>& siteIds, const std::vector<Point>& points,
                        const std::string& network, const std::string& fileName);
    // Every record of that file and network, of either kind, takes the new file name.
    void RenameRecordFile(const std::string& oldName, const std::string& newName, const std::string& network);
    // Every record of the old network name takes the new one (a network was renamed).
    void RenameNetwork(const std::string& oldName, const std::string& newName);
    // Removes the first record, of either kind, with that file name and network name.
    void RemoveRecord(const std::string& fileName, const std::string& network);
    // The records of a deleted network: kept in memory, no longer written. Does not save.
    void DetachNetwork(const std::string& network);

    const std::vector<std::unique_ptr<TZELLogRecord>>& Records() const { return records_; }
    // The network of a record: null when it was detached or no network has that name.
    TNetwork* NetworkOf(const TZELLogRecord& record) const;

    // The lines kept as they stood because they did not read as records.
    std::vector<std::string> UnreadLines() const;
    // Whether the file lacks something the log holds (written when the log goes).
    bool Unsaved() const { return dirty_; }
    // Whether the file did not read and is kept as it is (see Load).
    bool Kept() const { return kept_; }

    // The current time (replaced by tests).
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

private:
    TZELLogRecord* FindRecord(const std::string& fileName, const std::string& network, int32_t kind) const;
    template <class R>
    R& NewRecord(const std::string& network, const std::string& fileName, int32_t kind);
    // A record changed in memory: its read line no longer stands for it; the file is written.
    void Changed(TZELLogRecord* record);
    // A line that did not read, with the number of records read before it (its place).
    struct UnreadLine {
        size_t before;
        std::string text;
    };
    std::string path_;
    std::vector<std::unique_ptr<TZELLogRecord>> records_;
    std::vector<UnreadLine> unread_;
    bool dirty_ = false;
    bool kept_ = false;
    std::string writeFailure_;  // the text of the last write that failed, said once
};

// The log of the open project; null while no project is open.
extern TZELLog* gProjectLog;
// Makes a log for the path the current one (the previous log is saved and deleted first) and
// loads it; returns the load's warning for the caller to say (empty when there is none).
std::string OpenProjectLog(const std::string& path);
// Saves and deletes the current log (no log afterwards).
void CloseProjectLog();

// The first network of the project with that exact name, or null.
TNetwork* FindNetworkByName(const std::string& name);

// The log's time value of a moment: the local wall-clock time there (daylight saving included),
// counted as if it were UTC.
int64_t LogTimeOf(std::time_t moment);
// One record's line (without line end).
std::string FormatLogRecord(const TZELLogRecord& record);
