#pragma once
// The result grids of an analysis region: four headerless files of signed 16-bit little-endian
// values beside the project, named after the region, one value per cell of the region's grid
// rectangle (RegionGridRect), row by row from the top, each row from its left column:
//   ".rg1" the maximum received level (dBm; -32768 where no sector reaches),
//   ".rg3" the id of the site that gives it (0: none); ".rg1" and ".rg3" are written together,
//   ".rg2" C/(N+I) of the serving sector (dB; -32768 where ".rg3" holds 0),
//   ".rg4" the handoff code: bits 0-1 the number of sites above the subscriber's threshold (held
//          at 3), bit 2 a second sector of the same site, bits 8-15 the last such site id x 256 in
//          16 bits.
// With the header ".rg0" (regions.h) they make the region's five result files; each file written
// is registered in the project's log.
//
// A grid counts only when its file holds exactly 2 x width x height bytes for the region's
// current grid rectangle: a grid of any other size (a region resized since, a damaged or foreign
// file) is treated as missing and never read past its end. Grids are written through a
// temporary file and a rename, so a drawing that maps the old file never sees a half-written one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/bytes.h"
#include "platform/grid.h"

inline constexpr int16_t kNoGridValue = -32768;  // ".rg1" and ".rg2": no value at the cell

// A region's grid in memory: its cells made fresh for every run.
using RegionGrid = Grid<int16_t>;

// The extensions of a region's files in the order they are renamed.
inline constexpr const char* kRegionExtensions[5] = {".rg0", ".rg1", ".rg2", ".rg3", ".rg4"};

// A computed value as a grid value: the fraction dropped toward zero, held within
// -32767..32767; a value that is not a number gives -32768 (no value). Inline: the region
// analyses fill tables of it per sector.
inline int16_t RegionGridValue(double value) {
    if (std::isnan(value)) return kNoGridValue;
    const double t = std::trunc(value);
    if (t < -32767) return -32767;
    if (t > 32767) return 32767;
    return static_cast<int16_t>(t);
}

// The value at an index of grid bytes (little-endian int16).
inline int16_t GridValueAt(const uint8_t* bytes, size_t index) { return LoadLEInt16(bytes + 2 * index); }
// The bytes of a grid and back; DecodeRegionGrid is false unless the bytes are exactly
// 2 x count.
std::string EncodeRegionGrid(const std::vector<int16_t>& grid);
bool DecodeRegionGrid(std::string_view bytes, size_t count, std::vector<int16_t>& grid);

// The byte size of a grid of width x height cells (0 for an empty rectangle).
uint64_t RegionGridBytes(int width, int height);

// Writes a grid as the file of that name (with extension) in the project directory. Throws ZelError
// "Fail to create file<file name>" when it cannot be written or the name cannot be a file name;
// the previous file is then untouched. Not registered.
void WriteRegionGrid(const RegionGrid& grid, const std::string& fileName);
// Two grids of one shape committed together (".rg1" and ".rg3"): both are written in full before
// either replaces its file. When a file cannot be written nothing changes; when the second
// replacement fails after the first, both files of the pair are removed, so a level grid never
// stands with the best-site grid of another run. Throws ZelError "Fail to create file<file name>".
void WriteRegionGridPair(const RegionGrid& first, const std::string& firstName, const RegionGrid& second,
                         const std::string& secondName);
// Reads a grid, which takes the shape width x height. A missing file, or one of another size, throws
// ZelError "File was not found..." followed by the file name, one that is there and does not open
// what every reader says of it (services/fileproblem.h); no memory, "Error: Out of memory".
void ReadRegionGrid(int width, int height, const std::string& fileName, RegionGrid& grid);

// Registers a region's file in the project's log for the current network.
void RegisterRegionFile(const RegionData& data, const std::string& fileName);

// Whether a region's grid file holds a grid of its current grid rectangle.
bool RegionGridPresent(const RegionData& data, const char* extension);
// Whether the region's ".rg0" can be read and its grids of a kind are present: ".rg1" and ".rg3"
// (level), ".rg2" (C/(N+I)), ".rg4" (handoff).
bool RegionLevelFilesExist(const RegionData& data);
bool RegionCNIFilesExist(const RegionData& data);
bool RegionHandoffFilesExist(const RegionData& data);
// The same for the grids the region's analysis type shows: handoff (type 1), C/(N+I) (types 2
// and 5), else the level grids.
bool RegionTypeFilesExist(const RegionData& data);

// Gives a region's five files the new name (".rg0" to ".rg4" in this order) and then their log
// records of the current network. A file is renamed only when the new name is free: a file of the
// new name is never replaced. Names that cannot be file names touch no file.
void RenameRegionFiles(const std::string& oldName, const std::string& newName);
// Deletes a region's files (".rg0", ".rg1", ".rg3", ".rg2", ".rg4") and removes the log records of
// all five names for the current network, also where a file was missing.
void DeleteRegionFiles(const std::string& name);
// The same for the four grids only, keeping ".rg0" (the region's sites changed: every grid is
// stale).
void DeleteRegionGrids(const std::string& name);
