#include "areas/traces.h"

#include <algorithm>
#include <filesystem>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/clocale.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "platform/tokens.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

TTraceViewMode gTraceGeneral;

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

std::function<void(const TTrace*)>& TraceGoneHook() {
    static std::function<void(const TTrace*)> hook;
    return hook;
}

TTrace::~TTrace() {
    if (TraceGoneHook()) TraceGoneHook()(this);
}

std::string UnreadTraceWarning(const TTrace& trace) {
    if (!trace.IsUnread()) return {};
    return StrPrintf(tr("The file of the trace \"%s\" did not read when the project was opened: the trace "
                        "can only be deleted."),
                     trace.GetTraceName().c_str());
}

TTrace* AsTrace(TStuff* object) {
    return object && object->GetTypeCode() == kTraceType ? dynamic_cast<TTrace*>(object) : nullptr;
}

TNetwork* NetworkOfTrace(const TStuff* trace) {
    if (!trace) return nullptr;
    for (const auto& n : gNetworks)
        for (const auto& t : n->Traces())
            if (t.get() == trace) return n.get();
    return nullptr;
}

std::unique_ptr<ZelReport> BuildTraceReport(const TTrace& trace, const TNetwork* network) {
    auto report = std::make_unique<ZelReport>(tr("Trace Information"), 30);
    try {
        auto line = [&](std::string text, int32_t weight = 400) {
            if (!report->AddLine(std::move(text), weight))
                throw ZelError(tr("Error: Out of memory"), "traces", __LINE__);
        };
        const TraceData& d = trace.GetData();
        line("");
        line(tr("Trace "), 700);
        line("     " + d.name);
        line(tr("Sites List: "), 700);
        for (int32_t id : d.siteIds)
            if (const TSite* site = network ? network->FindSite(id) : nullptr) line("     " + site->GetLabel());
        line("");
        line(tr("Nodes"), 700);
        line("");
        line(StrPrintf("   %s: %d", tr("Nodes Number"), static_cast<int>(d.nodes.size())));
        for (size_t i = 0; i < d.nodes.size(); ++i)
            line(StrPrintf("      %d: %d %d", static_cast<int>(i + 1), d.nodes[i].x, d.nodes[i].y));
    } catch (const ZelError&) {
        return nullptr;
    }
    return report;
}

void TTrace::ShowReport(ReportHost& host) {
    const TNetwork* network = NetworkOfTrace(this);
    if (std::unique_ptr<ZelReport> report = BuildTraceReport(*this, network ? network : gCurrentNetwork))
        host.ShowReport(std::move(report), true, 1.5f);
}

bool TTrace::HitTest(Point p) const {
    if (!IsVisible()) return false;
    const std::vector<Point>& nodes = data_.nodes;
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        if (SegmentProbeHit(MapPointToScreen(nodes[i], gAreaView->zoom),
                            MapPointToScreen(nodes[i + 1], gAreaView->zoom), 10, p))
            return true;
    return false;
}

namespace {
// The "[NODES]" section: the count line, then one "<longitude> <latitude>" line a node, with the
// digits that bring every node back to its own cell.
std::string FormatTraceNodes(const std::vector<Point>& nodes) {
    ScopedCNumbers c;
    std::string text = StrPrintf("[NODES]\nNUMBER= %d\n", static_cast<int>(nodes.size()));
    for (Point p : nodes) {
        GeoPoint g = MapPointToGeo(p);
        // Digits enough for the node to come back to its own cell: "%g"'s six would round
        // arc-seconds to whole ones, more than half a cell on fine maps.
        text += StrPrintf("%.10g %.10g\n", g.x, g.y);
    }
    return text;
}
}  // namespace

std::string FormatTraceFile(const TraceData& d, const TraceFileParts& parts) {
    ScopedCNumbers c;
    std::string text = "[HEADER]\nLENGTH= " + parts.length + "\nPOINTSNUM= " + parts.points +
                       "\nLOSSPOINTSNUM= " + parts.lossPoints + "\n";
    text += StrPrintf("LOSSFLAGS= %d\n", d.lossFlags);
    text += FormatTraceNodes(d.nodes);
    text += StrPrintf("[SITES]\nNUMBER= %d\n", static_cast<int>(d.siteIds.size()));
    for (int32_t id : d.siteIds) text += StrPrintf("%d\n", id);
    text += "[DATA]\n" + parts.data;
    return text;
}

std::string FormatTraceHeader(const TraceData& d) { return FormatTraceFile(d, TraceFileParts()); }

bool TraceTokens::Node(Point& node, bool& outside) {
    // Read as numbers, not by their integer digits: the writer keeps fractions of an arc-second,
    // and truncating them would move a node to the next cell (or off the area).
    double lon = 0, lat = 0;
    if (!Real(lon) || !Real(lat)) return false;
    node = GeoToMapPoint(lon, lat, true);
    outside = gOutOfArea;
    return true;
}

std::string_view TraceTokens::RestAfterLine() const {
    const std::string_view rest = Rest();
    const size_t end = rest.find('\n');
    return end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
}

bool ReadTraceFileParts(std::string_view text, TraceFileParts& parts) {
    TraceTokens t(text);
    double length = 0;
    int32_t points = 0, lossPoints = 0, value = 0, count = 0;
    TraceFileParts read;
    if (!t.Key("[HEADER]") || !t.Key("LENGTH=") || !t.Real(length)) return false;
    read.length = std::string(t.Last());
    if (!t.Key("POINTSNUM=") || !t.Int(points)) return false;
    read.points = std::string(t.Last());
    if (!t.Key("LOSSPOINTSNUM=") || !t.Int(lossPoints)) return false;
    read.lossPoints = std::string(t.Last());
    if (!t.Key("LOSSFLAGS=") || !t.Int(value)) return false;
    if (!t.Key("[NODES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return false;
    std::string_view token;
    for (int32_t i = 0; i < count; ++i)
        if (!t.Next(token) || !t.Next(token)) return false;
    if (!t.Key("[SITES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!t.Int(value)) return false;
    // A file without its data section (the record reader does not need one) holds no levels.
    read.data.clear();
    if (t.Key("[DATA]")) {
        read.data = std::string(t.RestAfterLine());
        if (!read.data.empty() && read.data.back() != '\n') read.data += '\n';
    }
    parts = std::move(read);
    return true;
}

TraceFileStatus ParseTraceFile(std::string_view text, TraceData& data) {
    TraceTokens t(text);
    double length = 0;
    int32_t points = 0, lossPoints = 0, flags = 0, count = 0;
    if (!t.Key("[HEADER]") || !t.Key("LENGTH=") || !t.Real(length) || !t.Key("POINTSNUM=") || !t.Int(points) ||
        !t.Key("LOSSPOINTSNUM=") || !t.Int(lossPoints) || !t.Key("LOSSFLAGS=") || !t.Int(flags))
        return TraceFileStatus::BadData;
    data.lossFlags = flags;
    if (!t.Key("[NODES]") || !t.Key("NUMBER=") || !t.Int(count) || count < 0) return TraceFileStatus::BadData;
    for (int32_t i = 0; i < count; ++i) {
        Point p;
        bool outside = false;
        if (!t.Node(p, outside)) return TraceFileStatus::BadData;
        if (outside) return TraceFileStatus::NodesOut;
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

bool TTrace::ReadFile(std::string& problem) {
    problem.clear();
    if (!IsSafeFileName(data_.name)) return false;
    std::string bytes;
    // A trace file copied from a case-blind system ("HIGHWAY.TRS") is still the trace's file.
    const std::string path = ResolveExistingPath(TraceFilePath(data_.name));
    if (const FileRead read = ReadFileBytes(path, bytes); read != TextReadStatus::Ok) {
        if (!read.Missing()) problem = FileProblemText(path, read);
        return false;
    }
    switch (ParseTraceFile(bytes, data_)) {
        case TraceFileStatus::Ok: return true;
        case TraceFileStatus::BadData: problem = tr("Error reading trace data"); return false;
        case TraceFileStatus::NodesOut: problem = tr("Nodes Out"); return false;
    }
    return false;
}

namespace {
// Writes a trace file safely; a failure adds its text to `warnings` (the old file stays) and gives
// false, as does a name that cannot be a file name (nothing added).
bool WriteTraceFileReported(const std::string& name, const std::string& text, std::vector<std::string>& warnings) {
    if (!IsSafeFileName(name)) return false;
    try {
        SafeWriteFile(TraceFilePath(name), text);
        return true;
    } catch (const ZelError& e) {
        warnings.push_back(e.what());
        return false;
    }
}
}  // namespace

bool TTrace::WriteHeader() const {
    std::vector<std::string> unreported;
    return WriteTraceFileReported(data_.name, FormatTraceHeader(data_), unreported);
}

TraceNameProblem CheckTraceName(const std::string& name, const TStuff* edited) {
    if (name.empty() || !IsSafeFileName(name)) return TraceNameProblem::BadFormat;
    // Trace files are named after their trace alone: a name any network uses would share a file.
    for (const auto& n : gNetworks)
        for (const auto& t : n->Traces())
            if (t.get() != edited && t->Data() && t->Data()->name == name) return TraceNameProblem::Duplicate;
    return TraceNameProblem::None;
}

void ApplyTraceEdit(TraceData& record, const TraceEdit& edit) {
    record.name = edit.name;
    record.visible = edit.visible;
    record.lossFlags = edit.lossFlags;
    record.siteIds = edit.siteIds;
}

std::vector<std::string> ApplyTraceEdit(TTrace& trace, TNetwork& network, const TraceEdit& edit) {
    std::vector<std::string> warnings;
    if (trace.IsUnread()) return warnings;  // kept as read, its file left alone, until it is deleted
    TraceData& record = trace.GetData();
    const std::string oldName = record.name;
    // The levels the old file holds stay with the trace; a file that does not read gives the
    // placeholders.
    TraceFileParts parts;
    std::string old;
    if (IsSafeFileName(oldName) && ReadFileBytes(TraceFilePath(oldName), old) == TextReadStatus::Ok)
        ReadTraceFileParts(old, parts);
    ApplyTraceEdit(record, edit);
    const bool written = WriteTraceFileReported(record.name, FormatTraceFile(record, parts), warnings);
    if (record.name == oldName) return warnings;
    if (written && IsSafeFileName(oldName) && !AnyNetworkHasTrace(oldName)) {
        std::error_code ec;
        std::filesystem::remove(TraceFilePath(oldName), ec);
    }
    if (gProjectLog) gProjectLog->RenameRecordFile(oldName + ".trs", record.name + ".trs", network.GetData().name);
    return warnings;
}

TTrace* AddNewTrace(TNetwork& network, TraceData record, std::vector<std::string>& warnings) {
    auto trace = std::make_unique<TTrace>(std::move(record));
    trace->AssignId(network);
    WriteTraceFileReported(trace->GetTraceName(), FormatTraceHeader(trace->GetData()), warnings);
    TTrace* added = trace.get();
    network.AddTrace(std::move(trace));
    return added;
}

void HideTrace(TStuff& t) {
    if (TTrace* trace = AsTrace(&t)) {
        trace->GetData().visible = 0;
        trace->ViewMode().visible = 0;
    }
}

bool RemoveTrace(TNetwork& network, TStuff* trace) {
    for (int i = 0; i < network.GetTraceCount(); ++i) {
        if (network.GetTrace(i) != trace) continue;
        std::unique_ptr<TStuff> gone = network.DetachTrace(i);
        const StuffData* d = gone->Data();
        if (d && IsSafeFileName(d->name)) {
            const std::string file = d->name + ".trs";
            if (gProjectLog) gProjectLog->RemoveRecord(file, network.GetData().name);
            // A trace of the same name in another network (a project that holds such a pair)
            // still reads this file.
            std::error_code ec;
            if (!AnyNetworkHasTrace(d->name)) std::filesystem::remove(ResolveExistingPath(TraceFilePath(d->name)), ec);
        }
        return true;
    }
    return false;
}
