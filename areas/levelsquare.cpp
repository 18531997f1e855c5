/*
 * Reads a site's level file in two steps, so that only the bytes a region needs are held in
 * memory. OpenLevelSquare checks the header, places the file's square on the map and works out one
 * byte range covering the needed row records. LoadLevelSquare must come after it with the same
 * LevelSquare, and fills the caller's buffer from that range. The first step reports failure by
 * throwing, the second by returning false.
 */
#include "areas/levelsquare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "model/network.h"
#include "model/sites.h"
#include "platform/bytes.h"
#include "platform/error.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

void DamagedLevelFile(const std::string& path) {
    throw ZelError(std::string(tr("Damaged coverage file")) + " " + path, "levelsquare", __LINE__);
}

namespace {
// Reads count bytes at offset; false when the file cannot give them all.
bool ReadAt(int fd, uint8_t* to, size_t count, size_t offset) {
    // pread may deliver fewer bytes than asked, so the loop continues from where it stopped; a
    // result of 0 means the file ended early.
    while (count > 0) {
        const ssize_t got = ::pread(fd, to, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        to += got;
        offset += static_cast<size_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

// Closes the file on each way out, including the throws in OpenLevelSquare.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

void OpenLevelSquare(const TNetwork& network, const TSite& site, const Rect& onMap, LevelSquare& level) {
    level.path = CoverageFileName(network.GetData().number, site.GetId());
    FileRead read;
    const Descriptor file{OpenRegularFile(ResolveExistingPath(level.path), &read)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || st.st_size <= 0)
        throw ZelError(
            FileProblemText(level.path, read, StrPrintf("%s %s", tr("File was not found..."), level.path.c_str())),
            "regioncalc", __LINE__);
    level.size = static_cast<size_t>(st.st_size);
    // The row table's length depends on the side stored in the header, so the header is read and
    // checked first. A shorter file is read only up to its size.
    level.head.resize(std::min(level.size, kCoverageHeaderSize));
    CoverageHeader header;
    if (!ReadAt(file.fd, level.head.data(), level.head.size(), 0) ||
        !IsLevelFileShape(level.head.data(), level.size, &header))
        DamagedLevelFile(level.path);
    level.side = header.side;
    const size_t table = kCoverageHeaderSize + 4 * static_cast<size_t>(header.side);
    level.head.resize(table);
    if (!ReadAt(file.fd, level.head.data() + kCoverageHeaderSize, table - kCoverageHeaderSize, kCoverageHeaderSize))
        DamagedLevelFile(level.path);
    const Point p = site.GetData().mapPosition;
    // The site lies on the middle cell: with side 5 and x 100, n is 2 and the square spans 98 up
    // to, but not including, 103.
    const int n = (header.side - 1) / 2;
    const long long left = static_cast<long long>(p.x) - n, top = static_cast<long long>(p.y) - n;
    // A square far off the area cannot touch the grid: it is kept empty rather than overflowing.
    if (left < -(1LL << 30) || top < -(1LL << 30) || left > (1LL << 30) || top > (1LL << 30))
        level.square = {};
    else
        level.square = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + header.side,
                        static_cast<int>(top) + header.side};
    const Rect part = level.part = level.square.Intersect(onMap);
    // Leaving swept false makes LoadLevelSquare succeed without taking a buffer.
    if (part.IsEmpty() || site.GetStationCount() == 0) return;
    level.swept = true;
    // A record holds its run count, at most (side + 1) / 2 run entries and at most a row of bytes.
    const size_t longest = 4 + 4 * (static_cast<size_t>(header.side + 1) / 2) + static_cast<size_t>(header.side);
    // These starting values make from exceed to until a row is accepted; if none is, the level
    // keeps its empty range.
    size_t from = level.size, to = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        const int32_t offset =
            LoadLEInt32(&level.head[kCoverageHeaderSize + 4 * static_cast<size_t>(y - level.square.top)]);
        // Offsets a decoding refuses (no record, inside the table, past the end) are never followed.
        if (offset < 0 || static_cast<size_t>(offset) < table || static_cast<size_t>(offset) >= level.size) continue;
        // Minimum and maximum are taken because nothing here requires records to follow row order.
        // With side 5, longest is 21, so offsets 900 and 700 in a file of 910 bytes give the range
        // 700 to 910.
        from = std::min(from, static_cast<size_t>(offset));
        to = std::max(to, std::min(level.size, static_cast<size_t>(offset) + longest));
    }
    if (from < to) {
        level.from = from;
        level.to = to;
    }
}

bool LoadLevelSquare(LevelSquare& level, std::unique_ptr<uint8_t[]> buffer) {
    if (!level.swept) return true;
    level.bytes = std::move(buffer);
    // The head starts at offset 0 and the records go to their own file offsets, so the table's
    // offsets index the buffer directly.
    std::copy(level.head.begin(), level.head.end(), level.bytes.get());
    if (level.from == level.to) return true;
    const Descriptor file{OpenRegularFile(ResolveExistingPath(level.path))};
    return file.fd >= 0 && ReadAt(file.fd, level.bytes.get() + level.from, level.to - level.from, level.from);
}
