/*
 * Draws an antenna pattern as closed curves on a circular 60 dB scale. SetPatterns fills the gaps
 * of both arrays into the view's own copies, and Paint draws the grid first and the curves over
 * it, placing each value through CurvePoint. Because the view holds copies, a later edit of the
 * caller's arrays shows only after another SetPatterns.
 */
#include "equipment/polarview.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr double kPixelLimit = 30000.0;
constexpr double kDegree = std::numbers::pi / 180.0;

// The radius fraction of a value on the 60 dB scale: 1 at 0 dB, 0 at -60 dB and below. The
// test is written so that NaN falls below.
double ScaleOf(float value) {
    if (!(value >= 0.001)) return 0.0;
    // A value of 0.5 is about -6 dB and gives (60 - 6) / 60 = 0.9 of the radius. Values above 1
    // give more than 1 and so lie outside the 0 dB circle.
    return (20.0 * std::log10(static_cast<double>(value)) + 60.0) / 60.0;
}

void Circle(Canvas& canvas, int centre, int radius) {
    canvas.Ellipse({centre - radius, centre - radius, centre + radius + 1, centre + radius + 1});
}
}  // namespace

int PatternPixel(double coordinate) {
    // clamp would let NaN through, and converting NaN or a number too large for an int is
    // undefined in C++.
    if (std::isnan(coordinate)) return 0;
    return static_cast<int>(std::clamp(coordinate, -kPixelLimit, kPixelLimit));
}

int RoundedPatternPixel(double coordinate) {
    if (std::isnan(coordinate)) return 0;
    return static_cast<int>(std::clamp(coordinate, -kPixelLimit, kPixelLimit) + 0.5);
}

void FillViewPattern(const PatternArray& in, PatternArray& out) {
    const int last = kPatternSize - 1;
    int first = 0;
    while (first <= last && in[static_cast<size_t>(first)] == kNoPatternPoint) ++first;
    if (first > last) {
        out.fill(0.0f);
        return;
    }
    // Before the first point: its value.
    std::fill(out.begin(), out.begin() + first + 1, in[static_cast<size_t>(first)]);
    int i = first;
    // At the top of each pass i is an index with a point and everything up to i is filled.
    while (i < last) {
        int j = i + 1;
        while (j < last && in[static_cast<size_t>(j)] == kNoPatternPoint) ++j;
        const float from = in[static_cast<size_t>(i)];
        // The search stops at the last index whether or not it holds a point, so this tells a real
        // point from the end of the array.
        if (in[static_cast<size_t>(j)] == kNoPatternPoint) {
            // No point at the far end: the last point's value up to it.
            std::fill(out.begin() + i + 1, out.end(), from);
            return;
        }
        const float to = in[static_cast<size_t>(j)];
        // From 1 at index 10 to 0.5 at index 15 the slope is -0.1, so index 12 gets 0.8.
        const float slope = (to - from) / static_cast<float>(j - i);
        for (int k = i + 1; k < j; ++k) out[static_cast<size_t>(k)] = from + slope * static_cast<float>(k - i);
        out[static_cast<size_t>(j)] = to;
        i = j;
    }
}

// A side of 203 gives radius 100 and centre 101, so the circle covers pixels 1 to 201. Sides below
// 3 give radius 0 instead of a negative one.
PolarView::PolarView(int side) : side_(side), radius_(std::max(0, (side - 3) / 2)) {}

void PolarView::SetPatterns(const PatternArray& co, const PatternArray& cross) {
    FillViewPattern(co, co_);
    FillViewPattern(cross, cross_);
    hasData_ = true;
}

Point PolarView::CurvePoint(int index, float value) const {
    const double r = radius_ * ScaleOf(value);
    const double angle = index * kDegree;
    const int c = Centre();
    // The index is used as the angle without taking off 180, which is why both terms are
    // subtracted: index 180 has cosine -1 and lands at c + r, on the right, and index 90 has sine
    // 1 and lands at c - r, at the top.
    return {RoundedPatternPixel(c - std::cos(angle) * r), RoundedPatternPixel(c - std::sin(angle) * r)};
}

void PolarView::PaintCurve(Canvas& canvas, const PatternArray& values, ColorRef color) const {
    // Indices 0..359: the curve closes on itself, index 360 is the same direction as 0.
    std::vector<Point> points;
    points.reserve(kPatternSize - 1);
    for (int i = 0; i < kPatternSize - 1; ++i) points.push_back(CurvePoint(i, values[static_cast<size_t>(i)]));
    canvas.SetPen({color, 1, PenStyle::Solid});
    canvas.Polyline(points.data(), points.size());
}

void PolarView::Paint(Canvas& canvas) const {
    const int c = Centre();
    const int r = radius_;
    const Brush white{Rgb(255, 255, 255), false, -1};
    canvas.SetBrush(white);
    canvas.SetPen({kPatternBlack, 1, PenStyle::Solid});
    Circle(canvas, c, r);
    canvas.SetPen({kPatternGrey, 1, PenStyle::Solid});
    // Half the radius is -30 dB and a tenth is -54 dB, as the scale is linear in dB with -60 at
    // the centre.
    Circle(canvas, c, r / 2);
    Circle(canvas, c, r / 10);
    for (int k = 0; k < 12; ++k) {
        const double angle = 30.0 * k * kDegree;
        canvas.Line({c, c},
                    {RoundedPatternPixel(c + std::cos(angle) * r), RoundedPatternPixel(c - std::sin(angle) * r)});
    }
    canvas.SetPen({kPatternBlack, 1, PenStyle::Solid});
    const int end = side_ - 1;
    canvas.Line({0, 0}, {end, 0});
    canvas.Line({end, 0}, {end, end});
    canvas.Line({end, end}, {0, end});
    canvas.Line({0, end}, {0, 0});
    canvas.Line({0, c}, {end, c});
    canvas.Line({c, 0}, {c, end});
    // Without patterns the grid alone is shown. Otherwise the cross-polar curve comes last and
    // covers the co-polar one where they meet.
    if (!hasData_) return;
    PaintCurve(canvas, co_, kPatternRed);
    if (showCross_) PaintCurve(canvas, cross_, kPatternBlue);
}
