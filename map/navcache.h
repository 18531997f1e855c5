#pragma once
// The overview window's arithmetic and its picture cache, without a window: how large the
// picture of the whole map area is on a screen, the dotted frame of the map view on it, and the
// two cache files "fm000.dib" (the picture as an 8-bit bitmap file with an RGB colour table) and
// "fm000.nfo" (the 32-byte record of the area and the picture size it was made for).
//
// The record, little-endian: longitude and latitude of map point (0, 0) in arc-seconds as IEEE
// doubles, then the area's width and height in map points and the picture's width and height in
// pixels as 32-bit integers. A cache is used only when its record equals, byte for byte, the
// record of the open area and the picture size, and its picture has that size.
//
// The cache lives in the map directory when that can be written (shared map directories often
// cannot), else in a directory of the user's cache named after the map directory; both are looked
// in when loading.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/raster.h"
#include "platform/geometry.h"
#include "services/dib.h"

// The size of the overview on a screen. a and b are the pixels per block across and down
// (the screen's quarter over the block count), clamped: below 5 gives 0, 5 to 9 gives 10, above
// 150 gives 150. The zoom index z (0 or negative) follows from them; while the picture would
// take more than half the screen in either direction, z decreases. tooLarge: no picture fits
// ("Work area is too large...").
struct NavigatorSize {
    int a = 0;
    int b = 0;
    int zoom = 0;
    Size blockPixels;  // a block's width and height in pixels: block / (1 - z)
    Size picture;      // area * blockPixels / block
    bool tooLarge = false;
};
// Block counts below one count as one, and the block height less one as at least one, so that no
// area or block size divides by zero.
NavigatorSize NavigatorSizing(Size screen, Size area, Size block);

struct NavigatorRecord {
    double longitude = 0;  // of map point (0, 0), arc-seconds
    double latitude = 0;
    int32_t areaWidth = 0;  // map points
    int32_t areaHeight = 0;
    int32_t pictureWidth = 0;  // pixels
    int32_t pictureHeight = 0;
};
inline constexpr size_t kNavigatorRecordSize = 32;
std::string EncodeNavigatorRecord(const NavigatorRecord& record);
// The record of the open map area for a picture size.
NavigatorRecord CurrentNavigatorRecord(Size picture);

// The map view's rectangle on the overview: origin and span (map points) divided by 1 - z.
Rect NavigatorViewFrame(const Rect& viewSpan, int zoom);
// The white dots of that frame: every second pixel from the left along the top and bottom rows
// (x < left + width), and from the top down the left and right columns (y < top + height).
std::vector<Point> NavigatorFrameDots(const Rect& frame);
// The map point under a pixel of the overview: the pixel times 1 - z.
Point NavigatorMapPoint(Point pixel, int zoom);

// The directory of the user's cache for a map directory: $XDG_CACHE_HOME (or ~/.cache) /
// zel2_64/navigator/<hash of the map directory's path>; empty when there is no home.
std::string NavigatorFallbackDir(const std::string& mapDir);

// An 8-bit picture with the colours of the palette it was drawn in.
DibImage NavigatorDib(const MapDib& picture, const ColorRef* colors);

enum class NavigatorWrite { Written, BadDib, WriteError };
// Writes "<base>.dib" and then "<base>.nfo", each through the safe writer; the old record goes
// first, so a crash between the two leaves no record that could match the new picture. The
// directory of base is made when missing.
NavigatorWrite WriteNavigatorCache(const std::string& base, const DibImage& picture, const NavigatorRecord& record);
// Reads the pair; false unless the record matches and the picture has the record's size.
bool LoadNavigatorCache(const std::string& base, const NavigatorRecord& record, DibImage& picture);

// The overview's picture: from the first cache that loads, else rendered (render gives the
// picture in palette indexes, null when it could not be made), written to the first base that
// takes it and loaded back. warnings holds the texts to show (untranslated), in order:
// "ERROR: Bad DIB!" or "Write Error", then "ERROR: Can't load newly created DIB". When no cache
// can be written the rendered picture is still given.
struct NavigatorPicture {
    DibImage picture;  // empty: none
    bool rendered = false;
    std::string cacheBase;  // where the picture was loaded from or written to; empty: none
    std::vector<const char*> warnings;
};
NavigatorPicture ObtainNavigatorPicture(const std::vector<std::string>& bases, const NavigatorRecord& record,
                                        const std::function<std::unique_ptr<MapDib>()>& render, const ColorRef* colors);
