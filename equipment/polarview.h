#pragma once
// The polar view of an antenna pattern: a square with the 0 dB circle, the -30 dB and -54 dB
// circles of a 60 dB scale, radials every 30 degrees, and the co-polar curve in red with the
// cross-polar curve in blue when shown. The pattern's 0 degree direction (index 180) points
// right, -180 left, -90 up and +90 down. Painted through a Canvas, so the windows of the antenna
// dialog and the pattern editor show it and tests read what it drew.
#include "equipment/pattern.h"
#include "platform/canvas.h"

// The side of the views of the antenna dialog and the pattern editor, in pixels.
inline constexpr int kPolarViewSide = 203;

// The pen colours of the pattern drawings.
inline constexpr ColorRef kPatternGrey = Rgb(192, 192, 192);
inline constexpr ColorRef kPatternBlack = Rgb(0, 0, 0);
inline constexpr ColorRef kPatternRed = Rgb(255, 0, 0);
inline constexpr ColorRef kPatternBlue = Rgb(0, 0, 255);

// A pixel coordinate computed from a pattern value. Values come from files and may be absurd
// (3e38 is a float): the coordinate is first held within +-30000, so that it always fits an int.
// PatternPixel truncates toward zero; RoundedPatternPixel adds 0.5 first.
int PatternPixel(double coordinate);
int RoundedPatternPixel(double coordinate);

// The view's copy of an editable array (kNoPatternPoint where there is no point): the points
// joined linearly, so that every index has a value. A complete array is copied unchanged. An
// array without a point at one of its ends takes the nearest point's value there.
void FillViewPattern(const PatternArray& in, PatternArray& out);

class PolarView {
public:
    // A view of side pixels; it shows no curve until it has patterns.
    explicit PolarView(int side = kPolarViewSide);

    // Takes the two arrays (filled as above) and shows the curves.
    void SetPatterns(const PatternArray& co, const PatternArray& cross);
    // Shows no curve (a record whose patterns cannot be read).
    void ClearPatterns() { hasData_ = false; }
    void ShowCrossPolar(bool show) { showCross_ = show; }

    int Side() const { return side_; }
    // The radius of the 0 dB circle and its centre (cx = cy). The circle keeps one pixel inside
    // the window on every side, so a main lobe at 0 dB is drawn whole.
    int Radius() const { return radius_; }
    int Centre() const { return radius_ + 1; }
    bool HasData() const { return hasData_; }
    bool ShowsCrossPolar() const { return showCross_; }
    const PatternArray& Co() const { return co_; }
    const PatternArray& Cross() const { return cross_; }

    // Where index i (angle i - 180) with linear value v is drawn.
    Point CurvePoint(int index, float value) const;
    void Paint(Canvas& canvas) const;

private:
    void PaintCurve(Canvas& canvas, const PatternArray& values, ColorRef color) const;

    int side_;
    int radius_;
    bool hasData_ = false;
    bool showCross_ = false;
    PatternArray co_{};
    PatternArray cross_{};
};
