/*
 * Lays out and paints the chart of a trace and forms the texts read off it. LayoutTraceProfile
 * turns the client size and the level scale into a plot rectangle and its scales, which reach
 * PaintTraceProfile inside the view. That draws the frame, then the terrain or the level curves
 * under a clip, then the axes around them. Painting and the mouse read-out map columns to the
 * trace's levels by the same proportion, so both refer to the same sample; a change to one formula
 * needs the same change in the other.
 */
#include "areas/traceplot.h"

#include <algorithm>
#include <cmath>

#include "areas/cellvalues.h"
#include "areas/traceprofile.h"
#include "platform/clocale.h"
#include "platform/strutil.h"
#include "services/texts.h"

namespace {
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kLightGreen = Rgb(0, 255, 0);

// A coordinate from the data as a pixel within the plot (one pixel of slack on each side): levels
// and heights come from files and may be anything.
int Within(double v, int low, int high) {
    // The comparison is negated because NaN fails every ordered comparison. Both limits come
    // before the cast, since casting a double beyond the range of int is undefined. With limits 0
    // and 100, 1e12 gives 101 and NaN gives -1.
    if (!(v >= low - 1)) return low - 1;  // also NaN
    if (v > high + 1) return high + 1;
    return static_cast<int>(v);
}

// The index trunc(c x perColumn), kept inside an array of the size.
size_t IndexOf(int c, double perColumn, size_t size) {
    const double i = std::trunc(c * perColumn);
    // NaN and negative positions read the first element. The size must be at least 1, because size
    // - 1 would wrap for an empty array; the painters check for empty arrays before they get here.
    if (!(i >= 0)) return 0;
    // The cap of 4e9 keeps the cast defined even where size_t has 32 bits.
    return std::min(static_cast<size_t>(std::min(i, 4e9)), size - 1);
}

void TextRightOf(Canvas& canvas, Point at, const std::string& text) { canvas.Text(at, text); }

// Right-aligned at x, centred on y.
void TextLeftOf(Canvas& canvas, int x, int y, const std::string& text) {
    const Size e = canvas.TextExtent(text);
    canvas.Text({x - e.width, y - e.height / 2}, text);
}

// Centred on x, its top at y.
void TextBelow(Canvas& canvas, int x, int y, const std::string& text) {
    const Size e = canvas.TextExtent(text);
    canvas.Text({x - e.width / 2, y}, text);
}
}  // namespace

TraceProfileLayout LayoutTraceProfile(Size client, int charWidth, int charHeight, int maxLevel, int minLevel) {
    TraceProfileLayout l;
    l.row = (client.height - 5) / 10;
    // A client of 800 x 400 with a character cell of 8 x 16 gives row 39 and a plot from (40, 34)
    // to (624, 374). The margins hold the axis labels on the left and the scale's fields on the
    // right.
    l.plot = {5 * charWidth, l.row - 5, client.width - 22 * charWidth, client.height - 2 * charHeight + 6};
    l.columns = l.plot.Width() - 2;
    l.pixelsPerMetre = l.plot.Height() / kProfileHeight_m;
    // An empty or reversed scale gets 0 instead of a division by zero, and every level then falls
    // on the plot's top edge. With 340 pixels for 20 down to -200 the scale is about 1.545 pixels
    // per dB, which puts 0 dBm about 31 pixels below the top.
    l.pixelsPerDb = maxLevel > minLevel ? l.plot.Height() / static_cast<double>(maxLevel - minLevel) : 0.0;
    l.zeroDbY = maxLevel * l.pixelsPerDb + l.plot.top;
    const int right = l.plot.right, top = l.plot.top;
    l.maxEdit = {right + 20, top + 15, right + 70, top + 35};
    l.maxSpin = {right + 70, top + 15, right + 90, top + 35};
    l.minEdit = {right + 20, top + 55, right + 70, top + 75};
    l.minSpin = {right + 70, top + 55, right + 90, top + 75};
    l.maxLabel = {right + 20, top};
    l.minLabel = {right + 20, top + 40};
    l.lengthLabel = {right + 20, l.plot.bottom - 15};
    return l;
}

bool StepMaximumLevel(int& maxLevel, int minLevel, int step) {
    // Lowering needs more than 10 dB of room, so that 10 dB are left afterwards: with a minimum of
    // -200, a maximum of -180 may go to -190 and no further. The limits rely on both values being
    // multiples of 10, as the starting values are.
    if ((maxLevel < kTopLevel && step > 0) || (minLevel < maxLevel - 10 && step < 0)) {
        // Only the sign of the step counts; its size does not change the 10 dB.
        maxLevel += 10 * (step > 0 ? 1 : -1);
        return true;
    }
    return false;
}

bool StepMinimumLevel(int maxLevel, int& minLevel, int step) {
    // From -190 the minimum still goes down to -200, where the test against kBottomLevel + 1 stops
    // it. Upwards it keeps the same distance from the maximum as StepMaximumLevel does.
    if ((minLevel >= kBottomLevel + 1 && step < 0) || (minLevel < maxLevel - 10 && step > 0)) {
        minLevel += 10 * (step > 0 ? 1 : -1);
        return true;
    }
    return false;
}

std::string HeightReadout(int height, int extra) {
    std::string text = StrPrintf("%s: %d ", tr("Height "), height);
    if (extra != 0) text += StrPrintf("(+%d)", extra);
    return text + tr("[m]");
}

std::string DistanceReadout(double distance) {
    ScopedCNumbers c;
    return StrPrintf("%s: %0.1f %s", tr("Distance"), distance, tr("[km]"));
}

std::string StepReadout(double step) {
    const double whole = std::round(step);
    return StrPrintf("%s: %d %s ", tr("Step"),
                     std::isfinite(whole) ? static_cast<int>(std::clamp(whole, -1e9, 1e9)) : 0, tr("[m]"));
}

std::string LevelReadout(bool hasLevel, double level) {
    // A level that is infinite or NaN is reported like a missing one.
    if (!hasLevel || !std::isfinite(level)) return StrPrintf("%s: %s", tr("Level"), tr("not computed"));
    ScopedCNumbers c;
    return StrPrintf("%s: %0.1f %s", tr("Level"), level, tr("[dBm]"));
}

std::string LevelReadoutAt(const TraceProfileModel& model, int column, int columns) {
    // With no levels there is no last index to limit the column to, so this case leaves before
    // levelCount - 1 is used.
    if (!model.levelsValid || model.levelCount < 1) return LevelReadout(false, 0);
    // The plot's last pixels lie past the last column: they read the last level.
    const size_t i =
        static_cast<size_t>(std::min(SampleOfColumn(column, model.levelCount, columns), model.levelCount - 1));
    // HasLevel also checks the index against the array, so it must come before the element is
    // read.
    const bool has = model.HasLevel(i);
    return LevelReadout(has, has ? model.levels[i] : 0.0);
}

int SampleOfColumn(int column, int sampleCount, int columns) {
    if (columns < 2 || sampleCount < 1) return 0;
    // With 1001 samples on 501 columns each column advances 2 samples: column 250 shows sample 500
    // and column 500 the last one, 1000. A column further right gives a number past the end, which
    // the caller has to limit.
    return static_cast<int>(std::trunc(column * ((sampleCount - 1) / static_cast<double>(columns - 1))));
}

std::vector<NodeMark> NodeMarks(const std::vector<double>& distances, double kmPerColumn, const Rect& plot) {
    std::vector<NodeMark> marks;
    // The negated test also turns away NaN. The 0 that PaintTraceProfile passes for a trace it
    // cannot draw ends here, so such a trace gets no node marks.
    if (!(kmPerColumn > 0) || distances.size() < 2) return marks;
    ScopedCNumbers c;
    auto columnOf = [&](double d) { return Within(std::trunc(d / kmPerColumn), 0, plot.Width()); };
    int previous = columnOf(distances[0]);
    for (size_t i = 1; i < distances.size(); ++i) {
        NodeMark m;
        m.x = columnOf(distances[i]);
        if (i + 1 == distances.size()) {
            m.kind = NodeMark::Last;
            m.text = StrPrintf("%0.1f %s", distances[i], tr("[km]"));
        } else if (m.x > previous + 30 && m.x < plot.Width() - 30) {
            m.kind = NodeMark::Labelled;
            m.text = StrPrintf("%0.1f", distances[i]);
        }
        // The gap is measured from the preceding node whether or not that one got a label.
        previous = m.x;
        marks.push_back(m);
    }
    return marks;
}

namespace {
// The terrain and its clutter, each column in its land type's colour or, showing the level bands,
// in the band of its level.
void PaintTerrain(Canvas& canvas, const TraceProfileModel& model, const TraceProfileView& view) {
    const TraceProfileLayout& l = view.layout;
    const Rect& plot = l.plot;
    auto y = [&](double v) { return Within(v, plot.top, plot.bottom); };
    const double perColumn = (model.sampleCount - 1) / static_cast<double>(l.columns - 1);
    const bool bands = view.mode == kShowLevelBands;
    const bool haveLevels = model.levelCount >= 1 && !model.levels.empty();
    const double levelsPerColumn = (model.levelCount - 1) / static_cast<double>(l.columns - 1);
    // Both outlines start in the lower left corner, so they rise from the axis to the first
    // sample.
    std::vector<Point> terrain{{plot.left, plot.bottom}}, clutter{{plot.left, plot.bottom}};
    for (int c = 0; c < l.columns; ++c) {
        const int x = plot.left + c + 1;
        const size_t s = IndexOf(c, perColumn, model.heights.size());
        const double ground = model.heights[s];
        const double extra = s < model.extraHeights.size() ? model.extraHeights[s] : 0;
        // With the bottom at 374 and 0.68 pixels per metre, ground at 150 m with 20 m of clutter
        // puts the terrain at y 272 and the clutter's top at 258.
        const int top = y(plot.bottom - (ground + extra) * l.pixelsPerMetre);
        // The outline points are stored before the band colour is looked up, so a column without a
        // level loses its coloured line but leaves no gap in the outlines.
        terrain.push_back({x, y(plot.bottom - ground * l.pixelsPerMetre)});
        clutter.push_back({x, top});
        ColorRef colour = 0;
        if (bands) {
            if (!haveLevels) continue;
            const size_t li = IndexOf(c, levelsPerColumn, model.levels.size());
            if (!model.HasLevel(li)) continue;  // no level: no band colour
            // LevelBand's result indexes the seven colours directly and has to lie within 0 to 6.
            colour = view.colors[static_cast<size_t>(LevelBand(model.levels[li], view.thresholds))];
        } else {
            colour = s < model.colours.size() ? model.colours[s] : 0;
        }
        canvas.SetPen({colour, 1, PenStyle::Solid});
        canvas.Line({x, plot.bottom - 3}, {x, top});
    }
    // The outlines come after the columns so that the coloured lines do not cover them.
    canvas.SetPen({kBlack, 1, PenStyle::Solid});
    canvas.Polyline(terrain.data(), terrain.size());
    canvas.Polyline(clutter.data(), clutter.size());
}

// The levels along the trace, and in the comparison the levels of the file read for it.
void PaintLevels(Canvas& canvas, const TraceProfileModel& model, const TraceProfileView& view) {
    const TraceProfileLayout& l = view.layout;
    const Rect& plot = l.plot;
    auto y = [&](double v) { return Within(v, plot.top, plot.bottom); };
    const double perColumn = (model.levelCount - 1) / static_cast<double>(l.columns - 1);
    std::vector<Point> line;
    canvas.SetPen({kRed, 1, PenStyle::Solid});
    // The curve runs through the columns that have a level; it breaks where none was computed.
    auto flush = [&] {
        // A level standing alone between two gaps gets a second point one pixel to the right, so
        // that there is a segment to draw.
        if (line.size() == 1) line.push_back({line[0].x + 1, line[0].y});
        if (!line.empty()) canvas.Polyline(line.data(), line.size());
        line.clear();
    };
    for (int c = 0; c < l.columns; ++c) {
        const size_t li = IndexOf(c, perColumn, model.levels.size());
        if (!model.HasLevel(li)) {
            flush();
            continue;
        }
        // On a scale of 1.545 pixels per dB with 0 dBm at y 64.9, a level of -85 lies at y 196.
        line.push_back({plot.left + c + 1, y(l.zeroDbY - l.pixelsPerDb * model.levels[li])});
    }
    // Draws the stretch that reaches the right edge, which no gap has ended.
    flush();
    if (view.mode == kShowComparison && model.fileLevelCount >= 1 && !model.comparison.empty()) {
        // The file's values are spread over the full width by their own number, whatever the
        // trace's sample count: 100 values on 500 columns take 5 columns each. This curve has no
        // gaps.
        const double filePerColumn = model.fileLevelCount / static_cast<double>(l.columns);
        line.clear();
        for (int c = 0; c < l.columns; ++c)
            line.push_back(
                {plot.left + c + 1,
                 y(l.zeroDbY - l.pixelsPerDb * model.comparison[IndexOf(c, filePerColumn, model.comparison.size())])});
        canvas.SetPen({kBlue, 1, PenStyle::Solid});
        canvas.Polyline(line.data(), line.size());
    }
}

// The left axis: levels in dB or heights in metres.
void PaintLeftAxis(Canvas& canvas, const TraceProfileView& view) {
    const TraceProfileLayout& l = view.layout;
    const Rect& plot = l.plot;
    canvas.SetPen({kBlack, 1, PenStyle::Solid});
    canvas.Line({plot.left - 5, plot.bottom}, {plot.left, plot.bottom});
    TextLeftOf(canvas, plot.left - 6, plot.bottom, "0");
    const int textHeight = canvas.TextExtent("0").height;
    if (view.mode == kShowLevels || view.mode == kShowComparison) {
        // Integer division truncates toward zero, so a minimum of -190 starts the grid at -180. A
        // minimum of 10 would start it at 0, below the scale, which the next line skips.
        for (int v = (view.minLevel / 20) * 20; v <= view.maxLevel; v += 20) {
            if (v < view.minLevel) continue;
            const int gy = Within(l.zeroDbY - l.pixelsPerDb * v, plot.top, plot.bottom);
            canvas.SetPen({v == 0 ? kLightGreen : kBlack, 1, PenStyle::Solid});
            canvas.Line({plot.left - 5, gy}, {plot.right, gy});
            TextLeftOf(canvas, plot.left - 6, gy, StrPrintf("%d", v));
        }
        canvas.Text({plot.left - canvas.TextExtent(tr("[dB]")).width / 2, plot.top - textHeight - 2}, tr("[dB]"));
    } else {
        // The five labels of 100 m each match the plot only while kProfileHeight_m is 500.
        for (int k = 1; k <= 5; ++k) {
            const int ty = plot.bottom - k * plot.Height() / 5;
            canvas.Line({plot.left - 5, ty}, {plot.left, ty});
            TextLeftOf(canvas, plot.left - 6, ty, StrPrintf("%d", 100 * k));
        }
        canvas.Text({plot.left - canvas.TextExtent(tr("[m]")).width / 2, plot.top - textHeight - 2}, tr("[m]"));
    }
}

// The bottom axis with the nodes' marks, the scale's captions and the length.
void PaintBottomAxis(Canvas& canvas, const TraceProfileModel& model, const TraceProfileView& view, double kmPerColumn) {
    const TraceProfileLayout& l = view.layout;
    const Rect& plot = l.plot;
    canvas.SetPen({kBlack, 1, PenStyle::Solid});
    TextRightOf(canvas, l.maxLabel, tr("Max Level"));
    TextRightOf(canvas, l.minLabel, tr("Min Level"));
    TextRightOf(canvas, l.lengthLabel, StrPrintf("%s %0.1f %s", tr("Trace Length"), model.length, tr("[km]")));
    canvas.Line({plot.left, plot.bottom}, {plot.left, plot.bottom + 5});
    TextBelow(canvas, plot.left, plot.bottom + 6, "0");
    for (const NodeMark& m : NodeMarks(view.nodeDistances, kmPerColumn, plot)) {
        const int x = plot.left + m.x;
        if (m.kind == NodeMark::Labelled) {
            // The grid line is dotted; the solid pen has to be back before the tick below the axis
            // is drawn.
            canvas.SetPen({kBlack, 1, PenStyle::Dot});
            canvas.Line({x, plot.top}, {x, plot.bottom});
            canvas.SetPen({kBlack, 1, PenStyle::Solid});
        }
        canvas.Line({x, plot.bottom}, {x, plot.bottom + 5});
        if (m.kind == NodeMark::Labelled) TextBelow(canvas, x, plot.bottom + 6, m.text);
        if (m.kind == NodeMark::Last) canvas.Text({x, plot.bottom + 6}, m.text);
    }
}
}  // namespace

void PaintTraceProfile(Canvas& canvas, const TraceProfileModel& model, const TraceProfileView& view) {
    ScopedCNumbers numbers;
    const TraceProfileLayout& l = view.layout;
    const Rect& plot = l.plot;
    canvas.SetFont(view.font);
    canvas.SetTextColor(kBlack);
    canvas.SetTextBackground(kBlack, false);
    canvas.SetPen({kBlack, 1, PenStyle::Solid});
    canvas.SetBrush({Rgb(255, 255, 255)});
    canvas.Rectangle(plot);
    // The painters divide by columns - 1, so they need at least two columns.
    const bool drawable = l.columns >= 2 && std::isfinite(model.length) && model.length > 0;
    const double kmPerColumn = drawable ? model.length / l.columns : 0.0;
    if (drawable) {
        // The clip cuts off the pixel of slack that Within allows around the plot. It has to be
        // lifted before the axes, whose ticks and texts lie outside the plot.
        canvas.SetClip(plot);
        const bool levelView = view.mode == kShowLevels || view.mode == kShowComparison;
        if (!levelView && model.sampleCount >= 1 && !model.heights.empty()) PaintTerrain(canvas, model, view);
        if (levelView && model.levelCount >= 1 && !model.levels.empty()) PaintLevels(canvas, model, view);
        canvas.ResetClip();
    }
    PaintLeftAxis(canvas, view);
    PaintBottomAxis(canvas, model, view, kmPerColumn);
}
