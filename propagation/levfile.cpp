/*
 * Turns a square grid of cell bytes into the two coverage file formats and reads them back from
 * memory or from an open file. Both level writers go through one emitter, which sizes the row
 * records in a first pass and writes them in a second, so the table of offsets can precede the
 * rows it points to. Both row readers find a row through that table and hand its record to one
 * parser, which checks it before a byte is copied. Readers that fill a row zero it first, so a
 * failure after that point leaves no partial data.
 */
#include "propagation/levfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "map/coords.h"
#include "map/layerfiles.h"
#include "map/maparea.h"
#include "platform/bytes.h"
#include "platform/safewrite.h"
#include "services/paths.h"
#include "services/texts.h"

bool IsValidCoverageSide(int32_t side) { return side >= 1 && side <= kMaxCoverageSide && side % 2 == 1; }

namespace {
// The runs of a grid row as (length, start) pairs.
void RowRuns(const uint8_t* row, int s, std::vector<std::pair<int, int>>& runs) {
    // Only 255 breaks a run; other values, 0 and 254 included, are stored as they stand. The row
    // 255 7 9 255 3 gives (2, 1) and (1, 4).
    runs.clear();
    for (int c = 0; c < s;) {
        if (row[c] == kNoValue) {
            ++c;
            continue;
        }
        const int start = c;
        while (c < s && row[c] != kNoValue) ++c;
        runs.emplace_back(c - start, start);
    }
}

// The level file piece by piece through put(bytes, size): the header, the row table (its
// offsets known from a first pass over the rows), then the row records.
template <class Put>
void EmitLevelFile(const CoverageHeader& header, const uint8_t* grid, Put&& put) {
    const int s = header.side;
    const auto head = EncodeCoverageHeader(header);
    put(reinterpret_cast<const char*>(head.data()), head.size());
    std::vector<std::pair<int, int>> runs;
    std::string table;
    table.reserve(4 * static_cast<size_t>(s));
    // The first record follows the table: with a side of 5 that is 48 + 20 = 68.
    int64_t offset = static_cast<int64_t>(kCoverageHeaderSize) + 4 * static_cast<int64_t>(s);
    for (int r = 0; r < s; ++r) {
        RowRuns(grid + static_cast<size_t>(r) * static_cast<size_t>(s), s, runs);
        if (runs.empty()) {
            // An empty row takes no room in the file, so the offset stays where it is for the next
            // row.
            AppendLE32(table, static_cast<uint32_t>(-1));
            continue;
        }
        AppendLE32(table, static_cast<uint32_t>(static_cast<int32_t>(offset)));
        // This must equal the size of the record built in the second pass, or all later offsets
        // are wrong. Runs (2, 1) and (1, 4) take 4 + 8 + 3 = 15 bytes, so a record at 68 is
        // followed by one at 83.
        offset += 4 + 4 * static_cast<int64_t>(runs.size());
        for (const auto& run : runs) offset += run.first;
    }
    put(table.data(), table.size());
    std::string record;
    for (int r = 0; r < s; ++r) {
        const uint8_t* row = grid + static_cast<size_t>(r) * static_cast<size_t>(s);
        RowRuns(row, s, runs);
        if (runs.empty()) continue;
        record.clear();
        AppendLE32(record, static_cast<uint32_t>(runs.size()));
        for (const auto& [length, start] : runs) {
            AppendLE16(record, static_cast<uint16_t>(length));
            AppendLE16(record, static_cast<uint16_t>(start));
        }
        // The bytes come after all the entries, in the same run order, because the parser finds
        // each run by adding up the lengths before it.
        for (const auto& [length, start] : runs)
            record.append(reinterpret_cast<const char*>(row + start), static_cast<size_t>(length));
        put(record.data(), record.size());
    }
}
}  // namespace

std::string EncodeLevelFile(const CoverageHeader& header, const uint8_t* grid) {
    std::string out;
    EmitLevelFile(header, grid, [&](const char* p, size_t n) { out.append(p, n); });
    return out;
}

std::string EncodeLosFile(const CoverageHeader& header, const uint8_t* grid) {
    const auto head = EncodeCoverageHeader(header);
    std::string out(reinterpret_cast<const char*>(head.data()), head.size());
    const size_t cells = static_cast<size_t>(header.side) * static_cast<size_t>(header.side);
    out.append(reinterpret_cast<const char*>(grid), cells);
    return out;
}

void WriteLevelFile(const std::string& path, const CoverageHeader& header, const uint8_t* grid) {
    SafeFileWriter writer(path);
    EmitLevelFile(header, grid, [&](const char* p, size_t n) { writer.Write(p, n); });
    // Reached only when no write has thrown, so an incomplete file is not committed.
    writer.Commit();
}

void WriteLosFile(const std::string& path, const CoverageHeader& header, const uint8_t* grid) {
    SafeFileWriter writer(path);
    const auto head = EncodeCoverageHeader(header);
    writer.Write(head.data(), head.size());
    // In pieces, so that the writer's buffer never holds the whole grid.
    const size_t cells = static_cast<size_t>(header.side) * static_cast<size_t>(header.side);
    // The last piece is what remains: a side of 1001 gives 1002001 cells, three pieces of 262144
    // and one of 215569.
    for (size_t at = 0; at < cells; at += 1u << 18) writer.Write(grid + at, std::min<size_t>(1u << 18, cells - at));
    writer.Commit();
}

namespace {
// The header of a file's bytes, false when there is none or its side is not valid.
bool ValidHeader(const uint8_t* file, size_t size, CoverageHeader& h) {
    // The order matters: the null test comes before the bytes are viewed, and the side is checked
    // before callers compute sizes from it.
    return file && DecodeCoverageHeader(std::string_view(reinterpret_cast<const char*>(file), size), h) &&
           IsValidCoverageSide(h.side);
}
}  // namespace

bool IsLevelFileShape(const uint8_t* file, size_t size, CoverageHeader* header) {
    CoverageHeader h;
    if (!ValidHeader(file, size, h) || size < kCoverageHeaderSize + 4 * static_cast<size_t>(h.side)) return false;
    if (header) *header = h;
    return true;
}

bool IsLosFileShape(const uint8_t* file, size_t size, CoverageHeader* header) {
    CoverageHeader h;
    if (!ValidHeader(file, size, h) ||
        size != kCoverageHeaderSize + static_cast<size_t>(h.side) * static_cast<size_t>(h.side))
        return false;
    if (header) *header = h;
    return true;
}

namespace {
// The runs of one row record whose bytes start at `record` with `available` bytes after it.
bool ParseRowRecord(const uint8_t* record, size_t available, int side, std::vector<CoverageRun>& runs) {
    if (available < 4) return false;
    const int32_t k = LoadLEInt32(record);
    // With a side of 5 at most 3 runs fit, at columns 0, 2 and 4. The bound also keeps the size
    // computed from k small.
    if (k < 1 || k > (side + 1) / 2) return false;  // runs are separated by gaps
    // From here on, the position of the next run's bytes within the record. With k = 2 it starts
    // at 12; a first run of 2 bytes moves it to 14.
    size_t bytes = 4 + 4 * static_cast<size_t>(k);
    if (bytes > available) return false;
    int end = 0;  // runs ascend and do not overlap
    for (int32_t i = 0; i < k; ++i) {
        const uint8_t* e = record + 4 + 4 * static_cast<size_t>(i);
        const int length = LoadLEInt16(e), start = LoadLEInt16(e + 2);
        // As end starts at 0, this also rejects a negative start. A run that begins exactly where
        // the last one ended is accepted.
        if (length < 1 || start < end || start + length > side) return false;
        if (bytes + static_cast<size_t>(length) > available) return false;
        // The run points into the record and copies nothing, so the record's bytes must outlive
        // the list.
        runs.push_back({start, record + bytes, length});
        bytes += static_cast<size_t>(length);
        end = start + length;
    }
    return true;
}
}  // namespace

bool CoverageRowRuns(const uint8_t* file, size_t size, int row, int side, std::vector<CoverageRun>& runs) {
    runs.clear();
    if (!IsValidCoverageSide(side) || row < 0 || row >= side) return false;
    const size_t entry = kCoverageHeaderSize + 4 * static_cast<size_t>(row);
    if (!file || entry + 4 > size) return false;
    const int32_t offset = LoadLEInt32(file + entry);
    if (offset == -1) return true;  // a row without stored cells
    // The record lies after the header and the table.
    const size_t body = kCoverageHeaderSize + 4 * static_cast<size_t>(side);
    // Negative offsets are turned away before the conversion to an unsigned size, which would make
    // them huge.
    if (offset < 0 || static_cast<size_t>(offset) < body || static_cast<size_t>(offset) >= size) return false;
    if (ParseRowRecord(file + offset, size - static_cast<size_t>(offset), side, runs)) return true;
    // The parser may have added good runs before it met the bad one.
    runs.clear();
    return false;
}

bool DecodeCoverageRow(const uint8_t* file, size_t size, int row, int side, uint8_t* out) {
    if (side <= 0 || !out) return false;
    std::memset(out, 0, static_cast<size_t>(side));
    // Kept between calls to reuse its storage; its pointers are not used after the copy below, and
    // the next call clears them.
    thread_local std::vector<CoverageRun> runs;
    if (!CoverageRowRuns(file, size, row, side, runs)) {
        runs.clear();
        return false;
    }
    for (const CoverageRun& r : runs) std::memcpy(out + r.start, r.bytes, static_cast<size_t>(r.length));
    return true;
}

bool CoverageCentre(const CoverageHeader& h, Point& centre) {
    if (!std::isfinite(h.centre.x) || !std::isfinite(h.centre.y)) return false;
    // The flag is global, so one left set by an earlier conversion would make a good centre fail.
    // The centre is written even when the answer is false.
    gOutOfArea = false;
    centre = GeoToMapPoint(h.centre, true);
    return !gOutOfArea;
}

bool ReadCoverageFileHeader(std::FILE* file, CoverageHeader& header) {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0) return false;
    uint8_t bytes[kCoverageHeaderSize];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
    CoverageHeader h;
    DecodeCoverageHeader(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes), h);
    Point centre;
    if (!IsValidCoverageSide(h.side) || !CoverageCentre(h, centre)) return false;
    // Assigned only after all the checks, so a failed read leaves the caller's header as it was.
    header = h;
    return true;
}

bool ReadCoverageRow(std::FILE* file, int row, int side, uint8_t* out) {
    if (side <= 0 || !out) return false;
    std::memset(out, 0, static_cast<size_t>(side));
    if (!file || !IsValidCoverageSide(side) || row < 0 || row >= side) return false;
    // Only the record of this row is read: its offset, its run entries and its bytes, each
    // checked against the file's size.
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0) return false;
    const size_t size = static_cast<size_t>(end);
    // Each read seeks from the start of the file, so the calls don't depend on where the last one
    // stopped.
    auto readAt = [&](size_t at, void* to, size_t n) {
        return at + n <= size && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(to, 1, n, file) == n;
    };
    uint8_t word[4];
    if (!readAt(kCoverageHeaderSize + 4 * static_cast<size_t>(row), word, 4)) return false;
    const int32_t offset = LoadLEInt32(word);
    if (offset == -1) return true;
    const size_t body = kCoverageHeaderSize + 4 * static_cast<size_t>(side);
    if (offset < 0 || static_cast<size_t>(offset) < body || !readAt(static_cast<size_t>(offset), word, 4)) return false;
    const int32_t k = LoadLEInt32(word);
    // Checked before the buffer is allocated: at the largest side, k is at most 16384 and the
    // buffer 98307 bytes.
    if (k < 1 || k > (side + 1) / 2) return false;
    // The record is at most the run count, the entries and one row of bytes: read that much (or
    // up to the end of the file) and parse it as it stands.
    const size_t most = 4 + 4 * static_cast<size_t>(k) + static_cast<size_t>(side);
    // The subtraction cannot wrap, since four bytes at the offset have just been read. The buffer
    // may run into the next record, whose bytes the parser ignores.
    const size_t take = std::min(most, size - static_cast<size_t>(offset));
    std::vector<uint8_t> record(take);
    if (!readAt(static_cast<size_t>(offset), record.data(), take)) return false;
    std::vector<CoverageRun> runs;
    if (!ParseRowRecord(record.data(), take, side, runs)) return false;
    for (const CoverageRun& r : runs) std::memcpy(out + r.start, r.bytes, static_cast<size_t>(r.length));
    return true;
}

bool MapFileReadOnly(MappedFile& mapping, const std::string& path, FileRead* why) {
    // Whatever was mapped before is released first, even if the new file then fails to open.
    mapping.Close();
    if (!mapping.Open(ResolveExistingPath(path), why) || mapping.Size() == 0) {
        mapping.Close();
        return false;
    }
    return true;
}
