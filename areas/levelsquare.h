#pragma once
// The level files of a region's sites as the region analyses read them: one site's file, the
// square of map points it covers and, of its bytes, those that the rows of the region can reach.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "propagation/levfile.h"

class TNetwork;
class TSite;

// No value at a cell of a level file: nothing stored, or a cell its run never reached.
inline bool NoLoss(uint8_t loss) { return loss == 0 || loss == kToCompute; }

// One site's level file, with the square it covers. The sweep reads the file's bytes from a copy
// in memory of the computation's own, not from a mapping of the file: on virtual machines the
// first touch of every page of a fresh mapping costs a fault of several microseconds, and those
// faults hardly overlap across threads, while reading the same bytes into fresh memory costs a
// fraction of that. The copy holds the bytes at their offsets in the file, but
// only those a decoding of the rows the region needs can reach: the header, the row table and
// the records from the first of those rows to the farthest end the last of them can have. The
// rest of the copy is never touched.
struct LevelSquare {
    std::string path;
    std::vector<uint8_t> head;  // the header and the row table
    int side = 0;
    Rect square;
    Rect part;                // the cells of the grid on the area the square covers
    size_t size = 0;          // of the file
    bool swept = false;       // some cells of the grid are read from it
    size_t from = 0, to = 0;  // the records of the rows read (from == to: none)
    std::unique_ptr<uint8_t[]> bytes;
};

// Throws ZelError "Damaged coverage file" with the path.
[[noreturn]] void DamagedLevelFile(const std::string& path);

// Reads the header and the row table of a site's level file and finds the records the rows of
// the part of the grid it covers (on the area, `onMap`) can reach. Throws ZelError "File was not
// found..." or "Damaged coverage file" with the path.
void OpenLevelSquare(const TNetwork& network, const TSite& site, const Rect& onMap, LevelSquare& level);

// The copy of a level file's bytes the sweep reads (OpenLevelSquare), into `buffer` (of at least
// the file's size), which the level then holds; false when the file no longer gives them.
bool LoadLevelSquare(LevelSquare& level, std::unique_ptr<uint8_t[]> buffer);
