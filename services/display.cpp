/*
 * Keeps the display options and works out which font a stored description gives on a device.
 * InitGeneralOptions sets the starting values; for drawing, the Select functions take the canvas's
 * vertical resolution, build a FontSpec through LogFontSpec and hand it to the canvas. Font
 * heights are scaled by MulDiv. gFontCharset is read both when the default font is made and when a
 * FontSpec is built, so it must be set before either.
 */
#include "services/display.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "services/texts.h"

// The constructor fills in the colours, but the font has height 0 and no face until
// InitGeneralOptions runs.
GeneralOptions gGeneralOptions;
int gFontCharset = 0;

const std::array<LineStyleData, kLineStyleCount> gLineStyles{{
    {0, N_("Solid")},
    {1, N_("Dash")},
    {2, N_("Dot")},
    {3, N_("DashDot")},
    {4, N_("DashDotDot")},
}};

void SetDefaultColors(GeneralOptions& o) {
    o.losColors = {Rgb(0, 255, 255), Rgb(255, 0, 255)};
    o.signalColors = {Rgb(192, 192, 192), Rgb(0, 0, 255),   Rgb(255, 0, 0), Rgb(0, 255, 255),
                      Rgb(255, 0, 255),   Rgb(255, 255, 0), Rgb(0, 255, 0)};
    o.erpColors = o.signalColors;
    o.ciColors = o.signalColors;
    o.balanceColors = {Rgb(192, 192, 192), Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(0, 255, 0)};
    o.serviceColors = {Rgb(0, 0, 255),    Rgb(0, 255, 0),     Rgb(255, 0, 0),     Rgb(255, 0, 255),
                       Rgb(0, 255, 255),  Rgb(255, 255, 0),   Rgb(128, 128, 128), Rgb(0, 128, 255),
                       Rgb(128, 0, 255),  Rgb(0, 255, 128),   Rgb(128, 255, 0),   Rgb(255, 128, 0),
                       Rgb(255, 0, 128),  Rgb(255, 128, 128), Rgb(128, 255, 128), Rgb(128, 128, 255),
                       Rgb(64, 128, 255), Rgb(64, 255, 128),  Rgb(128, 64, 255),  Rgb(255, 64, 128),
                       Rgb(255, 128, 64)};
    o.handoffColors = {Rgb(192, 192, 192), Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(255, 0, 0), Rgb(255, 255, 0)};
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    long long num = static_cast<long long>(a) * b;
    // Half the divisor is added to the magnitude and the sign is put back afterwards, so both
    // signs round alike: 8 * 96 / 72 gives (768 + 36) / 72 = 11, and -8 gives -11. The 64-bit
    // product cannot overflow.
    long long q = (std::llabs(num) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
    // Clamped symmetrically, so that callers may negate the result.
    q = std::min<long long>(q, INT_MAX);
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

int DefaultFontHeight(int screenDpiY) { return -MulDiv(8, screenDpiY, 72); }

// The sign flips: a stored -11 at 96 dpi gives +15. LogFontSpec therefore takes the absolute
// value.
int LogFontDeviceHeight(int storedHeight, int deviceDpiY) { return -MulDiv(storedHeight, deviceDpiY, 72); }

// The level thresholds are not touched here and keep what the options already hold.
void InitGeneralOptions(GeneralOptions& o, int screenDpiY) {
    o.infoBackground = Rgb(0, 255, 255);
    o.infoText = Rgb(0, 0, 0);
    SetDefaultColors(o);
    o.currentLegend = 0;
    o.scaleBar = 1;
    LogFont f;
    f.height = DefaultFontHeight(screenDpiY > 0 ? screenDpiY : 96);
    f.weight = 400;
    f.charset = static_cast<uint8_t>(gFontCharset == 204 ? 204 : 1);
    f.face = "Arial";
    o.font = f;
}

FontSpec LogFontSpec(const LogFont& font, int deviceDpiY, int weight, bool italic, bool underline) {
    FontSpec desc;
    desc.face = font.face;
    desc.pixelHeight = std::abs(LogFontDeviceHeight(font.height, deviceDpiY));
    // A height of 0, as in a description never filled in, falls back to 8 points on this device.
    if (desc.pixelHeight == 0) desc.pixelHeight = std::abs(DefaultFontHeight(deviceDpiY));
    // The caller's weight comes first, then the stored one, then 400 when both are 0.
    desc.weight = weight != 0 ? weight : (font.weight != 0 ? font.weight : 400);
    desc.italic = italic || font.italic != 0;
    desc.underline = underline || font.underline != 0;
    desc.strikeOut = font.strikeOut != 0;
    desc.escapement = font.escapement;
    desc.charset = gFontCharset != 0 ? gFontCharset : font.charset;
    desc.fixedPitch = (font.pitchAndFamily & 0x03) == 1;  // FIXED_PITCH
    return desc;
}

FontSpec CourierFontSpec(const LogFont& font, int deviceDpiY, int weight, bool italic, bool underline) {
    FontSpec desc = LogFontSpec(font, deviceDpiY, weight, italic, underline);
    // Replaced after the common rule has run, so size, weight and style still follow the stored
    // font.
    desc.face = "Courier";
    desc.fixedPitch = true;
    return desc;
}

void SelectLogFont(Canvas& canvas, const LogFont& font, int weight, bool italic, bool underline) {
    canvas.SetFont(LogFontSpec(font, canvas.DpiY(), weight, italic, underline));
}

void SelectCourierFont(Canvas& canvas, const LogFont& font, int weight, bool italic, bool underline) {
    canvas.SetFont(CourierFontSpec(font, canvas.DpiY(), weight, italic, underline));
}
