#pragma once
// The 256-entry map palette. Every map raster is an 8-bit image of indexes into it. Layout, in
// this order: a ramp of shades for every land type in use (land type i has colorGrades entries
// from its dark to its light colour), one white background entry, then seven groups of overlay
// colours taken from the general options: line of sight (2: visible, hidden), signal level (7),
// ERP (7), link balance (4), service (21), C/I (7), handoff (5). Result drawings add a level
// number to their group's first index. Entries after the last group are black.
//
// Land blocks and overlay groups always fit: Build keeps every land type's grades >= 1 and their
// total <= kMaxPaletteLandEntries (202), writing the trimmed counts back to gLandTypes.
#include <array>
#include <cstdint>
#include <vector>

#include "map/maparea.h"
#include "platform/canvas.h"

inline constexpr int kPaletteSize = 256;
inline constexpr int kMaxPaletteLandEntries = 202;  // 256 - background - 53 overlay entries

class TMapPalette {
public:
    // Lays out every entry from the land types in use (gLandTypes, gLandTypeCount) and the
    // overlay colours of gGeneralOptions, and sets the gPalette... index globals.
    void Build();
    // Fills entries first .. end - 1 with a linear ramp from `from` to `to` (integer steps,
    // truncated). Valid for 0 <= first <= gPaletteLandEnd and 0 <= end <= gPaletteLandEnd + 1;
    // otherwise changes nothing and returns false (Build never asks for such a range, and the
    // palette is rebuilt inside a paint, where no box may come).
    bool set_color_range(ColorRef from, ColorRef to, int first, int end);
    // The index of shade 0..255 (0 dark .. 255 light) of a land type; 0 for codes not in use.
    // Uses the layout of the last Build.
    int LandIndex(int shade, int code) const {
        if (code < 0 || code >= count_) return 0;
        return shadeIndex_[static_cast<size_t>(code)][static_cast<size_t>(shade < 0 ? 0 : (shade > 255 ? 255 : shade))];
    }
    // LandIndex for every shade of a code (256 entries); all 0 for codes not in use.
    const uint8_t* ShadeIndexes(int code) const {
        return shadeIndex_[static_cast<size_t>(code < 0 || code >= count_ ? kMaxLandTypes : code)].data();
    }
    const ColorRef* Colors() const { return colors_.data(); }  // 256 entries, for Canvas::IndexedImage
    ColorRef Color(int index) const { return colors_[static_cast<size_t>(index & 0xFF)]; }
    uint8_t Flags(int index) const { return flags_[static_cast<size_t>(index & 0xFF)]; }  // 1: reserved
    int FirstIndex(int code) const { return code >= 0 && code < count_ ? first_[static_cast<size_t>(code)] : 0; }
    // The total of the colour grades of the land types in use at the last Build.
    int TotalGrades() const;
    // Increases with every Build: images and bitmaps made from an older version must be remade.
    unsigned Version() const { return version_; }

private:
    std::array<ColorRef, kPaletteSize> colors_{};
    std::array<uint8_t, kPaletteSize> flags_{};
    std::array<int, kMaxLandTypes> first_{};
    std::array<int, kMaxLandTypes> grades_{};
    int count_ = 0;
    unsigned version_ = 0;
    // Row kMaxLandTypes is all zeros (codes not in use).
    std::array<std::array<uint8_t, 256>, kMaxLandTypes + 1> shadeIndex_{};
};

// The map view's palette; points to one instance from program start.
extern TMapPalette* gMapPalette;

// Index globals, valid from the first Build.
extern int gPaletteLandEnd;      // first index after the land-type ramps
extern int gPaletteBackground;   // white
extern int gPaletteLosBase;      // 2 entries
extern int gPaletteSignalBase;   // 7
extern int gPaletteErpBase;      // 7
extern int gPaletteBalanceBase;  // 4
extern int gPaletteServiceBase;  // 21
extern int gPaletteCIBase;       // 7
extern int gPaletteHandoffBase;  // 5

// The colour of gMapPalette's entry for a land type's shade (entry 0's colour for codes not in
// use, as the map raster draws them).
ColorRef GetLandTypeColor(int code, int shade);

// The n colours of a ramp from `from` to `to`: entry i is from + i (to - from) / (n - 1) per channel
// in integer steps that truncate towards zero; n = 1 gives `from`, n <= 0 nothing.
std::vector<ColorRef> ColorRamp(ColorRef from, ColorRef to, int n);

// Makes the grades of land types 0 .. count - 1 fit the palette: grades below 1 become 1; while
// the total exceeds 202, the type with the most grades (lowest code on ties) loses one.
void NormalizeColorGrades(std::array<LandType, kMaxLandTypes>& types, int count);
