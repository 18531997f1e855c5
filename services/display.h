#pragma once
// Project-wide display options (colours, level thresholds, the display font), the line-style
// table, and the stored font descriptions with the rule that turns them into device fonts.
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas.h"

// A stored font description, with every number that the project file keeps.
struct LogFont {
    int32_t height = 0;  // the pixel height the system reported (negative: character height)
    int32_t width = 0;
    int32_t escapement = 0;  // tenths of a degree
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charset = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string face;  // at most 31 characters in files
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct GeneralOptions {
    ColorRef infoBackground = Rgb(0, 255, 255);
    ColorRef infoText = Rgb(0, 0, 0);
    LogFont font;
    int32_t currentLegend = 0;
    uint8_t scaleBar = 1;
    std::array<ColorRef, 2> losColors{};
    std::array<ColorRef, 7> signalColors{};
    std::array<ColorRef, 7> erpColors{};
    std::array<ColorRef, 7> ciColors{};
    std::array<ColorRef, 4> balanceColors{};
    std::array<ColorRef, 21> serviceColors{};
    std::array<ColorRef, 5> handoffColors{};
    std::array<int32_t, 6> signalLevels{-100, -80, -60, -40, -20, 0};
    std::array<int32_t, 6> erpLevels{10, 20, 30, 40, 50, 60};
    std::array<int32_t, 6> ciLevels{-10, 0, 20, 40, 60, 199};

    GeneralOptions() { SetDefaultColors(*this); }
    friend void SetDefaultColors(GeneralOptions& options);
};

extern GeneralOptions gGeneralOptions;
// The display font of the legend, reports, printouts, profile windows and the status bar.
inline LogFont& ReportFont() { return gGeneralOptions.font; }

// Legend codes of the map view.
enum LegendKind : int32_t {
    kLegendNone = 0,
    kLegendSignal = 1,
    kLegendErp = 2,
    kLegendBalance = 3,
    kLegendService = 4,
    kLegendHandoff = 5,
    kLegendCI = 6,
};

struct LineStyleData {
    int32_t penStyle;
    const char* name;  // shown through tr()
};
inline constexpr int kLineStyleCount = 5;
extern const std::array<LineStyleData, kLineStyleCount> gLineStyles;

// Character set that every created font uses when not 0 (204 in the Russian build).
extern int gFontCharset;

// The colour value of (r, g, b), each taken modulo 256.
constexpr ColorRef MakeColor(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF));
}

// a * b / c rounded to the nearest integer, halves away from zero (0 when c is 0).
int MulDiv(int a, int b, int c);

// The start-up defaults: colours, legend, scale bar and an 8-point Arial display font at the
// screen's resolution.
void InitGeneralOptions(GeneralOptions& options, int screenDpiY);
// The stored height of the default display font at a screen resolution (-11 at 96 dpi).
int DefaultFontHeight(int screenDpiY);
// The height a stored font gets on a device: the stored number taken as points of that device.
int LogFontDeviceHeight(int storedHeight, int deviceDpiY);

// The font a stored description gives on a device. A non-zero weight overrides the stored one;
// italic and underline are added to the stored flags.
FontSpec LogFontSpec(const LogFont& font, int deviceDpiY, int weight = 0, bool italic = false, bool underline = false);
// The same with the fixed-pitch face "Courier" (report text).
FontSpec CourierFontSpec(const LogFont& font, int deviceDpiY, int weight = 0, bool italic = false,
                         bool underline = false);
void SelectLogFont(Canvas& canvas, const LogFont& font, int weight = 0, bool italic = false, bool underline = false);
void SelectCourierFont(Canvas& canvas, const LogFont& font, int weight = 0, bool italic = false,
                       bool underline = false);
