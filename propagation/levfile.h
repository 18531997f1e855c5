#pragma once
// Coverage level files (.lev) and line-of-sight files (.los): a square grid of bytes around one
// station or site, beside the project, named "n<network>s<id>.lev" / ".los".
//
// Both start with the 48-byte header of covheader.h; the side S is odd, the cells per row and rows.
//
// Level body: a table of S int32 row offsets at 48 (-1 for a row without stored cells), then one
// record per such row in row order: int32 run count k, k run entries of two int16 (length, start
// column), then the runs' bytes. Cells of 255 (no value) are the gaps between runs and never
// stored. Line-of-sight body: S x S bytes row by row, no coding.
//
// The files come from disk and may be damaged or from another program: every reader checks the
// side, the sizes, the offsets and the runs before trusting them. A bad row decodes as all 0
// (no value); nothing is read outside the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/mappedfile.h"
#include "propagation/covheader.h"

// Grid cell codes of the level grid while it is computed.
inline constexpr uint8_t kNoValue = 255;        // outside the map, the circle or the sector
inline constexpr uint8_t kToCompute = 254;      // inside, not computed yet
inline constexpr uint8_t kMaxStoredLoss = 253;  // computed losses are clipped here (254 is the mark)

// The largest side: the run entries hold columns and lengths in 16 bits.
inline constexpr int32_t kMaxCoverageSide = 32767;

// A side that a grid can have: odd, 1 .. kMaxCoverageSide.
bool IsValidCoverageSide(int32_t side);

// The whole level file of an S x S grid (row order).
std::string EncodeLevelFile(const CoverageHeader& header, const uint8_t* grid);
// The whole line-of-sight file.
std::string EncodeLosFile(const CoverageHeader& header, const uint8_t* grid);

// Whether a level file's bytes can be decoded at all: a header with a valid side and room for the
// row table. Rows are checked one by one as they are decoded.
bool IsLevelFileShape(const uint8_t* file, size_t size, CoverageHeader* header = nullptr);
// Whether a line-of-sight file's bytes are a header with a valid side and exactly S x S cells.
bool IsLosFileShape(const uint8_t* file, size_t size, CoverageHeader* header = nullptr);

// Decodes row `row` of a level file held in memory into out[0 .. side - 1]: 0 where nothing is
// stored. False (and the row all 0) when the row's record is damaged: an offset or a run that
// leaves the file or the row, or a run count that cannot be right.
bool DecodeCoverageRow(const uint8_t* file, size_t size, int row, int side, uint8_t* out);

// The runs of a row as (start, bytes) pieces, for pasting without 0-decoding; false when damaged.
struct CoverageRun {
    int start = 0;
    const uint8_t* bytes = nullptr;
    int length = 0;
};
bool CoverageRowRuns(const uint8_t* file, size_t size, int row, int side, std::vector<CoverageRun>& runs);

// ---- files
// The header of an open file (read from its start); false on a short read, a bad side or a centre
// off the map area, silently.
bool ReadCoverageFileHeader(std::FILE* file, CoverageHeader& header);
// One row of an open level file, decoded as DecodeCoverageRow does.
bool ReadCoverageRow(std::FILE* file, int row, int side, uint8_t* out);
// Maps a whole file read-only; false for a missing, unreadable or empty file (`why`, when given,
// tells how the open ended: Ok for an empty file).
bool MapFileReadOnly(MappedFile& mapping, const std::string& path, FileRead* why = nullptr);

// The map point of a header's centre, with the area check; false when it lies off the area.
bool CoverageCentre(const CoverageHeader& header, Point& centre);

// The same written straight into the file at path (a temporary file beside it, checked writes, then
// a rename over the old file), without holding the whole file in memory. Throws ZelError when
// anything fails; the old file is then untouched.
void WriteLevelFile(const std::string& path, const CoverageHeader& header, const uint8_t* grid);
void WriteLosFile(const std::string& path, const CoverageHeader& header, const uint8_t* grid);
