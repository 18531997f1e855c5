// The history window's own reading of the result files its records name, on arbitrary contents:
// the input is a trace file, a region's ".rg0" header, one of its grids and a coverage file at
// once. Every record gets its row and a status the window has a text for; nothing is read
// outside the files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/history.h"
#include "model/network.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "services/texts.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
constexpr const char* kFiles[] = {"T.trs", "R.rg0", "R.rg1", "n1s1.lev", "n1s2.los"};

// A cellular network "F" with sites 1 and 2, and a log (kept in memory) with a record of every
// kind of file, one of them in a network that is gone.
const TZELLog& Log() {
    static const TZELLog* log = [] {
        NetworkData n(kCellular);
        n.name = "F";
        n.number = 1;
        gNetworks.push_back(std::make_unique<TNetwork>(n));
        gCurrentNetwork = gNetworks.back().get();
        for (int id : {1, 2}) {
            SiteData s;
            s.id = id;
            s.mapPosition = {20 * id, 30 * id};
            gCurrentNetwork->AddSite(s);
        }
        auto* made = new TZELLog(std::string());
        made->AddTraceRecord({1, 2}, {{10, 10}, {40, 60}, {20, 80}}, "F", "T.trs");
        made->AddRegionRecord({1, 2}, Rect{10, 12, 30, 40}, "F", "R.rg0");
        made->AddRegionRecord({1, 2}, Rect{10, 12, 30, 40}, "F", "R.rg1");
        made->AddLosLevRecord(1, {20, 30}, 30, 1.5, 10000, "F", "n1s1.lev");
        made->AddLosLevRecord(2, {40, 60}, 30, 1.5, 10000, "Gone", "n1s2.los");
        return made;
    }();
    return *log;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    const TZELLog& log = Log();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : kFiles) WriteFuzzFile(project.ProjectFile(name), bytes);
    const std::vector<HistoryRow> rows = BuildHistoryRows(log);
    if (rows.size() != log.Records().size()) __builtin_trap();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TZELLogRecord& record = *log.Records()[i];
        const int status = CheckLogRecord(record, log);
        switch (status) {
            case kLogOk:
            case kLogPosition:
            case kLogSiteId:
            case kLogHr:
            case kLogHt:
            case kLogDistance:
            case kLogFileMissed:
            case kLogSiteList:
            case kLogFileFormat:
            case kLogNoNetwork:
            case kLogStationId: break;
            default: __builtin_trap();
        }
        // The same check gives the same row, and every row says something.
        if (rows[i].status != tr(LogStatusText(record.kind, status)) || rows[i].status.empty()) __builtin_trap();
    }
    return 0;
}
