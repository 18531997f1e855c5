#pragma once
// Traces: named routes over the map (polylines of map points) with the sites that serve them
// and the loss terms of their level prediction. A network owns its traces. The project file
// keeps a trace's name, visible flag and display mode; its nodes, sites and loss flags live in
// its trace file "<name>.trs" in the project directory.
//
// Trace file (text, LF lines, read as white-space separated tokens):
//   [HEADER] / LENGTH= <km> / POINTSNUM= <n> / LOSSPOINTSNUM= <n> / LOSSFLAGS= <flags> /
//   [NODES] / NUMBER= <n> / n lines "<lon> <lat>" (arc-seconds, "%.10g") /
//   [SITES] / NUMBER= <m> / m lines "<site id>" / [DATA] / one level (dBm) a line.
// The reader takes node coordinates as numbers (whole arc-seconds or with a fraction).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/stuff.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/tokens.h"

class TNetwork;

// Loss flags of a trace's level prediction (free space is always included).
enum TraceLossFlag : int32_t {
    kTraceDiffraction = 0x02,
    kTraceReflection = 0x04,
    kTraceAtmospheric = 0x08,
    kTraceLandLoss = 0x10,
};

struct TraceData : StuffData {
    std::vector<Point> nodes;      // map points, in drawing order
    std::vector<int32_t> siteIds;  // sites of the network that serve the trace
    uint8_t visible = 1;           // 1: drawn and hit by the mouse
    int32_t lossFlags = kTraceDiffraction;

    TraceData() { name = "Noname"; }
    friend bool operator==(const TraceData&, const TraceData&) = default;
};

// The display mode of a trace.
struct TTraceViewMode {
    std::string name = "Default";
    ColorRef color = Rgb(255, 0, 0);
    int32_t style = 0;  // pen style 0..4: "Solid", "Dash", "Dot", "DashDot", "DashDotDot"
    int32_t width = 2;  // pixels
    uint8_t visible = 1;
    friend bool operator==(const TTraceViewMode&, const TTraceViewMode&) = default;
};

// The project's trace display mode (stored in the project file; new traces do not take it).
extern TTraceViewMode gTraceGeneral;

class TTrace : public TStuff {
public:
    explicit TTrace(TraceData data) : data_(std::move(data)) {}
    // Tells the windows that show the trace (the hook's work) before it goes.
    ~TTrace() override;

    TraceData& GetData() { return data_; }
    const TraceData& GetData() const { return data_; }
    TTraceViewMode& ViewMode() { return mode_; }
    const TTraceViewMode& ViewMode() const { return mode_; }
    const std::string& GetTraceName() const { return data_.name; }
    bool IsVisible() const { return data_.visible != 0; }
    int GetTypeCode() const override { return kTraceType; }
    // The "Trace Information" report, with the site names of the network that holds the trace.
    void ShowReport(ReportHost& host) override;
    // Within 5 pixels of a pixel of a segment at the view's zoom; a hidden trace never.
    bool HitTest(Point client) const override;

    // The trace's file did not read when the project was opened: the trace holds only what the
    // project file gave (name, visible flag, display mode; no nodes, no sites) and stays so,
    // written back as it was read and its file left alone, until the user deletes it.
    bool IsUnread() const { return unread_; }
    void MarkUnread() { unread_ = true; }

    // Gives the trace an id from the network's traces (the trace is not yet among them): 1 when
    // there are none, else the smallest id - 1 when that is at least 1, else the largest id + 1.
    void AssignId(const TNetwork& network);
    // Reads the trace file of the trace's name: loss flags, nodes (appended) and sites
    // (replacing the list). False with `problem` empty when the file is missing or the name
    // cannot be a file name; false with `problem` (the warning the caller shows) what every reader
    // says of a file that is there and does not read (services/fileproblem.h), or "Error reading
    // trace data" or "Nodes Out" when the content is bad.
    bool ReadFile(std::string& problem);
    // Writes the trace file with the header's placeholder values, the nodes, the sites and a data
    // section holding "0". False (nothing reported) when it cannot be written.
    bool WriteHeader() const;

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    TraceData data_;
    TTraceViewMode mode_;
    bool unread_ = false;
};

// For a trace kept without its file (IsUnread): the warning that it can only be deleted (the
// command shows it and does nothing else); "" for any other trace.
std::string UnreadTraceWarning(const TTrace& trace);

// Called with every trace that is about to be deleted (the windows showing it close); set by the
// windows' layer.
std::function<void(const TTrace*)>& TraceGoneHook();

// The network that holds a trace; null when none does.
TNetwork* NetworkOfTrace(const TStuff* trace);
// The trace object of a map object, or null for any other object.
TTrace* AsTrace(TStuff* object);

// The "Trace Information" report (30-character lines): the name, the names of the sites (a site id
// the network lacks gives no line) and the nodes as map points.
std::unique_ptr<ZelReport> BuildTraceReport(const TTrace& trace, const TNetwork* network);

// The trace file of a trace name in the project directory.
std::string TraceFilePath(const std::string& name);

// What a trace file holds besides the trace's own record: the header values and the data section,
// as text. The defaults are the placeholders of a new trace.
struct TraceFileParts {
    std::string length = "0";
    std::string points = "1";
    std::string lossPoints = "0";
    std::string data = "0\n";  // the lines after "[DATA]", each ended by a line feed
    friend bool operator==(const TraceFileParts&, const TraceFileParts&) = default;
};
// A trace file: the parts' header values, the record's loss flags, nodes and sites, the parts' data.
std::string FormatTraceFile(const TraceData& data, const TraceFileParts& parts);
// The file TTrace::WriteHeader writes (the placeholder parts).
std::string FormatTraceHeader(const TraceData& data);
// The parts of a trace file's text; false when the text is not a trace file (a key missing or a
// value that does not read). A file that ends after its sites holds no data.
bool ReadTraceFileParts(std::string_view text, TraceFileParts& parts);

// The tokens of a trace file as every reader of the layout takes them, with its nodes.
class TraceTokens : public Tokens {
public:
    using Tokens::Tokens;
    // A node: two reals (longitude, latitude, arc-seconds) as the map point they fall on, with the
    // area check (outside is set, and the point is (0, 0), for a node off the area).
    bool Node(Point& node, bool& outside);
    // The text after the current token's line.
    std::string_view RestAfterLine() const;
};
// The trace dialog's checks of a name (already trimmed): empty or not a file name (BadFormat);
// the name of a trace of any network but the edited one (Duplicate).
enum class TraceNameProblem { None, BadFormat, Duplicate };
TraceNameProblem CheckTraceName(const std::string& name, const TStuff* edited);

// What the trace dialog's OK stores.
struct TraceEdit {
    std::string name;  // trimmed, checked
    uint8_t visible = 1;
    int32_t lossFlags = kTraceDiffraction;
    std::vector<int32_t> siteIds;
};
// Into the record of a trace that does not exist yet (its file is written when it is added).
void ApplyTraceEdit(TraceData& record, const TraceEdit& edit);
// Into an existing trace of a network: the record takes the edit and the trace's file is written
// again under its (new) name with the record's nodes, flags and sites and the levels the old file
// held. A new name moves the log record of the file; the old file is removed unless a trace of
// another network still reads it. Returns the warnings to show: a file that cannot be written. A
// trace kept without its file (IsUnread) is left as it is.
std::vector<std::string> ApplyTraceEdit(TTrace& trace, TNetwork& network, const TraceEdit& edit);
// A trace made of a new record: its id in the network, its file (its failure added to
// `warnings` when it cannot be written) and its place in the network's list.
TTrace* AddNewTrace(TNetwork& network, TraceData record, std::vector<std::string>& warnings);
// Clears a trace's two shown flags (its record's and its display mode's); other objects are left.
void HideTrace(TStuff& trace);
// Takes a trace out of its network and deletes it with its file and its log record. False when
// the network does not hold it.
bool RemoveTrace(TNetwork& network, TStuff* trace);

enum class TraceFileStatus { Ok, BadData, NodesOut };
// Reads a trace file's text into the record (loss flags, nodes appended, sites replaced); the
// nodes are converted with the open map area's check. On failure the record may hold part of
// what was read.
TraceFileStatus ParseTraceFile(std::string_view text, TraceData& data);
