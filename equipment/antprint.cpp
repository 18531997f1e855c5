/*
 * Lays out and paints the printed page of one antenna. The painter first obtains a layout, which
 * also selects the report font on the canvas, so the text measured and drawn afterwards uses the
 * font the geometry was computed from. Frame, header and data lines fill the top third of the plot
 * area, and the two plots take the other thirds. Both plots go through one routine, which turns a
 * pattern table into a curve over a fixed grid.
 */
#include "equipment/antprint.h"

#include <cstdint>
#include <vector>

#include "equipment/polarview.h"
#include "platform/strutil.h"
#include "services/display.h"
#include "services/texts.h"

namespace {
constexpr int kMarginMm = 20;

// Scales the margin by the device's pixels per millimetre: 4960 pixels over 210 mm give 20 * 4960
// / 210 = 472. The product is formed in 64 bits so that a large pixel count cannot overflow it.
int Margin(int pixels, int millimetres) {
    if (millimetres <= 0) return 0;
    return static_cast<int>(int64_t{kMarginMm} * pixels / millimetres);
}

// Text whose bottom stands on the line y.
void TextOnLine(Canvas& canvas, int x, int y, const std::string& text) {
    canvas.Text({x, y - canvas.TextExtent(text).height}, text);
}

// One plot: the grid, the two tables and the angle labels, from its top-left corner.
void PaintPlot(Canvas& canvas, const AntennaPageLayout& page, Point origin, const PatternTable& co,
               const PatternTable& cross) {
    const int w = page.plot.width;
    const int h = page.plot.height;
    canvas.SetPen({kPatternBlack, 1, PenStyle::Solid});
    for (int j = 0; j <= 8; ++j) {
        // Multiplying before dividing spreads the rounding over the grid, so the last line falls
        // exactly on the plot's edge.
        const int x = origin.x + j * w / 8;
        canvas.Line({x, origin.y}, {x, origin.y + h});
    }
    for (int j = 0; j <= 10; ++j) {
        const int y = origin.y + j * h / 10;
        canvas.Line({origin.x, y}, {origin.x + w, y});
    }
    const auto curve = [&](const PatternTable& table, ColorRef color) {
        PatternArray values;
        ExpandPatternTable(table, values);
        std::vector<Point> points;
        for (int j = 0; j < kPatternSize; ++j) {
            const float v = values[static_cast<size_t>(j)];
            // An angle without a value adds no point, so the line runs straight between its
            // neighbours instead of dropping to a false level.
            if (v == kNoPatternPoint) continue;
            // Value 1 lies on the top edge and 0 on the bottom one: with h = 776, a value of 0.25
            // is drawn 582 pixels below the top.
            points.push_back({origin.x + j * w / 360, origin.y + PatternPixel(h - h * static_cast<double>(v))});
        }
        canvas.SetPen({color, 2, PenStyle::Solid});
        canvas.Polyline(points.data(), points.size());
    };
    // The cross-polar curve is drawn second and covers the co-polar one where they meet.
    curve(co, kPatternRed);
    curve(cross, kPatternBlue);
    for (int j = 0; j <= 8; ++j) {
        const std::string label = StrPrintf("%d", j * 45 - 180);
        const Size size = canvas.TextExtent(label);
        canvas.Text({origin.x + j * w / 8 - size.width / 2, origin.y + h + page.lineHeight / 2}, label);
    }
}
}  // namespace

AntennaPageLayout LayOutAntennaPage(Canvas& canvas, Size pagePixels, Size pageMillimetres) {
    AntennaPageLayout p;
    p.marginX = Margin(pagePixels.width, pageMillimetres.width);
    p.marginY = Margin(pagePixels.height, pageMillimetres.height);
    // The font must be selected before the sample is measured, since every later distance derives
    // from its size.
    SelectCourierFont(canvas, ReportFont());
    const Size sample = canvas.TextExtent("XYZWxyzw");
    p.charWidth = sample.width / 8;
    p.lineHeight = sample.height + 1;
    p.usableWidth = pagePixels.width - 2 * p.marginX;
    p.plotHeight = pagePixels.height - 2 * p.marginY - p.lineHeight - 15;
    // Five character widths stay free on either side and four line heights in each third, which
    // leaves room for the angle labels and the next title. A plot height of 2750 with lines of 35
    // gives plots 2750 / 3 - 140 = 776 high.
    p.plot = {p.usableWidth - 10 * p.charWidth, p.plotHeight / 3 - 4 * p.lineHeight};
    const int x = p.marginX + 5 * p.charWidth;
    p.vertical = {x, p.marginY + p.lineHeight + p.plotHeight / 3};
    p.horizontal = {x, p.marginY + p.lineHeight + 2 * p.plotHeight / 3};
    return p;
}

void PaintAntennaPage(Canvas& canvas, const Antenna_Data& antenna, Size pagePixels, Size pageMillimetres,
                      const std::string& date) {
    canvas.SetTextBackground(Rgb(255, 255, 255), false);
    canvas.SetTextColor(kPatternBlack);
    const AntennaPageLayout p = LayOutAntennaPage(canvas, pagePixels, pageMillimetres);
    const int left = p.marginX + p.charWidth;

    canvas.SetPen({kPatternBlack, 1, PenStyle::Solid});
    canvas.SetBrush({Rgb(255, 255, 255), true, -1});
    canvas.Rectangle({p.marginX, p.marginY, p.marginX + p.usableWidth, p.marginY + p.plotHeight + p.lineHeight});

    const int header = p.marginY + p.lineHeight;
    TextOnLine(canvas, left, header, "ZEL2:");
    TextOnLine(canvas, pagePixels.width - p.marginX - canvas.TextExtent(date).width, header, date);
    canvas.Line({p.marginX, header}, {pagePixels.width - p.marginX, header});

    const std::string lines[] = {
        StrPrintf("%s: %s", tr("Antenna"), antenna.name.c_str()),
        StrPrintf("%s:  %s", tr("Manufacturer"), antenna.manufacturer.c_str()),
        StrPrintf("%s: %0.2f %s", tr("Gain"), static_cast<double>(antenna.gain), tr("[dBi]")),
        StrPrintf("%s:  %0.3f %s", tr("Fmin"), static_cast<double>(antenna.fmin), tr("[GHz]")),
        StrPrintf("%s: %0.3f %s", tr("Fmax"), static_cast<double>(antenna.fmax), tr("[GHz]")),
    };
    // Text lines stand on every second line height, from 3 to 11 below the margin, clear of the
    // header rule at 1.
    int k = 3;
    for (const std::string& line : lines) {
        TextOnLine(canvas, left, p.marginY + k * p.lineHeight, line);
        k += 2;
    }

    TextOnLine(canvas, p.vertical.x, p.vertical.y, tr("Vertical Pattern"));
    PaintPlot(canvas, p, p.vertical, antenna.verticalCo, antenna.verticalCross);
    TextOnLine(canvas, p.horizontal.x, p.horizontal.y, tr("Horizontal Pattern"));
    PaintPlot(canvas, p, p.horizontal, antenna.horizontalCo, antenna.horizontalCross);
}
