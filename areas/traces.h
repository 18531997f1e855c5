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
#include <string>
#include <string_view>
#include <vector>

#include "model/stuff.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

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
    // Appends a window point of the map view as a map point (at the view's zoom).
    void AddNode(Point window);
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

    TraceData& GetData() { return data_; }
    const TraceData& GetData() const { return data_; }
    TTraceViewMode& ViewMode() { return mode_; }
    const TTraceViewMode& ViewMode() const { return mode_; }
    const std::string& GetTraceName() const { return data_.name; }
    bool IsVisible() const { return data_.visible != 0; }
    int GetTypeCode() const override { return kTraceType; }

    // Gives the trace an id from the network's traces (the trace is not yet among them): 1 when
    // there are none, else the smallest id - 1 when that is at least 1, else the largest id + 1.
    void AssignId(const TNetwork& network);
    // Reads the trace file of the trace's name: loss flags, nodes (appended) and sites
    // (replacing the list). False without a message when the file cannot be opened or the name
    // cannot be a file name; false after the warning "Error reading trace data" or "Nodes Out"
    // when the content is bad.
    bool ReadFile();
    // Writes the trace file with the header's placeholder values, the nodes, the sites and a data
    // section holding "0". False (nothing reported) when it cannot be written.
    bool WriteHeader() const;

protected:
    const StuffData* DataRecord() const override { return &data_; }

private:
    TraceData data_;
    TTraceViewMode mode_;
};

// The trace file of a trace name in the project directory.
std::string TraceFilePath(const std::string& name);
// The file TTrace::WriteHeader writes.
std::string FormatTraceHeader(const TraceData& data);

enum class TraceFileStatus { Ok, BadData, NodesOut };
// Reads a trace file's text into the record (loss flags, nodes appended, sites replaced); the
// nodes are converted with the open map area's check. On failure the record may hold part of
// what was read.
TraceFileStatus ParseTraceFile(std::string_view text, TraceData& data);
