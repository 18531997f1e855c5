#pragma once
// What the coverage drawing keeps from one paint to the next: the bearings from each antenna to
// the map points of its coverage square (computed once, then only read), and the result files
// mapped (a file mapped again has every page it shows faulted in again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/mappedfile.h"

// The identity of the open map area's geometry: bearings kept for another area are not reused.
struct AreaKey {
    double lon = 0, lat = 0, cellX = 0, cellY = 0, a = 0, f = 0;
    friend bool operator==(const AreaKey&, const AreaKey&) = default;
};
AreaKey CurrentAreaKey();

// Zeroed memory for a grid of kept bearings, from calloc: its pages cost nothing until a pixel
// asks for a bearing (and with the heap on huge pages, a grid of a few megabytes is a few faults).
struct ZeroedCells {
    struct Free {
        void operator()(uint16_t* cells) const noexcept { std::free(cells); }
    };
    std::unique_ptr<uint16_t[], Free> cells;
    size_t count = 0;
    uint16_t* Data() const { return cells.get(); }
};

// The bearings from one antenna to the map points of a rectangle (the part of a coverage square
// that lies on the map area), filled as pixels ask. A slot holds the bearing + 181 (1..361), 0 for
// one not known yet: a new grid is zeroed memory, whose pages cost nothing until a pixel asks.
struct BearingGrid {
    Point antenna;
    Rect cells;
    AreaKey area;
    ZeroedCells values;
    // Of each row, a run of map columns [first, second) whose bearings are all known (at zoom 0 a
    // drawing fills whole runs; zoomed, single slots).
    std::vector<std::pair<int, int>> known;
    uint64_t lastDrawing = 0;  // the drawing that used it last
    size_t Bytes() const { return values.count * sizeof(uint16_t) + known.size() * sizeof(known[0]); }
};
constexpr uint16_t kUnknownBearing = 0;
constexpr uint16_t KeptBearing(int bearing) { return static_cast<uint16_t>(bearing + 181); }

// The kept bearings, bounded by bytes whatever the files say: a square is kept only for its part
// on the map area (a file may claim a square far larger than the area), all grids together take
// at most the budget, and a part larger than half of it is not kept at all.
//
// A drawing never pushes out what the same drawing has used: when the grids that the drawing has
// already used fill the budget, a further coverage is drawn with its bearings computed on the way
// (cheap: the walk along its rows) instead of pushing out one that the next repaint needs again.
// Only grids that the drawing has not used give way, least recently used first. Drawing more
// coverages than the budget holds thus costs the extra ones' bearings, never all of them.
class BearingCache {
public:
    BearingCache();

    // A new drawing begins: the grids used from here on are this drawing's.
    void BeginDrawing() { ++drawing_; }
    // The kept bearings of the antenna over the square's part on the area, or null.
    BearingGrid* Get(Point antenna, const Rect& square);
    void Clear();
    void SetBudget(size_t bytes);
    size_t Bytes() const { return total_; }

private:
    std::list<BearingGrid> grids_;
    size_t total_ = 0;
    size_t budget_;
    uint64_t drawing_ = 0;
};

// The result files of the last drawing, kept mapped for the next one: a file mapped again has
// every page it shows faulted in again, which costs a screen full of coverages more than banding
// their pixels. A file is mapped again when its path names another file or the file has changed
// (a new run writes a new file in its place); a drawing lets go of the files it did not use, so
// that a deleted result file does not stay held.
class KeptFiles {
public:
    void BeginDrawing() { ++drawing_; }
    // The mapped file at path, or null when it cannot be mapped (`why` tells how its open ended).
    const MappedFile* Map(const std::string& path, FileRead& why);
    void EndDrawing();
    void Clear() { files_.clear(); }

private:
    struct Kept {
        MappedFile file;
        uint64_t drawing = 0;
    };
    std::unordered_map<std::string, Kept> files_;
    uint64_t drawing_ = 0;
};

// The one cache of each kind, and the count of bearings walked by the drawing (not taken from
// the kept ones).
BearingCache& KeptBearings();
KeptFiles& KeptResultFiles();
void CountWalkedBearings(uint64_t count);
