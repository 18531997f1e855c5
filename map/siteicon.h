#pragma once
// Site and obstacle symbols: the icon record with its defaults and the drawing of the ten site
// kinds and three obstacle kinds into a square.
#include <cstdint>

#include "map/maplabel.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

// Fields in the order of the project file's icon line.
struct IconData {
    int32_t kind = 0;         // site kind 0..9 or obstacle kind 0..2
    int32_t size = 13;        // side of the symbol's square before the caller's scaling
    int32_t thickness = 2;    // pen width of the symbol's lines
    uint8_t transparent = 1;  // 1: no background square
    ColorRef color = Rgb(0, 0, 255);
    ColorRef background = Rgb(255, 255, 255);
    friend bool operator==(const IconData&, const IconData&) = default;
};

// The symbol of sites and their label, the display defaults of new sites.
struct SiteGeneralOptions {
    IconData icon;
    TLabelAttributes label;
    void SetIconDefaults() { icon = IconData(); }
    friend bool operator==(const SiteGeneralOptions&, const SiteGeneralOptions&) = default;
};

// Symbol categories of DrawSiteIcon: sites; any other value selects the obstacle symbols.
inline constexpr int kSiteIconCategory = 1;
inline constexpr int kObstacleIconCategory = 3;

inline constexpr int kSiteIconKindCount = 10;
inline constexpr int kObstacleIconKindCount = 3;
// The kind names in kind order (the lists of the symbol dialogs), through tr().
extern const char* const kSiteIconNames[kSiteIconKindCount];
extern const char* const kObstacleIconNames[kObstacleIconKindCount];

// Draws the symbol into the square (right and bottom exclusive). Category 1 draws the site kinds,
// any other the obstacle kinds. The azimuth (whole degrees clockwise from north) turns the site
// kinds 1 to 6. Unless transparent a background square comes first. A kind outside its list
// draws only that square; a square of width 0 or less, or wider than kMaxIconSide, draws nothing
// (sizes read from files are not range-checked); a pen thinner than 1 pixel is drawn 1 pixel wide.
inline constexpr int kMaxIconSide = 1 << 20;
void DrawSiteIcon(Canvas& canvas, const Rect& square, const IconData& icon, int category, int azimuth);

// The square of side scale x icon size centred on a window point, as sites and obstacles paint
// it (top-left = point - side div 2).
Rect IconSquare(Point centre, int side);
