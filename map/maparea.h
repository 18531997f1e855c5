#pragma once
// The map area: the terrain of a project, a grid of map points stored in block files of 16-bit
// cells (terrain height in the low gHeightBits bits, metres; land-type code above them), with
// its geometry, block table, land-type table and the one map-view state.
//
// Geometry: the grid is regular in geographic coordinates. The "index" gives each block's edges
// in arc-seconds; a block holds gBlockWidth columns (west to east) of gBlockHeight cells, each
// column stored from its southern to its northern cell, cells little-endian. Map point (x, y)
// lies at longitude gAreaOriginLon + x * gMapCellX and latitude gAreaOriginLat - y * gMapCellY.
//
// All globals are valid from OpenMapArea to CloseMapArea; with no area open the sizes are 0 and
// every read gives 0. Single-threaded, like the rest of the map module.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/coords.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/mappedfile.h"
#include "services/earth.h"

struct AreaProjection;

inline constexpr int kMaxLandTypes = 64;
inline constexpr size_t kMaxLandTypeNameChars = 127;  // names are cut to this when an area opens

// One land type (fields in the order of the project file's land-type lines).
struct LandType {
    std::string name;         // from the area's "menu"
    double permittivity = 0;  // relative permittivity
    double conductivity = 0;  // S/m
    double extraLoss = 0;     // dB
    int32_t extraHeight = 0;  // clutter height added to the terrain, m
    double traffic = 0;       // Erlang per km²
    int32_t colorGrades = 0;  // palette shades of the type
    ColorRef darkColor = 0;   // first colour of the shade ramp
    ColorRef lightColor = 0;  // last colour of the shade ramp
    uint8_t visible = 0;      // 0: drawn as land type 0
};

// One block file: its path and the geographic position of its north-west corner (arc-seconds).
// The file is mapped while the area is open; a file that could not be mapped reads as 0.
struct AreaBlock {
    std::string name;  // as the index gives it
    std::string path;
    GeoPoint position;
    MappedFile file;
    FileRead opened;  // how the mapping's open ended
};

extern int gHeightBits;         // 12 at start
extern int gLandTypeCount;      // land types in use: 0 .. gLandTypeCount - 1
extern uint16_t gHeightMask;    // (1 << gHeightBits) - 1
extern uint16_t gLandTypeMask;  // the cell bits above the height bits
extern int gBlockWidth;         // map points per block, west to east
extern int gBlockHeight;        // map points per block, north to south
extern int gAreaWidth;          // map points
extern int gAreaHeight;
extern int gBlocksX;  // block columns and rows of gBlockIndex
extern int gBlocksY;
extern double gAreaOriginLon;  // position of map point (0, 0), arc-seconds
extern double gAreaOriginLat;
extern double gMapPointX;  // nominal metres per map point east-west (at the area's middle)
extern double gMapPointY;  // nominal metres per map point north-south
extern double gMapCellX;   // arc-seconds per map point east-west
extern double gMapCellY;   // arc-seconds per map point north-south
extern int gAreaBlockCount;
extern std::vector<AreaBlock> gAreaBlocks;
// gBlocksY rows of gBlocksX block numbers (row by * gBlocksX + bx), -1 where there is no block.
extern std::vector<int32_t> gBlockIndex;
extern std::array<LandType, kMaxLandTypes> gLandTypes;
// Set by the last checked conversion to a map point when the point lay outside the area.
extern bool gOutOfArea;

// The one map-view state: zoom, view rectangle and the cell reader's block cursor.
class AreaView {
public:
    int zoom = 0;  // zoom index
    // left, top: the view origin in map points (the map point at the client's top-left pixel);
    // right, bottom: left, top plus the client size in pixels.
    Rect view;

    // The block that covers map point (x, y), or null.
    const AreaBlock* FindBlock(int x, int y) const;
    // The cell of map point (x, y); 0 outside the area, in holes, in files that cannot be read
    // and beyond the end of a short file. O(1), no allocation.
    uint16_t ReadCell(int x, int y);
    unsigned ReadHeight(int x, int y) { return ReadCell(x, y) & gHeightMask; }  // metres
    unsigned ReadLandType(int x, int y) { return static_cast<unsigned>(ReadCell(x, y) & gLandTypeMask) >> gHeightBits; }
    // Forgets the block cursor (the area closes or changes).
    void CloseBlock();

private:
    void MoveCursor(int x, int y);
    bool cursorSet_ = false;
    int blockX0_ = 0;  // map point of the north-west corner of the cursor's block
    int blockY0_ = 0;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
extern AreaView* gAreaView;

inline uint16_t AreaView::ReadCell(int x, int y) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(gAreaWidth) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(gAreaHeight)) {
        cursorSet_ = false;
        return 0;
    }
    unsigned dx = static_cast<unsigned>(x - blockX0_), dy = static_cast<unsigned>(y - blockY0_);
    if (!cursorSet_ || dx >= static_cast<unsigned>(gBlockWidth) || dy >= static_cast<unsigned>(gBlockHeight)) {
        MoveCursor(x, y);
        dx = static_cast<unsigned>(x - blockX0_);
        dy = static_cast<unsigned>(y - blockY0_);
    }
    size_t offset = 2 * (static_cast<size_t>(dx) * static_cast<size_t>(gBlockHeight) + (gBlockHeight - 1 - dy));
    if (offset + 1 < size_) return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    return offset < size_ ? data_[offset] : 0;  // missing bytes of a short file read as 0
}

// Opens the area in a directory: "format", "projection" (and the geodesic on its ellipsoid),
// "index", "menu". Closes the previous area first; on failure throws ZelError with the reader's
// message and leaves no area open.
void OpenMapArea(const std::string& dir);
// The blocks of the open area whose heights are not all real: the file is missing, cannot be read
// or is shorter than a block, and the cells it lacks read as 0. The opening keeps such blocks, as
// the area rules have them; whoever opens the area for the user says so.
struct IncompleteBlock {
    std::string name;  // as the index gives it
    std::string path;
    bool missing = false;  // no file at all (otherwise a file too short or unreadable)
    // For a file that is there and does not open, what every reader says of it
    // (services/fileproblem.h); empty for a missing or a short one.
    std::string problem;
};
std::vector<IncompleteBlock> IncompleteMapBlocks();
// Releases the block table, the index and the projection and zeroes the sizes. Idempotent.
void CloseMapArea(AreaView& view = *gAreaView);
bool IsMapAreaOpen();
// The open area's projection record, or null.
const AreaProjection* CurrentAreaProjection();
// An open area moved out of the globals, to be put back later: opening a project opens the
// project's own area before its file is read, and a file that turns out unreadable must leave
// the previous project, area included, exactly as it was.
class SavedMapArea {
public:
    SavedMapArea();
    ~SavedMapArea();
    SavedMapArea(SavedMapArea&&) noexcept;
    SavedMapArea& operator=(SavedMapArea&&) noexcept;
    struct State;

private:
    friend SavedMapArea TakeMapArea();
    friend void RestoreMapArea(SavedMapArea saved);
    std::unique_ptr<State> state_;
};
// Moves the open area (geometry, blocks, projection, geodesic, land types) out of the globals;
// afterwards no area is open. Without an open area the saved state is "no area".
SavedMapArea TakeMapArea();
// Closes the current area and makes the saved one current again.
void RestoreMapArea(SavedMapArea saved);

// For a new project: zoom 0, view origin (0, 0), display defaults of all 64 land types.
void ResetAreaDefaults(AreaView& view = *gAreaView);
// The display and radio defaults of every land type (names are kept).
void ResetLandTypeDefaults(std::array<LandType, kMaxLandTypes>& types);

// The terrain height in metres at a map point (0 off the map); the land-type code there.
inline unsigned GetTerrainHeight(Point p) { return gAreaView->ReadHeight(p.x, p.y); }
inline int GetLandTypeAt(Point p) { return static_cast<int>(gAreaView->ReadLandType(p.x, p.y)); }
