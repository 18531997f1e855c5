#pragma once
// What the trace profile window computes and keeps, without the window: the samples along a trace
// with the terrain under them, the level that the trace's sites deliver to the project's
// subscriber at every sample (the level of the site with the smallest total loss), the trace's
// length, and the levels saved to and loaded from trace files.
//
// Samples: every segment j of d km between nodes A_j and A_j+1 takes v = trunc(d x 1000 / step)
// steps and the v + 1 points A_j + (i x (A_j+1 - A_j)) / v for i = 0 .. v, the quotient truncated
// toward zero in whole map points (so the end node is the last point, and the start of the next
// segment again). A segment of v = 0 takes none. Of the r points taken, the first
// r - nodes + 1 are shown and saved (none when that is below 1).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "services/run.h"

class TNetwork;
class TTrace;

// How a levels file is read: for comparison, in place of the prediction, or as the trace's own file
// when the window opens.
enum TraceLoadPurpose : int { kLoadCompare = 0, kLoadReplace = 1, kLoadOwnFile = 2 };

// trunc(d_km x 1000 / step_m): the steps of a segment (0 for a step that is not positive or a
// distance that is not a positive number).
int32_t SegmentSteps(double d_km, double step_m);

// The points taken along the segments, with the steps of every segment given.
struct TraceSampling {
    std::vector<Point> points;
    std::vector<int32_t> segment;  // the segment of each point
    std::vector<uint8_t> last;     // 1 for the end node of a segment
};
void SampleTraceSegments(const std::vector<Point>& nodes, const std::vector<int32_t>& steps, TraceSampling& out);
// The samples shown of r points taken on a trace of n nodes: r - n + 1, within 0 .. r.
int32_t ShownSampleCount(int32_t taken, int32_t nodes);

// Levels of a file spread over sampleCount samples with ratio f: value k lands on trunc(k f),
// the samples between two landed values are interpolated linearly (from 0 before the first),
// the samples after the last landed value take it. Values are used as single-precision numbers.
void ResampleLevels(const std::vector<float>& values, int32_t sampleCount, double f, std::vector<double>& levels);

// A site's level at a sample: power + gain + subscriber gain - total loss - pattern loss.
double TraceSiteLevel(double power_dBm, double gain_dBi, double subscriberGain_dBi, double total_dB,
                      double patternLoss_dB);
// A site's level replaces the sample's when its total loss is smaller than the smallest so far
// (an equal total keeps the earlier site's level).
bool TakeSmallerLoss(double total_dB, double level_dBm, double& minimumLoss_dB, double& level);

class TraceProfileModel {
public:
    // The trace's network is the one its sites are looked up in (also after the current network
    // changed).
    TraceProfileModel(TTrace& trace, TNetwork* network);

    TTrace& Trace() const { return trace_; }
    TNetwork* Network() const { return network_; }

    // length = the sum of the node-to-node distances; sample count = nodes + trunc(length x 1000 /
    // step).
    void ComputeLength();
    // Pass 0 the terrain profile, pass 1 the levels (the run's range: a step per site and sample).
    void CalcLevels(int pass, Run& run);
    // The levels file of the window as text: the length, the sample count, the levels held (none
    // when they are not valid), the trace's flags, nodes and sites.
    std::string FormatLevelsFile(Run& run) const;
    // Writes it as fileName in the project directory through the safe writer; a failure's text goes
    // to the run's warnings.
    bool WriteLevelsFile(const std::string& fileName, Run& run);
    // Reads a levels file for the load purpose. When its nodes are not the trace's, `goOn` is
    // asked once (the window asks OtherNodesQuestion); false ends the reading with no levels. A key
    // that is not where it belongs gives false with readProblem "Error reading trace data" (the
    // window shows it after the reading), a file that is there and does not read false with what
    // every reader says of it (services/fileproblem.h); readProblem is "" after any other reading.
    using OtherNodesAnswer = std::function<bool()>;
    bool ReadLevelsFile(const std::string& path, const OtherNodesAnswer& goOn);
    bool ReadLevelsText(std::string_view text, const OtherNodesAnswer& goOn);
    // "Some NODES in file do not match the current trace NODES!\nWould you like to continue
    // loading?" (caption "Warning...", Yes and No).
    static std::string OtherNodesQuestion();
    // The trace's own file, saved and recorded in the project's log.
    bool SaveLevels(Run& run);
    // Under the name (and extension) of a chosen path, in the project directory: refused (false,
    // nothing written) for the file of another trace or a name that is no file name, for which
    // SaveAsRefusal gives the text the window shows first ("Trace with this name already exists!
    // \nInput another name", caption "Error"); "" for a path it accepts.
    std::string SaveAsRefusal(const std::string& chosenPath) const;
    bool SaveLevelsAs(const std::string& chosenPath, Run& run);
    // The trace's own file read once when the window opens, when it exists.
    void LoadOwnFile(const OtherNodesAnswer& goOn);

    // The members the window draws (sizes: at least the sample count after a pass, the level count
    // for the levels).
    double step = 0;    // m
    double length = 0;  // km
    int32_t sampleCount = 0;
    int32_t levelCount = 0;
    std::vector<int32_t> heights;       // m
    std::vector<int32_t> extraHeights;  // m
    std::vector<float> distances;       // km from the first node
    std::vector<ColorRef> colours;      // land type, magenta where an obstacle stands
    std::vector<double> minimumLoss;    // dB, of the last calculation (empty after a load)
    std::vector<double> levels;         // dBm
    std::vector<double> comparison;     // dBm, of the last file read for comparison
    int32_t fileLevelCount = 0;
    double largestLevel = 0;
    bool profileDone = false;
    bool levelsValid = false;
    int loadPurpose = kLoadOwnFile;
    std::string readProblem;  // of the last reading, see ReadLevelsText
    // The distances of the nodes along the trace, km (the labels of the bottom axis).
    std::vector<double> NodeDistances() const;
    // Whether sample i has a level: the levels are computed or loaded, and a computed one came from
    // a site (a sample that no site reached keeps the placeholder 0 in levels, and a trace file
    // without levels, such as a new trace's, gives none).
    bool HasLevel(size_t i) const;

private:
    TTrace& trace_;
    TNetwork* network_;
};

// The colour of the land types in the profile (the middle of the type's shades) and of obstacles.
inline constexpr ColorRef kObstacleColour = Rgb(255, 0, 255);
