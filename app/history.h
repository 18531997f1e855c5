#pragma once
// The history of created files: each record of the project's log as a row of the history window,
// with a check that the result file and the project still agree with what was registered.
//
// A record matches when its file opens, a network of its name still exists, the file's centre,
// rectangle corners or every trace node (as map points) are the record's, every site or station
// id of the file belongs to that network (and, for a region or trace, to the record's ids), and
// the heights and range agree to the one decimal that the log keeps. Nothing else is compared.
// No check shows a message: every problem becomes the row's status.
#include <cstdint>
#include <string>
#include <vector>

#include "model/zellog.h"

enum LogRecordStatus : int {
    kLogOk = 0,
    kLogPosition = 1,    // a centre, rectangle corner or trace node differs, or lies off the area
    kLogSiteId = 2,      // a site id names no site of the network (or differs from the record's)
    kLogHr = 3,          // the first height differs
    kLogHt = 4,          // the second height differs
    kLogDistance = 6,    // the range differs
    kLogFileMissed = 7,  // the file cannot be opened
    kLogSiteList = 8,    // a site id of the file is not among the record's
    kLogFileFormat = 9,  // the file is too short or a keyword is not where it belongs
    kLogNoNetwork = 10,  // the record's network no longer exists
    kLogStationId = 11,  // a relay coverage's station id differs or names no station
};

// The status of a record: its file in the project directory (found whatever its letter case)
// against the record and the log's networks.
int CheckLogRecord(const TZELLogRecord& record, const TZELLog& log);
// The status text (English, to be translated where shown) of a record kind and status.
const char* LogStatusText(int kind, int status);
// A log time as "Thu Mar  5 14:07:00 2026": English names whatever the user's locale.
std::string LogTimeText(int64_t time);

enum LogRecordImage : int {
    kLogImageNone = -1,
    kLogImageCoverage = 0,
    kLogImageLineOfSight = 1,
    kLogImageTrace = 2,
    kLogImageRegion = 3,
};
// The picture of a file by its extension: ".lev", ".los", containing ".trs", containing ".rg".
int LogRecordImage(const std::string& fileName);

// One row of the history window.
struct HistoryRow {
    std::string title;    // the file's full path in the project directory
    std::string network;  // the record's network name
    std::string time;     // LogTimeText
    std::string status;   // translated
    int image = kLogImageNone;
};
// The rows of every record of the log, in its order, each checked.
std::vector<HistoryRow> BuildHistoryRows(const TZELLog& log);
