#include "areas/traces.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "platform/tokens.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"

TTraceViewMode gTraceGeneral;

void TraceData::AddNode(Point window) { nodes.push_back(ScreenToMapPoint(window, gAreaView->zoom)); }

std::string TraceFilePath(const std::string& name) { return GetFilePath(DirKind::Project, name + ".trs"); }

void TTrace::AssignId(const TNetwork& network) {
    bool any = false;
    long long low = 0, high = 0;
    for (const auto& trace : network.Traces()) {
        const StuffData* d = trace->Data();
        if (!d) continue;
        low = any ? std::min<long long>(low, d->id) : d->id;
        high = any ? std::max<long long>(high, d->id) : d->id;
        any = true;
    }
    long long id = !any ? 1 : (low >= 2 ? low - 1 : high + 1);
    data_.id = static_cast<int32_t>(std::clamp<long long>(id, INT32_MIN, INT32_MAX));
}

std::string FormatTraceHeader(const TraceData& d) {
    ScopedCNumbers c;
    std::string text = "[HEADER]\nLENGTH= 0\nPOINTSNUM= 1\nLOSSPOINTSNUM= 0\n";
    text += StrPrintf("LOSSFLAGS= %d\n[NODES]\nNUMBER= %d\n", d.lossFlags, static_cast<int>(d.nodes.size()));
    for (Point p : d.nodes) {
        GeoPoint g = MapPointToGeo(p);
        // Digits enough for the node to come back to its own cell: "%g"'s six would round
        // arc-seconds to whole ones, more than half a cell on fine maps.
        text += StrPrintf("%.10g %.10g\n", g.x, g.y);
    }
    text += StrPrintf("[SITES]\nNUMBER= %d\n", static_cast<int>(d.siteIds.size()));
    for (int32_t id : d.siteIds) text += StrPrintf("%d\n", id);
    text += "[DATA]\n0\n";
    return text;
}

TraceFileStatus ParseTraceFile(std::string_view text, TraceData& data) {
    Tokens t(text);
    double length = 0;
    int32_t points = 0, lossPoints = 0, flags = 0, count = 0;
    if (!t.Key("[HEADER]") || !t.Key("LENGTH=") || !t.Real(length) || !t.Key("POINTSNUM=") || !t.Int(points) ||
        !t.Key("LOSSPOINTSNUM=") || !t.Int(lossPoints) || !t.Key("LOSSFLAGS=") || !t.Int(flags))
        return TraceFileStatus::BadData;
    data.lossFlags = flags;
    if (!t.Key("[NODES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return TraceFileStatus::BadData;
    for (int32_t i = 0; i < count; ++i) {
        // Read as numbers, not by their integer digits: the writer keeps fractions of an
        // arc-second, and truncating them would move a node to the next cell (or off the area).
        double lon = 0, lat = 0;
        if (!t.Real(lon) || !t.Real(lat)) return TraceFileStatus::BadData;
        Point p = GeoToMapPoint(lon, lat, true);
        if (gOutOfArea) return TraceFileStatus::NodesOut;
        data.nodes.push_back(p);
    }
    if (!t.Key("[SITES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return TraceFileStatus::BadData;
    data.siteIds.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!t.Int(id)) return TraceFileStatus::BadData;
        data.siteIds.push_back(id);
    }
    return TraceFileStatus::Ok;
}

bool TTrace::ReadFile() {
    if (!IsSafeFileName(data_.name)) return false;
    std::string bytes;
    // A trace file copied from a case-blind system ("HIGHWAY.TRS") is still the trace's file.
    if (ReadFileBytes(ResolveExistingPath(TraceFilePath(data_.name)), bytes) != TextReadStatus::Ok) return false;
    switch (ParseTraceFile(bytes, data_)) {
        case TraceFileStatus::Ok: return true;
        case TraceFileStatus::BadData: ReportWarning(tr("Error reading trace data"), kMbIconExclamation); return false;
        case TraceFileStatus::NodesOut: ReportWarning(tr("Nodes Out"), kMbIconExclamation); return false;
    }
    return false;
}

bool TTrace::WriteHeader() const {
    if (!IsSafeFileName(data_.name)) return false;
    try {
        SafeWriteFile(TraceFilePath(data_.name), FormatTraceHeader(data_));
        return true;
    } catch (const ZelError&) {
        return false;
    }
}
