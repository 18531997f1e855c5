/*
 * Turns a client size and a path into pixel geometry, paints the chart from it and reads the same
 * geometry back under the mouse. ComputeProfileLayout fixes the two scales, and both the painting
 * and the mouse texts go through them and Index, so the figures shown belong to the column pointed
 * at. PaintProfile limits the sample count, bundles what the parts share in a ProfileChart and
 * runs them in a fixed order, later ones drawing over earlier ones. The text block's width is
 * measured beforehand and passed into the layout, because it takes its room from the chart.
 */
#include "links/profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/palette.h"
#include "platform/strutil.h"
#include "propagation/path.h"
#include "services/display.h"
#include "services/texts.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// Trunc cuts towards zero (-2.7 gives -2), while Round takes the nearest integer with halves away
// from zero (-2.5 gives -3).
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Text placed by an edge of its box.
void TextBottomAt(Canvas& c, Point at, const std::string& s) { c.Text({at.x, at.y - c.TextExtent(s).height}, s); }
// Canvas text is placed by its top left corner, so the height less the descent is subtracted to
// bring the baseline to at.y.
void TextRightBaseline(Canvas& c, Point at, const std::string& s) {
    const Size e = c.TextExtent(s);
    c.Text({at.x - e.width, at.y - (e.height - c.TextDescent(s))}, s);
}
void TextCentred(Canvas& c, Point at, const std::string& s) { c.Text({at.x - c.TextExtent(s).width / 2, at.y}, s); }
void Pixel(Canvas& c, int x, int y, ColorRef color) { c.FillRect({x, y, x + 1, y + 1}, color); }

// The fifth of the chart's height at which tick k (0..4) of the height axis lies.
int HeightTickY(const ProfileLayout& l, int k) { return l.chart.top + 1 + k * (l.chart.Height() - 5) / 4; }

std::string Labelled(const char* msgid) { return std::string(tr(msgid)) + ":"; }
}  // namespace

int ProfileLayout::Index(int column) const {
    // A single column would make the divisor below zero.
    if (columns < 2) return 0;
    // The product is formed in 64 bits because column times samples can exceed an int. With 101
    // samples and 501 columns, column 250 shows sample 250 * 100 / 500 = 50, and the last column
    // shows the last sample.
    return static_cast<int>(static_cast<long long>(column) * (samples - 1) / (columns - 1));
}

// Greater heights give smaller y. With the bottom at 400 and 0.5 pixels per metre, 100 m lies at
// 400 - 5 - 50 = 345.
int ProfileLayout::Y(double height_m) const { return Trunc(chart.bottom - 5 - height_m * pixelsPerMetre); }

// For a client of 800 x 600 and a cell of 8 x 16, the block takes 176 pixels and the chart runs
// from (40, 54) to (624, 574), which gives 582 columns. A path of 58100 m then has 100 metres per
// pixel, and a plot maximum of 1040 m has 0.5 pixels per metre.
ProfileLayout ComputeProfileLayout(Size client, const ProfileMetrics& m, double length_m, int plotMaximum_m,
                                   int sampleCount, int textBlock_px) {
    ProfileLayout l;
    l.client = client;
    l.topMargin = (client.height - 5) / 10;
    const int block = std::max(22 * m.cw, textBlock_px);
    l.chart = {5 * m.cw, l.topMargin - 5, client.width - block, client.height - 2 * m.ch + 6};
    l.columns = l.chart.Width() - 2;
    l.samples = sampleCount;
    // A window too narrow or low for a chart (minimised, or before its first real size) has no
    // scale: nothing is drawn or read until it has one.
    if (l.columns < 2 || l.chart.Height() <= 0 || sampleCount < 1 || plotMaximum_m <= 0) return l;
    // There is one gap fewer than there are columns, so the last column stands at the full length.
    l.metresPerPixel = length_m / (l.columns - 1);
    l.pixelsPerMetre = static_cast<double>(l.chart.Height()) / plotMaximum_m;
    // Set only once both scales are valid; the early return leaves it true with the scales at
    // zero.
    l.empty = false;
    return l;
}

// Measuring and painting both take their rows from here, so a row added here is allowed for in the
// block's width too.
std::vector<ProfileTextRow> ProfileTextRows(const TPath& path, const ProfileView& view) {
    std::vector<ProfileTextRow> rows;
    if (view.transmitter) {
        rows.push_back({Labelled(N_("Losses")), StrPrintf("%0.1lf %s ", path.totalLoss, tr("[dB]"))});
        rows.push_back({Labelled(N_("Frequency")), StrPrintf("%0.1lf %s", path.frequency * 1000, tr("[MHz]"))});
        rows.push_back({Labelled(N_("Signal")), StrPrintf("%0.1lf %s", view.signal_dBm, tr("[dBm]"))});
    }
    rows.push_back({Labelled(N_("Mean height")), StrPrintf("%d %s", path.meanHeight, tr("[m]"))});
    rows.push_back({Labelled(N_("StdDev")), StrPrintf("%d %s", path.heightDeviation, tr("[m]"))});
    return rows;
}

int ProfileTextBlockWidth(Canvas& c, const TPath& path, const ProfileView& view, const ProfileMetrics& m) {
    // The font must be selected before measuring, or the extents would be those of whatever font
    // the canvas held last.
    SelectCourierFont(c, ReportFont());
    int widest = 22 * m.cw;
    for (const ProfileTextRow& row : ProfileTextRows(path, view))
        widest =
            std::max(widest, m.cw + c.TextExtent(row.label).width + m.cw / 2 + c.TextExtent(row.value).width + m.cw);
    return widest;
}

namespace {
// One painting of the profile chart: what its parts share.
struct ProfileChart {
    // These refer to the caller's objects, so a chart must not outlive the call that paints it.
    Canvas& c;
    const TPath& path;
    const ProfileLayout& l;
    const ProfileView& view;
    const ProfileMetrics& m;
    // At least 1 and no more than the path's heights; the clamp in HeightOf needs this to have a
    // valid range.
    int n;  // the samples drawn

    // In metres; the drawing code multiplies it by the pixels per metre.
    double Bulge(int idx) const { return EarthBulge_m(idx * path.step, path.length, view.kFactor); }
    int HeightOf(int idx) const { return path.heights[static_cast<size_t>(std::clamp(idx, 0, n - 1))]; }
    int TopA() const { return l.Y(HeightOf(0) + path.antennaHeightA); }
    int TopB() const { return l.Y(HeightOf(n - 1) + path.antennaHeightB); }

    void Axes() const;
    void Terrain() const;
    void Masts() const;
    void TextBlock() const;
    void HeightGrid() const;
    void FresnelEdge() const;
    void Reflections() const;
    void EndNames() const;
};

// 1. The height axis. 2. The distance axis.
void ProfileChart::Axes() const {
    const Rect& r = l.chart;
    c.SetPen({kBlack, 2});
    const int plotMaximum = path.plotMaximum;
    TextBottomAt(c, {r.left + 8, r.top}, tr("[m]"));
    for (int k = 0; k <= 4; ++k) {
        const int y = HeightTickY(l, k);
        c.Line({r.left - 3, y}, {r.left, y});
        // The division is in integers: a maximum of 250 labels the ticks 250, 188, 125, 63 and 0.
        const int value = k < 4 ? plotMaximum - k * plotMaximum / 4 : 0;
        TextRightBaseline(c, {r.left - 5, y}, StrPrintf("%d", value));
    }
    for (int k = 0; k <= 8; ++k) {
        // The ticks are shifted by one pixel to start at column 0's x, except the last, which
        // stays on the chart's right edge.
        const int x = r.left + k * r.Width() / 8 + (k < 8 ? 1 : 0);
        c.Line({x, r.bottom}, {x, r.bottom + 3});
        const double d = k < 8 ? k * view.distance_km / 8 : view.distance_km;
        TextCentred(c, {x, r.bottom + 3}, StrPrintf("%0.1lf", d));
    }
    c.Text({r.right + 4 * m.cw, r.bottom + 3}, tr("[km]"));
}

// 3. Terrain over the curved earth.
void ProfileChart::Terrain() const {
    const Rect& r = l.chart;
    const double ppm = l.pixelsPerMetre;
    c.SetPen({kBlack, 1});
    c.SetBrush({kBlack, true});
    c.Rectangle(r);
    std::vector<Point> ground, surface;
    ground.reserve(static_cast<size_t>(l.columns));
    surface.reserve(static_cast<size_t>(l.columns));
    for (int i = 0; i < l.columns; ++i) {
        // The layout may have been computed for more samples than the path holds, so the index is
        // held to the last one drawn.
        const int idx = std::min(l.Index(i), n - 1);
        const int x = l.ColumnX(i);
        const int ys = l.Y(HeightOf(idx));
        // The first two and last two samples carry no clutter; at an obstacle the bare ground is
        // the surface (the obstacle stands in the clutter's place).
        const int extra = 1 < idx && idx < n - 2 ? path.ClutterHeightAt(idx) : 0;
        // The heights include the clutter, so the bare ground lies lower, at a larger y: 20 m of
        // clutter at 0.5 pixels per metre puts it 10 pixels below the surface.
        const int yg = ys + Trunc(extra * ppm);
        const double b = Bulge(idx) * ppm;
        const int yEarth = Trunc(r.bottom - 2 - b);
        // The obstacle list may be shorter than the heights; a sample beyond its end counts as
        // having none. The land types are indexed directly and need an entry for each sample
        // drawn.
        const bool obstacle =
            static_cast<size_t>(idx) < path.obstacles.size() && path.obstacles[static_cast<size_t>(idx)];
        const ColorRef color =
            obstacle ? kProfileObstacleColor : GetLandTypeColor(path.landTypes[static_cast<size_t>(idx)], 128);
        // The column from the earth up to the surface, as a line that leaves out its end point.
        if (ys < yEarth)
            c.FillRect({x, ys + 1, x + 1, yEarth + 1}, color);
        else if (ys > yEarth)
            c.FillRect({x, yEarth, x + 1, ys}, color);
        // Drawn after the fill and one pixel below yEarth, so the earth's curve also shows where
        // the surface lies beneath it.
        Pixel(c, x, Trunc(r.bottom - 1 - b), kBlack);
        if (i < l.columns - 1) {
            ground.push_back({x, yg});
            surface.push_back({x, ys});
        }
    }
    c.SetPen({kBlack, 1});
    // A line needs two points, which a very narrow chart does not supply. Where there is no
    // clutter the two outlines coincide.
    if (ground.size() > 1) c.Polyline(ground.data(), ground.size());
    if (surface.size() > 1) c.Polyline(surface.data(), surface.size());
}

// 4. Masts, downtilt marks and the line of sight.
void ProfileChart::Masts() const {
    const Rect& r = l.chart;
    const int groundA = l.Y(HeightOf(0)), groundB = l.Y(HeightOf(n - 1));
    const int topA = TopA(), topB = TopB();
    // Converts a slope into pixels over 15 columns at the chart's unequal scales. At 100 metres
    // per pixel and 0.5 pixels per metre it is 750, so a downtilt of 1 degree lowers the mark's
    // end by 13 pixels.
    const double tiltScale = 15 * l.metresPerPixel * l.pixelsPerMetre;
    c.SetPen({kBlack, 2});
    c.Line({r.left + 2, groundA}, {r.left + 2, topA});
    c.Line({r.right - 2, groundB}, {r.right - 2, topB});
    c.Line({r.left + 1, topA},
           {r.left + 11, topA + Trunc(std::tan(path.endA.antenna.downtilt * kPi / 180) * tiltScale)});
    c.Line({r.right - 1, topB},
           {r.right - 11, topB + Trunc(std::tan(path.endB.antenna.downtilt * kPi / 180) * tiltScale)});
    c.SetPen({kProfileObstacleColor, 1});
    c.Line({r.left + 1, topA}, {r.right - 1, topB});
}

// 5. The text block.
void ProfileChart::TextBlock() const {
    c.SetTextColor(kBlack);
    // Rows are spaced by an eighth of the usable height, whether two or five of them are shown, so
    // they keep their pitch when the transmitter rows are absent.
    const int h = (l.client.height - m.ch) / 8;
    const int labelX = l.chart.right + m.cw, valueX = l.client.width - m.cw;
    int line = 0;
    for (const ProfileTextRow& row : ProfileTextRows(path, view)) {
        const int y = line * h + 3;
        c.Text({labelX, y}, row.label);
        // A layout narrower than the block needs (ProfileTextBlockWidth) still starts a long value
        // half a character after its label rather than over it.
        const int labelEnd = labelX + c.TextExtent(row.label).width + m.cw / 2;
        c.Text({std::max(valueX - c.TextExtent(row.value).width, labelEnd), y}, row.value);
        ++line;
    }
}

// 6. The height grid, bent with the earth.
void ProfileChart::HeightGrid() const {
    for (int k = 1; k <= 3; ++k)
        for (int i = 0; i < l.columns; i += 2) {
            const int idx = std::min(l.Index(i), n - 1);
            // Subtracting the bulge moves the dot up, so each grid line follows the earth's curve.
            // Using every second column makes it dotted.
            Pixel(c, l.ColumnX(i), Trunc(HeightTickY(l, k) - Bulge(idx) * l.pixelsPerMetre), kBlack);
        }
}

// 7. The lower edge of the first Fresnel zone, dashed.
void ProfileChart::FresnelEdge() const {
    c.SetPen({kBlack, 1});
    auto edge = [&](int i) {
        const double d = std::min(l.Index(i), n - 1) * path.step;
        // The clearance is counted from the sight line up to the height, so it is negative over
        // low ground: a height of 120 with a clearance of -30 puts the sight line at 150, and a
        // zone radius of 12 then puts the edge at 138.
        const double sight = path.HeightAt(d) - path.ClearanceAt(d);
        return Point{l.ColumnX(i), l.Y(sight - path.FresnelRadiusAt(d))};
    };
    // Each dash joins two neighbouring columns and the next pair starts after a gap; the bound
    // keeps i + 1 within the last column.
    for (int i = 1; i < l.columns - 1; i += 2) c.Line(edge(i), edge(i + 1));
}

// 8. The rays reflected at the specular points of the last budget.
void ProfileChart::Reflections() const {
    const Rect& r = l.chart;
    c.SetPen({kBlue, 1});
    const int topA = TopA(), topB = TopB();
    // The count is limited before it is used to index the specular points.
    const int count = std::clamp(path.specularCount, 0, kMaxSpecularPoints);
    for (int s = 0; s < count; ++s) {
        // Specular points are positions in samples, so the step turns them into metres.
        const double d = path.specularPoints[static_cast<size_t>(s)] * path.step;
        // The division needs a scale above zero, which PaintProfile checks before calling. The 5
        // pixels match the lift in Y.
        const Point at{r.left + Round(d / l.metresPerPixel), r.bottom - Round(path.HeightAt(d) * l.pixelsPerMetre) - 5};
        c.Line({r.left + 2, topA}, at);
        c.Line({r.right - 2, topB}, at);
    }
}

// 9. The ends' names and antenna heights, and the earth factor.
void ProfileChart::EndNames() const {
    const Rect& r = l.chart;
    const int yBottom = l.client.height - m.ch + 3;
    if (view.transmitter) {
        c.SetTextColor(kBlack);
        c.Text({r.left - 3 * m.cw, yBottom},
               StrPrintf("%s:%s Ha=%g", tr("Tx"), path.endA.name.c_str(), path.antennaHeightA));
        TextCentred(c, {r.right, yBottom},
                    StrPrintf("%s:%s Ha=%g", tr("Rx"), path.endB.name.c_str(), path.antennaHeightB));
    }
    c.SetTextColor(kRed);
    TextCentred(c, {(r.left + r.right) / 2, yBottom}, StrPrintf("k = %0.2f", view.kFactor));
}
}  // namespace

void PaintProfile(Canvas& c, const TPath& path, const ProfileLayout& l, const ProfileView& view,
                  const ProfileMetrics& m) {
    if (l.empty || path.heights.empty()) return;
    // Index spreads the columns over l.samples, while n also respects the heights actually
    // present.
    const int n = std::min(l.samples, static_cast<int>(path.heights.size()));
    if (n < 1) return;
    SelectCourierFont(c, ReportFont());
    c.SetTextBackground(Rgb(255, 255, 255), false);
    c.SetTextColor(kBlack);
    const ProfileChart chart{c, path, l, view, m, n};
    chart.Axes();
    // The terrain fills whole columns, so it has to come before the masts, grid and rays or it
    // would cover them.
    chart.Terrain();
    if (view.transmitter) chart.Masts();
    chart.TextBlock();
    if (view.grid) chart.HeightGrid();
    if (view.transmitter && view.fresnel) chart.FresnelEdge();
    // A path of zero length has zero metres per pixel, by which the rays would divide.
    if (view.transmitter && view.reflection && l.metresPerPixel > 0) chart.Reflections();
    chart.EndNames();
}

ProfileStatus InitialProfileStatus(double step_m) {
    ProfileStatus s;
    s.height = StrPrintf("%s: 0 %s", tr("Height"), tr("[m]"));
    // The mouse texts leave this one alone, so it stays as set here.
    s.step = StrPrintf("%s: %d %s ", tr("Step"), Round(step_m), tr("[m]"));
    s.d1 = StrPrintf("d1: 0 %s", tr("[km]"));
    s.d2 = StrPrintf("d2: 0 %s", tr("[km]"));
    s.clearance = StrPrintf("%s: > -1", tr("Path clearance"));
    return s;
}

bool ProfileMouseStatus(const TPath& path, const ProfileLayout& l, Point mouse, ProfileStatus& s) {
    if (l.empty || path.heights.empty()) return false;
    const Rect inner{l.chart.left + 1, l.chart.top + 1, l.chart.right - 1, l.chart.bottom - 1};
    if (!inner.Contains(mouse)) return false;
    // The inverse of ColumnX, held to the valid columns.
    const int column = std::clamp(mouse.x - l.chart.left - 1, 0, l.columns - 1);
    // Rounding in the scale could carry the last column just past the end and make d2 negative.
    const double d1 = std::min(column * l.metresPerPixel, path.length);
    const int n = static_cast<int>(path.heights.size());
    const int idx = std::min(l.Index(column), n - 1);
    const int height = path.heights[static_cast<size_t>(idx)];
    // The same end samples are excluded as in Terrain, so the text agrees with the drawing.
    const int extra = 1 < idx && idx < n - 2 ? path.ClutterHeightAt(idx) : 0;
    // A height of 120 that includes 20 of clutter reads 100(+20), ground first.
    if (extra > 0)
        s.height = StrPrintf("%s: %d(%+d) %s ", tr("Height"), height - extra, extra, tr("[m]"));
    else
        s.height = StrPrintf("%s: %d %s ", tr("Height"), height, tr("[m]"));
    s.d1 = StrPrintf("d1: %0.1lf %s ", d1 * 0.001, tr("[km]"));
    s.d2 = StrPrintf("d2: %0.1lf %s ", (path.length - d1) * 0.001, tr("[km]"));
    // Taken at the mouse's own distance, whereas the height comes from the sample shown in that
    // column.
    s.clearance = StrPrintf("%s: %0.1lf  ", tr("Path clearance"), path.ClearanceRatioAt(d1));
    return true;
}

int ProfilePrintHeaderHeight(Canvas& c) {
    SelectCourierFont(c, ReportFont());
    return c.TextExtent("XYZWxyzw").height + 3;
}

int PaintProfilePrintHeader(Canvas& c, Size page, const std::string& title, const std::string& date,
                            const ProfileMetrics& m) {
    // This call also selects the report font, which the texts below rely on.
    const int h = ProfilePrintHeaderHeight(c) - 3;
    c.SetPen({kBlack, 1});
    c.SetBrush({Rgb(255, 255, 255)});
    // The rectangle covers the whole page, so the header has to be painted before the chart.
    c.Rectangle({0, 0, page.width, page.height});
    c.SetTextColor(kBlack);
    c.SetTextBackground(Rgb(255, 255, 255), false);
    TextBottomAt(c, {m.cw, h + 2}, std::string(tr("ZEL Profile print: ")) + " " + title);
    const Size e = c.TextExtent(date);
    c.Text({page.width - 2 - e.width, h + 2 - e.height}, date);
    c.Line({0, h + 1}, {page.width, h + 1});
    return h + 3;
}
