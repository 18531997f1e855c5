/*
 * Turns millimetre lengths into device pixels and uses them to lay out and paint the map's scale
 * bar and legend. Both drawings work in two stages: a planning function computes positions,
 * colours and texts without touching a canvas, and a drawing function paints that plan. A plan
 * whose drawn flag stays false stops the painting. Colours, levels and the choice of legend come
 * from the shared gGeneralOptions, so they must be set before either stage runs.
 */
#include "map/scalebar.h"

#include <algorithm>
#include <cmath>

#include "platform/strutil.h"
#include "services/display.h"
#include "services/texts.h"

namespace {
// The product is formed in 64 bits so that a large device cannot overflow it, and the quotient is
// truncated: 1920 pixels over 508 mm make 40 mm 76800 / 508 = 151 pixels. A device without a size
// gives 0 instead of a division by zero.
int MmToPixels(int pixels, int millimetres, int mm) {
    if (millimetres <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pixels) * mm / millimetres);
}

// The extent is measured with the font selected at that moment, so PrepareText has to run first.
void TextCentredAbove(Canvas& canvas, int centreX, int bottom, const std::string& text) {
    Size s = canvas.TextExtent(text);
    canvas.Text({centreX - s.width / 2, bottom - s.height}, text);
}

void TextLeftAbove(Canvas& canvas, int left, int bottom, const std::string& text) {
    Size s = canvas.TextExtent(text);
    canvas.Text({left, bottom - s.height}, text);
}

void PrepareText(Canvas& canvas) {
    SelectLogFont(canvas, ReportFont());
    canvas.SetTextColor(gGeneralOptions.infoText);
    canvas.SetTextBackground(gGeneralOptions.infoBackground, false);
}
}  // namespace

int DeviceMm::X(int mm) const { return MmToPixels(pixelsX, millimetresX, mm); }
int DeviceMm::Y(int mm) const { return MmToPixels(pixelsY, millimetresY, mm); }

// Adding 0.5 before the truncating cast rounds to the nearest metre: mx = 100 gives 33 at zoom 2
// and 300 at zoom -2.
int ScaleBarMetresPerPixel(double mx, int zoom) {
    double l = zoom > 0 ? mx / (zoom + 1.0) : (1.0 - zoom) * mx;
    l += 0.5;
    // Written as a negation so that NaN ends here too; a cast of NaN or of a value beyond int
    // would be undefined, hence also the cap below.
    if (!(l > 0)) return 0;
    if (l > 2e9) return 2000000000;
    return static_cast<int>(l);
}

int RoundDownScaleLength(int m) {
    if (m <= 99) return m / 10 * 10;
    if (m <= 999) return m / 100 * 100;
    if (m <= 9999) return m / 1000 * 1000;
    return m / 10000 * 10000;
}

// Plans a bar of at most 40 mm with a round half length. At 4 pixels per mm and 33 m per pixel,
// half of 160 pixels is 2640 m, rounded down to 2000; the bar is then 4000 / 33 = 121 pixels long
// and labelled 0, 2, 4 in km.
ScaleBarLayout PlanScaleBar(const Rect& rect, const DeviceMm& mm, double mx, int zoom) {
    ScaleBarLayout bar;
    bar.metresPerPixel = ScaleBarMetresPerPixel(mx, zoom);
    if (bar.metresPerPixel < 1) return bar;
    const long long half = static_cast<long long>(mm.X(40)) * bar.metresPerPixel / 2;
    // The limit of 1000000000 lets the value, and its double in the labels, fit an int.
    bar.halfMetres = RoundDownScaleLength(static_cast<int>(std::min<long long>(half, 1000000000LL)));
    bar.barPixels = static_cast<int>(2LL * bar.halfMetres / bar.metresPerPixel);
    bar.anchor = {rect.right - mm.X(10), rect.bottom - mm.Y(3)};
    int w = bar.halfMetres;
    // True from a half length of 1000 m on, where rounding has left a multiple of 1000, so the
    // division by 1000 loses nothing.
    if (2LL * bar.halfMetres > 1998) {
        bar.unit = tr("[km]");
        w = bar.halfMetres / 1000;
    } else {
        bar.unit = tr("[m]");
    }
    bar.labels[0] = "0";
    bar.labels[1] = StrPrintf("%d", w);
    bar.labels[2] = StrPrintf("%d", 2 * w);
    bar.drawn = true;
    return bar;
}

void DrawScaleBar(Canvas& canvas, const Rect& rect, const DeviceMm& mm, double mx, int zoom) {
    if (!gGeneralOptions.scaleBar) return;
    ScaleBarLayout bar = PlanScaleBar(rect, mm, mx, zoom);
    if (!bar.drawn) return;
    const Point a = bar.anchor;
    const int o = bar.barPixels;
    const int h = mm.Y(2);
    canvas.SetPen({gGeneralOptions.infoText, 1, PenStyle::Solid});
    canvas.Line(a, {a.x - o, a.y});
    canvas.Line({a.x, a.y - h}, {a.x - o, a.y - h});
    // Ticks are 3 mm high against the bar's 2 mm, so they stand out above it and carry the labels
    // on their upper ends.
    const int tick = mm.Y(3);
    for (int x : {a.x, a.x - o / 2, a.x - o}) canvas.Line({x, a.y}, {x, a.y - tick});
    // Four quarters from the right, alternately filled in the lower and the upper half.
    for (int q = 0; q < 4; ++q) {
        // Both edges are computed from the anchor, not from the previous quarter, so rounding does
        // not add up: 121 pixels give offsets 0, 30, 60, 90, 121, and the middle one meets the
        // tick at o / 2.
        const int right = a.x - q * o / 4, left = a.x - (q + 1) * o / 4;
        const bool lower = q % 2 == 0;
        const int top = lower ? a.y - h / 2 : a.y - h;
        const int bottom = lower ? a.y : a.y - h / 2;
        for (int y = top; y < bottom; ++y) canvas.Line({left, y}, {right, y});
    }
    PrepareText(canvas);
    TextLeftAbove(canvas, a.x + mm.X(2), a.y, bar.unit);
    const int labelBottom = a.y - tick;
    TextCentredAbove(canvas, a.x - o, labelBottom, bar.labels[0]);
    TextCentredAbove(canvas, a.x - o / 2, labelBottom, bar.labels[1]);
    TextCentredAbove(canvas, a.x, labelBottom, bar.labels[2]);
}

// Collects the colours and either level values or cell names for the kind, then places them in one
// common row. Having levels or not decides where the labels go.
LegendLayout PlanLegend(const Rect& rect, const DeviceMm& mm, int kind, int serviceGroups) {
    LegendLayout legend;
    const GeneralOptions& g = gGeneralOptions;
    const int32_t* levels = nullptr;
    const ColorRef* colors = nullptr;
    int count = 0;
    std::vector<std::string> cellLabels;
    switch (kind) {
        case kLegendSignal:
            legend.title = StrPrintf("%s %s", tr("Signal"), tr("[dBm]"));
            colors = g.signalColors.data();
            levels = g.signalLevels.data();
            count = 7;
            break;
        case kLegendErp:
            legend.title = StrPrintf("%s %s", tr("ERP"), tr("[dBm]"));
            colors = g.erpColors.data();
            levels = g.erpLevels.data();
            count = 7;
            break;
        case kLegendBalance:
            legend.title = tr("Link Balance");
            colors = g.balanceColors.data();
            count = 4;
            cellLabels = {tr("NS"), tr("FO"), tr("RO"), tr("FR")};
            break;
        case kLegendService:
            legend.title = tr("Service zones");
            colors = g.serviceColors.data();
            // Clamped to the number of service colours, since colors[i] is read for each cell
            // below; 0 groups leave a legend with its title alone.
            count = std::clamp(serviceGroups, 0, static_cast<int>(g.serviceColors.size()));
            for (int i = 0; i < count; ++i) cellLabels.push_back(StrPrintf("%d", i + 1));
            break;
        case kLegendHandoff:
            legend.title = tr("Handoff zones");
            colors = g.handoffColors.data();
            count = 5;
            cellLabels = {tr("NH"), tr("ST"), tr("STST"), tr("SR"), tr("STSR")};
            break;
        case kLegendCI:
            legend.title = tr("C/(N+I)");
            colors = g.ciColors.data();
            levels = g.ciLevels.data();
            count = 7;
            break;
        default: return legend;
    }
    legend.drawn = true;
    const Point origin{rect.left + mm.X(5), rect.bottom - mm.Y(3)};
    const int cellWidth = mm.X(kind == kLegendService ? 5 : 10);
    const int cellHeight = mm.Y(3);
    for (int i = 0; i < count; ++i) {
        // The step is one pixel less than the width, so neighbours overlap by a column and share
        // one border line.
        const int left = origin.x + i * (cellWidth - 1);
        legend.cells.push_back({left, origin.y - cellHeight, left + cellWidth, origin.y});
        legend.colors.push_back(colors[i]);
    }
    legend.labelBottom = origin.y - cellHeight;
    if (levels) {
        // Seven cells have six inner borders, and a level is written over each: with 40-pixel
        // cells starting at 20 the labels stand at 59, 98 and so on.
        for (int i = 0; i < 6; ++i) {
            legend.labels.push_back(StrPrintf("%d", levels[i]));
            legend.labelX.push_back(origin.x + (cellWidth - 1) * (i + 1));
        }
    } else {
        for (int i = 0; i < static_cast<int>(cellLabels.size()); ++i) {
            legend.labels.push_back(cellLabels[static_cast<size_t>(i)]);
            // Names belong to a cell rather than to a border, so they are centred over it.
            legend.labelX.push_back(origin.x + cellWidth / 2 + i * (cellWidth - 1));
        }
    }
    legend.titleAt = {origin.x + count * cellWidth + mm.X(5) / 2, origin.y};
    return legend;
}

void DrawLegend(Canvas& canvas, const Rect& rect, const DeviceMm& mm, int serviceGroups) {
    LegendLayout legend = PlanLegend(rect, mm, gGeneralOptions.currentLegend, serviceGroups);
    if (!legend.drawn) return;
    canvas.SetPen({gGeneralOptions.infoText, 1, PenStyle::Solid});
    // The outline pen stays selected for the whole row; just the fill changes from cell to cell.
    for (size_t i = 0; i < legend.cells.size(); ++i) {
        canvas.SetBrush({legend.colors[i], false, -1});
        canvas.Rectangle(legend.cells[i]);
    }
    PrepareText(canvas);
    for (size_t i = 0; i < legend.labels.size(); ++i)
        TextCentredAbove(canvas, legend.labelX[i], legend.labelBottom, legend.labels[i]);
    TextLeftAbove(canvas, legend.titleAt.x, legend.titleAt.y, legend.title);
}
