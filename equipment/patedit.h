#pragma once
// The antenna pattern editor's drawing and mouse work, free of windows: a linear cartesian grid
// of 366 x 206 pixels on which one plane's co-polar and cross-polar arrays are drawn and the
// pointer sets or removes points. Index i (angle i - 180) lies at x = i + 2, 30 pixels for 30
// degrees; a value v at y = (100 - 100 v) * 2 + 2, 20 pixels for 0.1 (v = 1 at the top, y = 2,
// and v = 0 at the bottom, y = 202).
//
// The editor works on editable arrays (kNoPatternPoint where there is no point) whose two ends
// always hold a value: every operation sets both ends together, so the table written back
// always runs from -180 to 180.
#include <string>

#include "equipment/antenna.h"
#include "equipment/pattern.h"
#include "platform/canvas.h"

inline constexpr int kPatternEditWidth = 366;
inline constexpr int kPatternEditHeight = 206;

// Pointer to array: the index clamp(x - 2, 0, 360) and the value clamp((100 - (y - 2) / 2) x 0.01,
// 0, 1), the division truncating toward zero.
int PatternEditIndex(int x);
double PatternEditValue(int y);
// Array to window: x of an index, y of a value (truncated).
int PatternEditX(int index);
int PatternEditY(float value);

// What the three displays show for a pointer at index i with value v: "%5d" of the angle,
// "%.2g" of v, and "%.2g" of the value in dB (-40 for 0.001 and less).
struct PatternEditTexts {
    std::string degree;
    std::string value;
    std::string decibel;
};
PatternEditTexts PatternEditDisplay(int index, double value);

// An antenna table as the editor takes it: expanded, and an end without a point given the value
// that the calculations sample there (the first or the last point's), so that the editor shows
// what the calculations use and writes back a complete table.
void ExpandForEditing(const PatternTable& table, PatternArray& out);

// The four tables of a record expanded, in the order horizontal co, horizontal cross, vertical
// co, vertical cross; and written back from such arrays.
struct EditedPatterns {
    PatternArray horizontalCo;
    PatternArray horizontalCross;
    PatternArray verticalCo;
    PatternArray verticalCross;
};
EditedPatterns ExpandAntennaForEditing(const Antenna_Data& antenna);
void StoreEditedPatterns(const EditedPatterns& edited, Antenna_Data& antenna);

// The edits of the mouse. A press at an end (index 0 or 360) acts on both ends; a right press
// there sets them to 0, as the ends cannot be removed.
void SetPatternPoint(PatternArray& array, int index, float value, bool symmetry);
void RemovePatternPoint(PatternArray& array, int index, bool symmetry);
// A loaded pattern (a .dgm file read) replaces the array: the ends take the value at index 0.
void LoadPatternArray(PatternArray& array, const PatternArray& loaded);

// The state of one plane's edit window: its two arrays (owned by the dialog), which of them the
// mouse edits, symmetry about 0 degrees, and the highlighted point under the pointer.
class PatternEditor {
public:
    PatternEditor() = default;
    void SetPatterns(PatternArray* co, PatternArray* cross);
    void EditCrossPolar(bool cross) {
        editCross_ = cross;
        highlight_ = false;
    }
    void SetSymmetry(bool symmetry) { symmetry_ = symmetry; }
    bool HasData() const { return co_ != nullptr; }
    bool Highlighted() const { return highlight_; }
    int HighlightIndex() const { return highlightIndex_; }

    // The array the mouse edits; null before SetPatterns.
    PatternArray* Edited() const { return editCross_ ? cross_ : co_; }
    const PatternArray* Co() const { return co_; }
    const PatternArray* Cross() const { return cross_; }

    // A pointer move: the display texts, and whether the window must be repainted (the
    // highlight came on at a point, or went off).
    struct Move {
        PatternEditTexts texts;
        bool repaint = false;
    };
    Move PointerMoved(Point pointer);
    // Presses: true when the arrays changed (always, once there are arrays).
    bool LeftPressed(Point pointer);
    bool RightPressed(Point pointer);
    bool Load(const PatternArray& loaded);

    void Paint(Canvas& canvas) const;

private:
    void PaintCurve(Canvas& canvas, const PatternArray& values, ColorRef color) const;

    PatternArray* co_ = nullptr;
    PatternArray* cross_ = nullptr;
    bool editCross_ = false;
    bool symmetry_ = true;
    bool highlight_ = false;
    int highlightIndex_ = 0;
};
