/*
 * Loads the map area of a directory into globals, hands it out and puts it back, and finds the
 * terrain block behind a map point. OpenMapArea closes the old area, gathers the new one in a
 * local MapAreaState and lets Commit publish it in one go, so a reader that throws leaves no area
 * open. TakeMapArea and RestoreMapArea move the same state out of the globals and back. The view's
 * cursor points into the mapped files of gAreaBlocks, so every exchange of that table must also
 * call CloseBlock.
 */
#include "map/maparea.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>

#include "map/areafiles.h"
#include "map/palette.h"
#include "map/projection.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

int gHeightBits = 12;
int gLandTypeCount = 0;
// The two masks are complements that split a 16-bit cell. With 12 height bits the cell 0x3123
// holds height 0x123 = 291 m and land type 3.
uint16_t gHeightMask = 0x0FFF;
uint16_t gLandTypeMask = 0xF000;
int gBlockWidth = 0;
int gBlockHeight = 0;
int gAreaWidth = 0;
int gAreaHeight = 0;
int gBlocksX = 0;
int gBlocksY = 0;
double gAreaOriginLon = 0;
double gAreaOriginLat = 0;
double gMapPointX = 0;
double gMapPointY = 0;
double gMapCellX = 0;
double gMapCellY = 0;
int gAreaBlockCount = 0;
std::vector<AreaBlock> gAreaBlocks;
std::vector<int32_t> gBlockIndex;
std::array<LandType, kMaxLandTypes> gLandTypes;
bool gOutOfArea = false;

namespace {
AreaView gAreaViewInstance;
std::unique_ptr<AreaProjection> gAreaProjection;

// Limits that keep every size, count and byte offset of an area far inside the integer types.
constexpr double kMaxAreaPoints = 1 << 20;  // per side
// Bounds both the entries of the index and the slots of the block grid, so a block number always
// fits the int32_t of gBlockIndex.
constexpr long long kMaxAreaBlocks = 1 << 20;
constexpr double kMaxArcSecondsLon = 648000;  // 180 degrees
constexpr double kMaxArcSecondsLat = 324000;  // 90 degrees

// Everything an opening builds before it replaces the open area.
struct MapAreaState {
    int heightBits = 12;
    int blockWidth = 0, blockHeight = 0;
    int areaWidth = 0, areaHeight = 0;
    int blocksX = 0, blocksY = 0;
    double originLon = 0, originLat = 0;
    double cellX = 0, cellY = 0;
    double pointX = 0, pointY = 0;
    std::vector<AreaBlock> blocks;
    std::vector<int32_t> index;
    std::unique_ptr<AreaProjection> projection;
    // Must be set before ReadIndex, which measures the metres per point with it.
    geod_geodesic geodesic{};
    std::array<LandType, kMaxLandTypes> landTypes;
    int landTypeCount = 0;
};

// ThrowAreaMessage takes no text, only a source line, so the text has to be reported before it is
// called.
[[noreturn]] void ThrowText(const std::string& text, int sourceLine) {
    ReportAreaText(text);
    ThrowAreaMessage(sourceLine);
}

// A block name of the index as a path inside the area directory: "\" is read as "/", and a
// name is always taken relative to the directory.
std::string BlockPath(const std::filesystem::path& dir, const std::string& name) {
    std::string relative = NormalizeSeparators(name);
    // Leading slashes go because operator/ of a path drops the directory when its right side is
    // rooted: "\blocks\a" becomes "blocks/a". A name of slashes alone becomes empty.
    size_t start = relative.find_first_not_of('/');
    relative = start == std::string::npos ? std::string() : relative.substr(start);
    return ResolveExistingPath((dir / relative).string());
}

// Needs s.blockWidth, s.blockHeight and s.geodesic. It collects all entries first, because the
// north-west corner is known only after the last one; then it gives each entry a grid position,
// fills the index, derives the cell sizes and at last maps the block files.
void ReadIndex(const std::filesystem::path& dir, MapAreaState& s) {
    const std::string path = AreaFilePath(dir, kAreaIndexFile).string();
    std::unique_ptr<AreaIndexReader> reader = OpenAreaIndex(path);
    if (!reader) ThrowAreaMessage(__LINE__);
    std::vector<AreaIndexEntry> entries;
    while (std::unique_ptr<AreaIndexEntry> e = ReadAreaIndexEntry(*reader)) {
        if (std::abs(e->x1) > kMaxArcSecondsLon || std::abs(e->x2) > kMaxArcSecondsLon ||
            std::abs(e->y1) > kMaxArcSecondsLat || std::abs(e->y2) > kMaxArcSecondsLat)
            ThrowText(
                StrPrintf(tr("index: block coordinates are not arc-seconds of longitude and latitude (%s), line %d"),
                          e->name.c_str(), e->line),
                __LINE__);
        // Checked while reading, so that an endless index stops here instead of filling the
        // memory.
        if (entries.size() >= static_cast<size_t>(kMaxAreaBlocks))
            ThrowText(StrPrintf(tr("index: area too large (%s)"), path.c_str()), __LINE__);
        entries.push_back(std::move(*e));
    }
    CloseAreaIndex(reader);
    if (entries.empty()) ThrowText(StrPrintf(tr("index: no blocks (%s)"), path.c_str()), __LINE__);

    // Every block has the same extent (the reader checked it); edges are normalised so that
    // either order of x1, x2 and y1, y2 gives the same block.
    const double ex = std::abs(entries[0].x2 - entries[0].x1), ey = std::abs(entries[0].y2 - entries[0].y1);
    // Starting from x1 and y1 is right whichever edges they are: the loop visits the first entry
    // too and moves both values outward to the area's north-west corner.
    double west0 = entries[0].x1, north0 = entries[0].y1;
    for (const AreaIndexEntry& e : entries) {
        west0 = std::min(west0, std::min(e.x1, e.x2));
        north0 = std::max(north0, std::max(e.y1, e.y2));
    }
    std::vector<Point> positions;
    positions.reserve(entries.size());
    int maxBx = 0, maxBy = 0;
    for (const AreaIndexEntry& e : entries) {
        // Columns count from the west, rows from the north. With west0 = 3600, north0 = 7200 and
        // blocks of 30 by 30, a block whose west edge is 3660 and north edge 7170 gets column 2,
        // row 1.
        double qx = (std::min(e.x1, e.x2) - west0) / ex, qy = (north0 - std::max(e.y1, e.y2)) / ey;
        // Stands before the casts to int, which are undefined for values out of range. The negated
        // form also refuses NaN, such as 0 / 0 from an extent of zero.
        if (!(qx < kMaxAreaPoints) || !(qy < kMaxAreaPoints))
            ThrowText(StrPrintf(tr("index: area too large (%s)"), path.c_str()), __LINE__);
        double rx = std::round(qx), ry = std::round(qy);
        // Tolerates a millionth of a block, for coordinates written with few decimals: 2.0000005
        // counts as column 2, while 2.5 is refused.
        if (std::abs(qx - rx) > 1e-6 || std::abs(qy - ry) > 1e-6)
            ThrowText(StrPrintf(tr("index: block off the block grid (%s), line %d"), e.name.c_str(), e.line), __LINE__);
        Point p{static_cast<int>(rx), static_cast<int>(ry)};
        maxBx = std::max(maxBx, p.x);
        maxBy = std::max(maxBy, p.y);
        positions.push_back(p);
    }
    s.blocksX = maxBx + 1;
    s.blocksY = maxBy + 1;
    // The casts come before the products because int could overflow: 2^20 columns of 4096 points
    // are already 2^32. Once these limits hold, the int products below are in range.
    if (static_cast<double>(s.blocksX) * s.blockWidth > kMaxAreaPoints ||
        static_cast<double>(s.blocksY) * s.blockHeight > kMaxAreaPoints ||
        static_cast<long long>(s.blocksX) * s.blocksY > kMaxAreaBlocks)
        ThrowText(StrPrintf(tr("index: area too large (%s)"), path.c_str()), __LINE__);
    s.areaWidth = s.blocksX * s.blockWidth;
    s.areaHeight = s.blocksY * s.blockHeight;

    // -1 marks a hole in the grid; FindBlock turns it into null. Slots are laid out row by row,
    // with the same formula as in FindBlock.
    s.index.assign(static_cast<size_t>(s.blocksX) * static_cast<size_t>(s.blocksY), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        int32_t& slot = s.index[static_cast<size_t>(positions[i].y) * static_cast<size_t>(s.blocksX) +
                                static_cast<size_t>(positions[i].x)];
        // A second block in the same slot would silently hide the first, so it is refused.
        if (slot != -1)
            ThrowText(StrPrintf(tr("index: two blocks at one position (%s), line %d"), entries[i].name.c_str(),
                                entries[i].line),
                      __LINE__);
        // The slot holds the entry's number. The blocks are appended below in the same order,
        // which makes it the block's place in gAreaBlocks as well.
        slot = static_cast<int32_t>(i);
    }

    s.originLon = west0;
    s.originLat = north0;
    // A block of 300 arc-seconds with 100 points across has cells of 3 arc-seconds.
    s.cellX = ex / s.blockWidth;
    s.cellY = ey / s.blockHeight;

    // Nominal metres per point: one cell across the middle of the area, on the area's ellipsoid.
    const double lonM = s.originLon + (s.areaWidth - 1) / 2.0 * s.cellX;
    // Latitude is subtracted because rows run southwards. For 4 rows the middle is 1.5, halfway
    // between rows 1 and 2.
    const double latM = s.originLat - (s.areaHeight - 1) / 2.0 * s.cellY;
    double azimuth1, azimuth2;
    // geod_inverse wants degrees, latitude before longitude, hence the division by 3600. Each call
    // measures one cell, half a cell to either side of the middle; the azimuths are not used.
    geod_inverse(&s.geodesic, latM / 3600, (lonM - s.cellX / 2) / 3600, latM / 3600, (lonM + s.cellX / 2) / 3600,
                 &s.pointX, &azimuth1, &azimuth2);
    geod_inverse(&s.geodesic, (latM + s.cellY / 2) / 3600, lonM / 3600, (latM - s.cellY / 2) / 3600, lonM / 3600,
                 &s.pointY, &azimuth1, &azimuth2);
    // NaN fails the first two tests and infinity the last two, so only positive finite sizes reach
    // gMapPointX and gMapPointY.
    if (!(s.pointX > 0) || !(s.pointY > 0) || !std::isfinite(s.pointX) || !std::isfinite(s.pointY)) {
        ReportAreaMessage(kAreaMsgZeroBlock, "", entries[0].line);
        ThrowAreaMessage(__LINE__);
    }

    s.blocks.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        AreaBlock block;
        block.name = entries[i].name;
        block.path = BlockPath(dir, entries[i].name);
        block.position = GeoPoint(std::min(entries[i].x1, entries[i].x2), std::max(entries[i].y1, entries[i].y2));
        // A failure does not stop the opening; its cause stays in block.opened, from which
        // IncompleteMapBlocks tells a missing file from an unreadable one.
        block.file.Open(block.path, &block.opened);  // a file that cannot be mapped reads as 0
        s.blocks.push_back(std::move(block));
    }
}

// Menu codes serve directly as subscripts of s.landTypes, so the check against kMaxLandTypes - 1
// has to come before the table is filled.
void ReadMenu(const std::filesystem::path& dir, MapAreaState& s) {
    std::unique_ptr<LandTypeMenu> menu = ReadLandTypeMenu(AreaFilePath(dir, kAreaMenuFile).string());
    if (!menu || !CheckLandTypeMenu(*menu, kMaxLandTypes - 1, 0)) ThrowAreaMessage(__LINE__);

    // No land type keeps anything of a previous area.
    for (LandType& t : s.landTypes) t.name.clear();
    // This leaves names alone, which is why the loop above clears them separately.
    ResetLandTypeDefaults(s.landTypes);
    int highest = 0;
    for (size_t i = 0; i < menu->Count(); ++i) {
        std::string name = menu->names[i];
        // Land-type names are fields of comma-separated project lines.
        std::replace(name.begin(), name.end(), ',', ' ');
        s.landTypes[static_cast<size_t>(menu->codes[i])].name = Utf8Truncate(name, kMaxLandTypeNameChars);
        highest = std::max(highest, menu->codes[i]);
    }
    // The count follows the highest code, not the number of menu entries: codes 0, 2 and 5 give 6
    // land types, and 1, 3 and 4 are named "Type 1", "Type 3" and "Type 4" below.
    s.landTypeCount = highest + 1;
    for (int code = 0; code < s.landTypeCount; ++code) {
        std::string& name = s.landTypes[static_cast<size_t>(code)].name;
        if (name.empty()) name = StrPrintf("Type %d", code);  // a name in project files: never translated
    }
    NormalizeColorGrades(s.landTypes, s.landTypeCount);
}

// Moves the tables out of s, which must not be used afterwards. It runs only once everything has
// been read, so no reader's failure can leave the globals half replaced.
void Commit(MapAreaState& s) {
    gHeightBits = s.heightBits;
    // Both masks follow from the height bits: 13 bits give 0x1FFF and 0xE000, which leaves three
    // bits, or 8 land-type codes.
    gHeightMask = static_cast<uint16_t>((1u << s.heightBits) - 1);
    gLandTypeMask = static_cast<uint16_t>(0xFFFFu & ~static_cast<unsigned>(gHeightMask));
    gBlockWidth = s.blockWidth;
    gBlockHeight = s.blockHeight;
    gAreaWidth = s.areaWidth;
    gAreaHeight = s.areaHeight;
    gBlocksX = s.blocksX;
    gBlocksY = s.blocksY;
    gAreaOriginLon = s.originLon;
    gAreaOriginLat = s.originLat;
    gMapCellX = s.cellX;
    gMapCellY = s.cellY;
    gMapPointX = s.pointX;
    gMapPointY = s.pointY;
    gAreaBlocks = std::move(s.blocks);
    gAreaBlockCount = static_cast<int>(gAreaBlocks.size());
    gBlockIndex = std::move(s.index);
    gAreaProjection = std::move(s.projection);
    UseGeodesic(s.geodesic);
    gLandTypes = std::move(s.landTypes);
    gLandTypeCount = s.landTypeCount;
    // ReadCell compares a point with the cursor's block corner; a corner kept from another
    // geometry would lead it to the wrong data.
    gAreaView->CloseBlock();
}
}  // namespace

AreaView* gAreaView = &gAreaViewInstance;

// ---------------------------------------------------------------------------------------------
const AreaBlock* AreaView::FindBlock(int x, int y) const {
    // Has to come before the divisions: with no area open the sizes are 0, so every point ends
    // here, and gBlockWidth may still be 0.
    if (x < 0 || y < 0 || x >= gAreaWidth || y >= gAreaHeight) return nullptr;
    int bx = x / gBlockWidth, by = y / gBlockHeight;
    if (bx >= gBlocksX || by >= gBlocksY) return nullptr;
    // With blocks of 100 by 100 points and 3 block columns, point (250, 120) lies in column 2, row
    // 1 and reads slot 1 * 3 + 2 = 5.
    int32_t i = gBlockIndex[static_cast<size_t>(by) * static_cast<size_t>(gBlocksX) + static_cast<size_t>(bx)];
    return i < 0 ? nullptr : &gAreaBlocks[static_cast<size_t>(i)];
}

// ReadCell calls this only for points inside the area, so the block sizes are not 0. The corner is
// the point rounded down to the block grid: x = 250 with blocks 100 wide gives 200.
void AreaView::MoveCursor(int x, int y) {
    blockX0_ = x - x % gBlockWidth;
    blockY0_ = y - y % gBlockHeight;
    // Set for a hole too, so that further reads in the same hole stay in ReadCell and need no new
    // lookup.
    cursorSet_ = true;
    const AreaBlock* block = FindBlock(x, y);
    data_ = block ? block->file.Data() : nullptr;
    // The size must be 0 whenever data_ is null, because ReadCell tests only the size before it
    // reads through the pointer.
    size_ = data_ ? block->file.Size() : 0;
}

void AreaView::CloseBlock() {
    cursorSet_ = false;
    data_ = nullptr;
    size_ = 0;
}

// ---------------------------------------------------------------------------------------------
void OpenMapArea(const std::string& dir) {
    // From here the old area is gone, even if the opening fails. A caller that may want it back
    // takes it out with TakeMapArea first.
    CloseMapArea(*gAreaView);
    try {
        MapAreaState s;
        const std::filesystem::path d(dir);
        // The order matters: ReadIndex needs the block sizes from the format and the geodesic, and
        // the geodesic needs the ellipsoid of the projection.
        AreaFormat format = ReadAreaFormat(AreaFilePath(d, kAreaFormatFile).string());
        s.heightBits = format.heightBits;
        s.blockWidth = format.blockSize1;
        s.blockHeight = format.blockSize2;
        s.projection = ReadAreaProjection(AreaFilePath(d, kAreaProjectionFile).string());
        s.geodesic = MakeGeodesic({"ellps=" + s.projection->ellipsoid});
        ReadIndex(d, s);
        ReadMenu(d, s);
        Commit(s);
    } catch (const std::bad_alloc&) {
        // Turns a lack of memory into the error type of the other failures; other exceptions pass
        // through unchanged.
        throw ZelError(tr("Error: Out of memory"), "libcf", __LINE__);
    }
}

void CloseMapArea(AreaView& view) {
    // Cursors are dropped before the blocks they point into are destroyed. The given view need not
    // be the global one, so both are closed.
    view.CloseBlock();
    gAreaView->CloseBlock();
    gBlockIndex.clear();
    gBlockIndex.shrink_to_fit();
    gAreaBlocks.clear();
    gAreaBlocks.shrink_to_fit();
    gAreaBlockCount = 0;
    gAreaProjection.reset();
    // Zero sizes make ReadCell and FindBlock turn down every point. Block sizes, masks and the
    // land-type table keep their last values, which no cell read reaches until the next Commit.
    gAreaWidth = gAreaHeight = 0;
    gBlocksX = gBlocksY = 0;
    gLandTypeCount = 0;
    gMapCellX = gMapCellY = 0;
    gMapPointX = gMapPointY = 0;
    gAreaOriginLon = gAreaOriginLat = 0;
}

struct SavedMapArea::State {
    MapAreaState area;
};

// Defaulted here, after State is complete, because the unique_ptr must be able to delete a State.
SavedMapArea::SavedMapArea() = default;
SavedMapArea::~SavedMapArea() = default;
SavedMapArea::SavedMapArea(SavedMapArea&&) noexcept = default;
SavedMapArea& SavedMapArea::operator=(SavedMapArea&&) noexcept = default;

SavedMapArea TakeMapArea() {
    SavedMapArea saved;
    saved.state_ = std::make_unique<SavedMapArea::State>();
    MapAreaState& s = saved.state_->area;
    s.heightBits = gHeightBits;
    s.blockWidth = gBlockWidth;
    s.blockHeight = gBlockHeight;
    s.areaWidth = gAreaWidth;
    s.areaHeight = gAreaHeight;
    s.blocksX = gBlocksX;
    s.blocksY = gBlocksY;
    s.originLon = gAreaOriginLon;
    s.originLat = gAreaOriginLat;
    s.cellX = gMapCellX;
    s.cellY = gMapCellY;
    s.pointX = gMapPointX;
    s.pointY = gMapPointY;
    // Only the tables and the projection are moved; the numbers, the geodesic and the land types
    // are copied. The block files therefore stay mapped inside the saved state.
    s.blocks = std::move(gAreaBlocks);
    s.index = std::move(gBlockIndex);
    s.projection = std::move(gAreaProjection);
    s.geodesic = CurrentGeodesic();
    s.landTypes = gLandTypes;
    s.landTypeCount = gLandTypeCount;
    gAreaBlocks.clear();
    gBlockIndex.clear();
    // Must follow the copying above, since it zeroes the very globals that were saved.
    CloseMapArea(*gAreaView);
    return saved;
}

void RestoreMapArea(SavedMapArea saved) {
    CloseMapArea(*gAreaView);
    // A default-built or moved-from SavedMapArea has no state, and then the area just stays
    // closed.
    if (saved.state_) Commit(saved.state_->area);
}

std::vector<IncompleteBlock> IncompleteMapBlocks() {
    std::vector<IncompleteBlock> out;
    // Two bytes a cell: a block of 100 by 100 points needs 20000 bytes. A longer file counts as
    // whole.
    const size_t whole = 2 * static_cast<size_t>(gBlockWidth) * static_cast<size_t>(gBlockHeight);
    for (const AreaBlock& block : gAreaBlocks) {
        if (block.file.IsOpen() && block.file.Size() >= whole) continue;
        // Three cases come out: no file (missing is set), a file that did not open (problem holds
        // the text), and a short file (neither).
        const bool unopened = !block.file.IsOpen(), missing = unopened && block.opened.Missing();
        out.push_back({block.name, block.path, missing,
                       unopened && !missing ? FileProblemText(block.path, block.opened) : std::string()});
    }
    return out;
}

// The sizes serve as the open flag, as CloseMapArea zeroes them and Commit sets them.
bool IsMapAreaOpen() { return gAreaWidth > 0 && gAreaHeight > 0; }

// The pointer is borrowed from gAreaProjection; closing the area destroys the record, so it must
// not be kept.
const AreaProjection* CurrentAreaProjection() { return gAreaProjection.get(); }

// Works in two passes: every type gets the general values, then the codes listed in ramps get
// their own shades and colours. Radio values are the same for all codes.
void ResetLandTypeDefaults(std::array<LandType, kMaxLandTypes>& types) {
    for (LandType& t : types) {
        t.permittivity = 15.0;
        t.conductivity = 0.03;
        t.extraLoss = 0;
        t.extraHeight = 0;
        t.traffic = 0;
        t.colorGrades = 4;
        t.visible = 1;
        t.darkColor = Rgb(100, 100, 100);
        t.lightColor = Rgb(200, 200, 200);
    }
    // Codes whose shade ramps differ from the general default; -1 keeps the default light colour.
    struct Ramp {
        int grades;
        int dr, dg, db;
        int lr, lg, lb;
    };
    static const Ramp ramps[] = {
        {32, 111, 111, 111, 207, 207, 207},  // 0
        {1, 0, 128, 255, 0, 128, 255},       // 1
        {1, 0, 128, 255, 0, 128, 255},       // 2
        {1, 0, 128, 255, 0, 128, 255},       // 3
        {1, 78, 156, 156, 88, 171, 171},     // 4
        {32, 84, 168, 0, 132, 255, 9},       // 5
        {32, 112, 223, 0, 183, 255, 183},    // 6
        {4, 0, 234, 17, 210, 255, 233},      // 7
        {1, 128, 255, 0, 128, 255, 0},       // 8
        {1, 255, 165, 121, 255, 185, 151},   // 9
        {1, 255, 131, 6, -1, -1, -1},        // 10
        {1, 221, 111, 0, -1, -1, -1},        // 11
        {1, 255, 170, 130, -1, -1, -1},      // 12
        {8, 207, 127, 0, 225, 175, 0},       // 13
        {8, 255, 176, 138, 255, 177, 100},   // 14
        {1, 255, 168, 125, -1, -1, -1},      // 15
        {8, 255, 174, 174, -1, -1, -1},      // 16
        {1, 168, 168, 168, 0, 0, 0},         // 17
    };
    // The row number is the land-type code, so rows must not be reordered or left out.
    for (size_t code = 0; code < std::size(ramps); ++code) {
        const Ramp& r = ramps[code];
        LandType& t = types[code];
        t.colorGrades = r.grades;
        t.darkColor = Rgb(static_cast<unsigned>(r.dr), static_cast<unsigned>(r.dg), static_cast<unsigned>(r.db));
        // Only the red part is tested, so a row without a light colour must have -1 there; code 10
        // thus keeps the 200, 200, 200 set above.
        if (r.lr >= 0)
            t.lightColor = Rgb(static_cast<unsigned>(r.lr), static_cast<unsigned>(r.lg), static_cast<unsigned>(r.lb));
    }
}

void ResetAreaDefaults(AreaView& view) {
    view.zoom = 0;
    // The rectangle also carries the client size, so only its origin moves: 300, 200, 1100, 800
    // becomes 0, 0, 800, 600.
    view.view = Rect{0, 0, view.view.Width(), view.view.Height()};
    ResetLandTypeDefaults(gLandTypes);
}
