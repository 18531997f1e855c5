/*
 * Turns pointer positions into edits of a pattern array and draws the arrays back on the same
 * grid. A table is expanded into an array with both ends filled, the presses change that array in
 * place through the pointers given to SetPatterns, and StoreEditedPatterns compresses the result
 * into the record. Painting reads the same arrays, so an edit shows at the next Paint. The
 * highlight is kept as an index only and is checked against the array again before it is drawn.
 */
#include "equipment/patedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "equipment/polarview.h"
#include "platform/strutil.h"

namespace {
constexpr int kLast = kPatternSize - 1;  // index of +180 degrees

bool IsEnd(int index) { return index == 0 || index == kLast; }

float& At(PatternArray& array, int index) { return array[static_cast<size_t>(index)]; }
}  // namespace

int PatternEditIndex(int x) { return std::clamp(x - 2, 0, kLast); }

// The integer division makes two pixel rows share one step of 0.01: y = 102 and y = 103 both give
// 100 / 2 = 50 and so 0.5. The clamp holds rows above and below the grid at 1 and 0.
double PatternEditValue(int y) { return std::clamp((100 - (y - 2) / 2) * 0.01, 0.0, 1.0); }

int PatternEditX(int index) { return index + 2; }

int PatternEditY(float value) { return PatternPixel((100.0 - 100.0 * value) * 2.0 + 2.0); }

PatternEditTexts PatternEditDisplay(int index, double value) {
    // The test keeps log10 away from zero, which the bottom row of the grid gives. A value of 0.5
    // shows as -6.
    const double decibel = value > 0.001 ? 20.0 * std::log10(value) : -40.0;
    return {StrPrintf("%5d", index - 180), StrPrintf("%.2g", value), StrPrintf("%.2g", decibel)};
}

void ExpandForEditing(const PatternTable& table, PatternArray& out) {
    ExpandPatternTable(table, out);
    // Sampling is needed only when an end has no point. A table whose one point is 1 at 0 degrees
    // gets 1 at both ends, and an empty table gets 0 at both.
    if (out.front() != kNoPatternPoint && out.back() != kNoPatternPoint) return;
    PatternArray sampled;
    SamplePatternTable(table, sampled);
    if (out.front() == kNoPatternPoint) out.front() = sampled.front();
    if (out.back() == kNoPatternPoint) out.back() = sampled.back();
}

EditedPatterns ExpandAntennaForEditing(const Antenna_Data& antenna) {
    EditedPatterns e;
    ExpandForEditing(antenna.horizontalCo, e.horizontalCo);
    ExpandForEditing(antenna.horizontalCross, e.horizontalCross);
    ExpandForEditing(antenna.verticalCo, e.verticalCo);
    ExpandForEditing(antenna.verticalCross, e.verticalCross);
    return e;
}

void StoreEditedPatterns(const EditedPatterns& edited, Antenna_Data& antenna) {
    antenna.horizontalCo = CompressPatternTable(edited.horizontalCo);
    antenna.horizontalCross = CompressPatternTable(edited.horizontalCross);
    antenna.verticalCo = CompressPatternTable(edited.verticalCo);
    antenna.verticalCross = CompressPatternTable(edited.verticalCross);
}

void SetPatternPoint(PatternArray& array, int index, float value, bool symmetry) {
    index = std::clamp(index, 0, kLast);
    // Indices 0 and 360 are the same direction, so they are written together even with symmetry
    // off.
    if (IsEnd(index)) {
        At(array, 0) = At(array, kLast) = value;
        return;
    }
    At(array, index) = value;
    // Index 170 (-10 degrees) is mirrored at 360 - 170 = 190 (+10 degrees); index 180 is its own
    // mirror.
    if (symmetry) At(array, kLast - index) = value;
}

void RemovePatternPoint(PatternArray& array, int index, bool symmetry) {
    index = std::clamp(index, 0, kLast);
    if (IsEnd(index)) {
        At(array, 0) = At(array, kLast) = 0.0f;
        return;
    }
    // Without a point at the index itself nothing happens, so a point that stands only on the
    // mirrored side stays, even with symmetry on.
    if (At(array, index) == kNoPatternPoint) return;
    At(array, index) = kNoPatternPoint;
    if (symmetry) At(array, kLast - index) = kNoPatternPoint;
}

void LoadPatternArray(PatternArray& array, const PatternArray& loaded) {
    array = loaded;
    // The loaded value at index 360 is dropped in favour of the one at index 0, so that both ends
    // agree.
    array.back() = loaded.front();
}

void PatternEditor::SetPatterns(PatternArray* co, PatternArray* cross) {
    co_ = co;
    cross_ = cross;
}

PatternEditor::Move PatternEditor::PointerMoved(Point pointer) {
    Move move;
    const int index = PatternEditIndex(pointer.x);
    move.texts = PatternEditDisplay(index, PatternEditValue(pointer.y));
    const PatternArray* edited = Edited();
    // Each move over a point asks for a repaint, because the marker may have come from a
    // neighbouring point; leaving the points asks for it once.
    if (edited && (*edited)[static_cast<size_t>(index)] != kNoPatternPoint) {
        highlight_ = true;
        highlightIndex_ = index;
        move.repaint = true;
    } else if (highlight_) {
        highlight_ = false;
        move.repaint = true;
    }
    return move;
}

bool PatternEditor::LeftPressed(Point pointer) {
    PatternArray* edited = Edited();
    if (!edited) return false;
    SetPatternPoint(*edited, PatternEditIndex(pointer.x), static_cast<float>(PatternEditValue(pointer.y)), symmetry_);
    return true;
}

bool PatternEditor::RightPressed(Point pointer) {
    PatternArray* edited = Edited();
    if (!edited) return false;
    RemovePatternPoint(*edited, PatternEditIndex(pointer.x), symmetry_);
    // A removed point is no longer there to be highlighted.
    if (highlight_ && (*edited)[static_cast<size_t>(highlightIndex_)] == kNoPatternPoint) highlight_ = false;
    return true;
}

bool PatternEditor::Load(const PatternArray& loaded) {
    PatternArray* edited = Edited();
    if (!edited) return false;
    LoadPatternArray(*edited, loaded);
    highlight_ = false;
    return true;
}

void PatternEditor::PaintCurve(Canvas& canvas, const PatternArray& values, ColorRef color) const {
    std::vector<Point> points;
    for (int i = 0; i <= kLast; ++i) {
        const float v = values[static_cast<size_t>(i)];
        // Angles without a point are passed over, so the polyline runs straight between
        // neighbouring points, as the linear sampling does. The ends are taken without the test so
        // that the curve spans the whole grid.
        if (IsEnd(i) || v != kNoPatternPoint) points.push_back({PatternEditX(i), PatternEditY(v)});
    }
    canvas.SetPen({color, 1, PenStyle::Solid});
    canvas.Polyline(points.data(), points.size());
}

void PatternEditor::Paint(Canvas& canvas) const {
    canvas.FillRect({0, 0, kPatternEditWidth, kPatternEditHeight}, Rgb(255, 255, 255));
    canvas.SetPen({kPatternGrey, 1, PenStyle::Solid});
    for (int k = 0; k <= 10; ++k) canvas.Line({2, 20 * k + 2}, {362, 20 * k + 2});
    for (int k = 0; k <= 12; ++k) canvas.Line({30 * k + 2, 2}, {30 * k + 2, 203});
    canvas.SetPen({kPatternBlack, 1, PenStyle::Solid});
    for (int y : {2, 202}) canvas.Line({2, y}, {363, y});
    for (int x : {2, 182, 362}) canvas.Line({x, 2}, {x, 203});
    if (!HasData()) return;
    PaintCurve(canvas, *co_, kPatternRed);
    if (editCross_ && cross_) PaintCurve(canvas, *cross_, kPatternBlue);
    const PatternArray* edited = Edited();
    // The point may have gone since the last pointer move, for example through SetPatterns, which
    // leaves the highlight as it was. Drawing it unchecked would put the marker for -1 at y = 402,
    // below the window.
    if (highlight_ && edited && (*edited)[static_cast<size_t>(highlightIndex_)] != kNoPatternPoint) {
        const int x = PatternEditX(highlightIndex_);
        const int y = PatternEditY((*edited)[static_cast<size_t>(highlightIndex_)]);
        // The marker takes the colour of the other curve, so that it stands out from the one being
        // edited.
        canvas.SetPen({editCross_ ? kPatternRed : kPatternBlue, 1, PenStyle::Solid});
        canvas.SetBrush({Rgb(255, 255, 255), false, -1});
        canvas.Ellipse({x - 3, y - 3, x + 4, y + 4});
    }
}
