#pragma once
// Map labels: the short framed texts that hang at the end of a connector line drawn from a site
// or a link. The owner computes the connector's end from its own window point and the label's
// angle and length (LabelConnectorEnd), draws the connector in one painting pass and the box
// with its text in a later one.
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "services/display.h"

// Box shapes.
enum LabelShape : int32_t { kLabelRectangle = 0, kLabelRoundRect = 1, kLabelCircle = 2, kLabelEllipse = 3 };
inline constexpr int kLabelShapeCount = 4;
extern const char* const kLabelShapeNames[kLabelShapeCount];  // "Rectangle" .. "Ellipse", through tr()

// Fields in the order of the project file's label line. A default-constructed record has an
// empty text (drawn as "Text") and an 8-point Arial font at 96 dots per inch; SetDefaults gives
// the program's defaults with the font measured for the screen.
struct TLabelAttributes {
    std::string text;
    ColorRef textColor = Rgb(0, 0, 0);
    uint8_t transparent = 0;  // 1: neither box nor connector, only the text
    int32_t shape = kLabelRoundRect;
    ColorRef background = Rgb(255, 255, 0);
    uint8_t frame = 1;      // 1: outline and connector in the frame colour, 0: in the background colour
    uint8_t connector = 1;  // 1: the connector is drawn ("Attachment")
    ColorRef frameColor = Rgb(0, 0, 0);
    int32_t frameWidth = 1;  // pixels
    int32_t angle = 45;      // direction of the connector, degrees clockwise from north
    int32_t reserved = 8;    // kept in files, read by no drawing
    int32_t position = 4;    // the box point that touches the connector's end, 0..7
    int32_t length = 25;     // connector length, pixels
    uint8_t visible = 1;     // 1: a site draws its label (links ignore it)
    LogFont font = DefaultLabelFont(96);

    // The defaults: text "Text" and the 8-point Arial font at the screen's resolution (character
    // set 204 in the Russian build).
    void SetDefaults(int screenDpiY);
    static LogFont DefaultLabelFont(int screenDpiY);

    friend bool operator==(const TLabelAttributes&, const TLabelAttributes&) = default;
};

// The program's default label, set at start-up; the site and link defaults copy it.
extern TLabelAttributes gDefaultLabel;

// The end of a connector of `length` pixels leaving `from` in the direction `angle` (degrees
// clockwise from straight up): each offset truncated towards zero.
Point LabelConnectorEnd(Point from, int angle, int length);
// The connector's length in a drawing `scale` times the screen's (a printout): it grows with the
// symbols it leaves, so that the label stands off them as on the screen.
int ScaledConnectorLength(const TLabelAttributes& label, int scale);

// The label box: the text measured in the label font ("Text" when empty), made square for the
// circle shape, then enlarged by 5 pixels on every side.
Size LabelBoxSize(Canvas& canvas, const TLabelAttributes& label);
// The inset of the box's corner from the connector's end, by shape.
int LabelInset(int shape, int boxHeight);
// The box's top-left corner when its point `position` lies at `at`.
Point LabelBoxOrigin(Point at, int position, Size box, int inset);

// What a symbol of the given size centred at `at` covers with its label: the symbol's square and,
// when the label is shown, the connector and the label box.
Rect LabelledSymbolExtent(Canvas& canvas, const TLabelAttributes& label, Point at, Size symbol, bool shown = true);
// Where a preview puts its symbol: the middle of the area when the symbol with its connector and
// label lies inside the area around it; otherwise moved as little as brings the whole figure into
// the area, and a figure larger than the area begins at the area's left or top edge.
Point PreviewAnchor(Canvas& canvas, const TLabelAttributes& label, const Rect& area, Size symbol, bool shown = true);

// Draws box and text so that the box point named by the position lies at `at`.
void DrawLabel(Canvas& canvas, const TLabelAttributes& label, Point at);
// Draws the connector line from -> to, unless the label is transparent or has no connector.
void DrawLabelConnector(Canvas& canvas, const TLabelAttributes& label, Point from, Point to);
