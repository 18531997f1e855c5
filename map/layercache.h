#pragma once
// The layer cache of the map view: three pictures of the view, each built on the one before,
// kept as files so that a change rebuilds only from the first layer it invalidates.
//
//   "~tmpmap.bmp"   the map raster of the view (or the underlay): 8-bit palette indexes
//   "~tmppred.bmp"  that with the coverage and region results drawn on it: 8-bit
//   "~tmpvect.bmp"  that with the vector layers drawn on it: 24-bit colour
//
// The files live in a private directory of the process (mode 0700, "zel2-map-" and six letters,
// under $XDG_RUNTIME_DIR or the temporary directory, with a "lock" file that the cache holds
// locked while it lives), are written as "<name>.part" and then renamed, and are deleted when
// the project closes and with the cache (the directory too). The last picture of each layer is also kept in memory
// and used as long as its file is the one written (same identity, size and time); a file that
// went or changed is read again, and one that cannot be read fails the paint with the layer's
// message.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/raster.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

class DibImage;

// An 8-bit layer: palette indexes with the colour table they were drawn with.
struct IndexedLayer {
    std::unique_ptr<MapDib> dib;
    std::array<ColorRef, 256> colors{};
};

// A 24-bit layer: rows top-down, three bytes (red, green, blue) per pixel, no padding.
struct RgbLayer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// BMP files of the two layer kinds (40-byte header; 8 bits with 256 colours, or 24 bits). The
// forms with an output string reuse its memory.
std::string EncodeIndexedLayer(const MapDib& dib, const ColorRef* colors);
void EncodeIndexedLayer(const MapDib& dib, const ColorRef* colors, std::string& out);
std::string EncodeRgbLayer(const RgbLayer& layer);
void EncodeRgbLayer(const RgbLayer& layer, std::string& out);
// Read back only what the encoders write, of the expected size; false for anything else.
bool DecodeIndexedLayer(std::string_view bytes, Size expected, IndexedLayer& out);
bool DecodeRgbLayer(std::string_view bytes, Size expected, RgbLayer& out);
// The 8-bit layer in colour (the vector level starts from it); the second form reuses out's memory.
RgbLayer ExpandIndexedLayer(const IndexedLayer& layer);
void ExpandIndexedLayer(const IndexedLayer& layer, RgbLayer& out);
// A layer onto the pixels of a picture of the same size (each channel where the rows hold it; other
// bytes of a pixel are left as they are), and the pixels back into a layer of that size.
void CopyLayerToPixels(const RgbLayer& layer, const PixelRows& rows);
void CopyPixelsToLayer(const PixelRows& rows, RgbLayer& layer);

// The underlay "bkground.bmp" of the map directory: one pixel per map point of the area. The
// part of the view that the area occupies (clipped to the client) shows the map point under each
// pixel; an image of another size than the area is not used.
struct UnderlayPlan {
    bool empty = true;
    Rect dest;    // client pixels
    Rect source;  // map points, rows from the top
    int zoom = 0;
    Point origin;
};
UnderlayPlan PlanUnderlay(Size area, int zoom, Point origin, Size client);
// Paints the underlay into the layer with the nearest colours of the layer's colour table; the
// entries after the last overlay group (black, unused by the map) first become a colour cube so
// that the picture keeps its colours.
void ApplyUnderlay(IndexedLayer& layer, const DibImage& underlay, const UnderlayPlan& plan, int firstFreeIndex);

// Where the private directories are made: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
std::string PrivateLayerCacheBase();
// Removes the private directories of caches whose program no longer runs, from base (the place
// above when empty): a directory goes when nobody holds its lock, or, without a lock, when nothing
// changed in it for locklessAge_s (a program killed while making it, or a version that kept none;
// now_s 0: the clock's time). Only this user's directories are looked at, and only one that holds
// nothing but the cache's own files is removed. Returns the number removed.
inline constexpr int64_t kLocklessCacheAge_s = 24 * 3600;
int RemoveStaleLayerCaches(const std::string& base = std::string(), int64_t now_s = 0,
                           int64_t locklessAge_s = kLocklessCacheAge_s);

// What each level of the cache draws. The map view supplies the real drawers; tests record.
class LayerDrawers {
public:
    virtual ~LayerDrawers() = default;
    virtual void BuildPalette() = 0;
    // The raster of the view in map palette indexes (drawn into old when it has the size); null
    // when it cannot be made.
    virtual std::unique_ptr<MapDib> RenderRaster(Size client, std::unique_ptr<MapDib> old) = 0;
    // The colours of the map palette (the colour table of the raster layer).
    virtual const ColorRef* PaletteColors() = 0;
    // Applies the underlay when the map type asks for one and it exists; false when nothing
    // changed.
    virtual bool ApplyUnderlay(IndexedLayer& layer) = 0;
    virtual void DrawCoverages(MapDib& layer, const Rect& client) = 0;
    virtual void DrawRegionResults(MapDib& layer) = 0;
    // Draws the vector layers over the layer; false when the picture cannot be made.
    virtual bool DrawVectors(const IndexedLayer& layer, RgbLayer& out) = 0;
};

class LayerCache {
public:
    static constexpr int kRasterFile = 0, kResultsFile = 1, kVectorsFile = 2;
    static const char* const kFileNames[3];

    // directory empty: a private directory is made on the first write.
    explicit LayerCache(std::string directory = std::string());
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    struct Outcome {
        const RgbLayer* layer = nullptr;  // the picture to draw the objects on; null on failure
        const char* failure = nullptr;    // the message (to translate) of the failed step
    };
    // Rebuilds from a redraw level (0 palette, 1 raster, 3 results, 2 vectors, 4 nothing) for a
    // client of the given size and returns the vector layer. A step that fails stops the paint:
    // nothing after it is drawn or written.
    Outcome Rebuild(int level, Size client, LayerDrawers& drawers);

    // Changes whenever the returned vector layer is another picture.
    unsigned Generation() const { return generation_; }
    // Deletes the three files and forgets the pictures (the project closes).
    void DeleteFiles();
    std::string FilePath(int file) const;
    const std::string& Directory() const { return dir_; }

private:
    struct Slot {
        bool valid = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, mtime = 0;
    };
    bool EnsureDirectory();
    bool Write(int file, const std::string& bytes);
    bool StillOnDisk(int file) const;
    bool LoadIndexed(int file, Size client, IndexedLayer& out);
    bool LoadVectors(Size client);

    std::string dir_;
    bool ownDir_ = false;
    int lockFd_ = -1;  // the lock of the private directory, held while the cache lives
    std::array<Slot, 3> slots_{};
    IndexedLayer work_;     // the layer being built
    IndexedLayer raster_;   // the last raster layer written
    IndexedLayer results_;  // the last results layer written
    RgbLayer vectors_;      // the last vector layer written or read
    RgbLayer spare_;        // the memory of the vector layer before it
    std::string encoded_;   // the file being written
    bool vectorsValid_ = false;
    unsigned generation_ = 0;
};
