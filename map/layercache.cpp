/*
 * Builds the picture of the map view in three stages, raster, results and vectors, and keeps each
 * as a bitmap file with a copy in memory. Rebuild starts at the stage a redraw level asks for,
 * takes the stage before it from the cache and draws the rest on top. Write records the identity
 * of the file it made, and a copy in memory counts while StillOnDisk finds that same file. The
 * files lie in a given directory or in a private one made at the first write, whose lock lets
 * RemoveStaleLayerCaches tell it from an abandoned one.
 */
#include "map/layercache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "map/viewmath.h"
#include "map/viewstate.h"
#include "platform/bytes.h"
#include "platform/textfile.h"
#include "services/dib.h"
#include "services/texts.h"

namespace {
// The rows start at 14 + 40 + 1024 = 1078 in an indexed file and at 54 in an RGB file, which has
// no colour table.
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kColorTable = 256 * 4;

// The two headers into the first offBits bytes of s, sized for the whole file; the caller adds the
// colour table and the rows. Memory that s already has is reused without clearing it.
void BmpHeaders(std::string& s, int width, int height, int bits, size_t offBits, size_t imageBytes) {
    s.resize(offBits + imageBytes);
    // The zeros also fill the header fields that are not set below, among them the compression
    // field that CheckHeaders wants to be 0. Behind the headers old bytes may remain, so a caller
    // has to write the padding of the rows too.
    std::fill(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(offBits), '\0');
    s[0] = 'B';
    s[1] = 'M';
    StoreLE32(AsBytes(&s[2]), static_cast<uint32_t>(offBits + imageBytes));
    StoreLE32(AsBytes(&s[10]), static_cast<uint32_t>(offBits));
    StoreLE32(AsBytes(&s[kFileHeader + 0]), kInfoHeader);
    StoreLE32(AsBytes(&s[kFileHeader + 4]), static_cast<uint32_t>(width));
    StoreLE32(AsBytes(&s[kFileHeader + 8]), static_cast<uint32_t>(height));
    StoreLE16(AsBytes(&s[kFileHeader + 12]), 1);
    StoreLE16(AsBytes(&s[kFileHeader + 14]), static_cast<uint16_t>(bits));
    StoreLE32(AsBytes(&s[kFileHeader + 20]), static_cast<uint32_t>(imageBytes));
    StoreLE32(AsBytes(&s[kFileHeader + 24]), 3780);  // 96 dots per inch
    StoreLE32(AsBytes(&s[kFileHeader + 28]), 3780);
    StoreLE32(AsBytes(&s[kFileHeader + 32]), bits == 8 ? 256 : 0);
}

// Checks the headers that the encoders write; returns the offset of the rows or 0.
size_t CheckHeaders(std::string_view b, Size expected, int bits, size_t rowBytes) {
    const size_t offBits = kFileHeader + kInfoHeader + (bits == 8 ? kColorTable : 0);
    if (expected.width < 1 || expected.height < 1 || b.size() < offBits) return 0;
    if (b[0] != 'B' || b[1] != 'M' || LoadLE32(AsBytes(&b[10])) != offBits ||
        LoadLE32(AsBytes(&b[kFileHeader])) != kInfoHeader)
        return 0;
    // The size must be the one the caller expects: a file of another view size is refused instead
    // of being scaled. A negative height, the mark of top-down rows, does not match either.
    if (static_cast<int32_t>(LoadLE32(AsBytes(&b[kFileHeader + 4]))) != expected.width ||
        static_cast<int32_t>(LoadLE32(AsBytes(&b[kFileHeader + 8]))) != expected.height)
        return 0;
    if (LoadLE16(AsBytes(&b[kFileHeader + 12])) != 1 ||
        LoadLE16(AsBytes(&b[kFileHeader + 14])) != static_cast<uint32_t>(bits) ||
        LoadLE32(AsBytes(&b[kFileHeader + 16])) != 0)
        return 0;
    // Division instead of a product cannot overflow. With rows of 12 bytes and a height of 10, 119
    // bytes hold 9 whole rows and are refused; bytes beyond the last row are ignored.
    if ((b.size() - offBits) / rowBytes < static_cast<size_t>(expected.height)) return 0;
    return offBits;
}

// Rows of a BMP file fill up to a multiple of four bytes: 5 pixels take 15 bytes and one of
// padding.
size_t RgbRowBytes(int width) { return AlignDibRow(static_cast<size_t>(width) * 3); }

constexpr const char* kPrivatePrefix = "zel2-map-";
// The lock of a private directory: a file holding the pid of the program that made the directory,
// locked by it for as long as its cache lives. The kernel drops the lock when the program ends,
// however it ends, so a lock that can be taken tells a directory that nobody uses any more.
constexpr const char* kLockFile = "lock";

// Returns the descriptor that holds the lock, or -1. The caller has to keep it open, as closing it
// gives up the lock. O_EXCL demands a new file, and O_CLOEXEC keeps a program started from this
// one from inheriting the lock.
int TakeDirectoryLock(const std::string& dir) {
    const std::string path = dir + "/" + kLockFile;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    char pid[32];
    const int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(::getpid()));
    if (n > 0 && ::write(fd, pid, static_cast<size_t>(n)) < 0) {
        // The pid is for a person reading the directory; the lock alone tells.
    }
    return fd;
}

// Whether name is one of the files a cache writes in its directory.
bool IsCacheFileName(const std::string& name) {
    if (name == kLockFile) return true;
    // A program killed inside LayerCache::Write can leave a ".part" file, so those names count as
    // the cache's own; otherwise one would make the directory foreign and keep it for good.
    for (const char* file : LayerCache::kFileNames)
        if (name == file || name == std::string(file) + ".part") return true;
    return false;
}

// Removes a private directory that no running program uses: its own files, then the directory.
// A directory that holds anything else is left as it is.
bool RemoveIfStale(const std::string& dir, int64_t now_s, int64_t locklessAge_s) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    // The names are collected first and nothing is deleted until the whole directory has been
    // seen, because one foreign entry spares all of it.
    std::vector<std::string> names;
    bool foreign = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (IsCacheFileName(name))
            names.push_back(name);
        else
            foreign = true;
    }
    ::closedir(d);
    if (foreign) return false;
    const std::string lock = dir + "/" + kLockFile;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // Held: a running program's cache.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!free) {
            ::close(fd);
            return false;
        }
        for (const std::string& name : names) ::unlink((dir + "/" + name).c_str());
        ::close(fd);
    } else {
        // No lock: left by a program killed while it made the directory, or by a version that kept
        // none. Such a directory goes when nothing changed in it for locklessAge_s.
        struct stat st;
        // errno still comes from the open above and is tested before stat can change it. A lock
        // file that exists but cannot be opened spares the directory. With an age of 3600, a
        // directory changed 1000 seconds ago stays.
        if (errno != ENOENT || ::stat(dir.c_str(), &st) != 0 || now_s - st.st_mtim.tv_sec < locklessAge_s) return false;
        for (const std::string& name : names) ::unlink((dir + "/" + name).c_str());
    }
    return ::rmdir(dir.c_str()) == 0;
}

bool WriteWhole(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may take part of the bytes or be broken off by a signal; both go on from done. A
        // result of 0 counts as failure, as the loop could otherwise run without end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void EncodeIndexedLayer(const MapDib& dib, const ColorRef* colors, std::string& s) {
    const size_t offBits = kFileHeader + kInfoHeader + kColorTable;
    const size_t image = dib.RowBytes() * static_cast<size_t>(dib.Height());
    BmpHeaders(s, dib.Width(), dib.Height(), 8, offBits, image);
    for (size_t i = 0; i < 256; ++i) {
        // An entry is blue, green, red and a fourth byte that BmpHeaders has left at 0. The
        // caller's colors must hold all 256 entries.
        const size_t at = kFileHeader + kInfoHeader + 4 * i;
        s[at] = static_cast<char>(BlueOf(colors[i]));
        s[at + 1] = static_cast<char>(GreenOf(colors[i]));
        s[at + 2] = static_cast<char>(RedOf(colors[i]));
    }
    // The picture's memory is copied in one piece, so its rows must lie bottom-up and padded as
    // the file has them; DecodeIndexedLayer copies it back the same way.
    std::memcpy(s.data() + offBits, dib.Bits(), image);
}

std::string EncodeIndexedLayer(const MapDib& dib, const ColorRef* colors) {
    std::string s;
    EncodeIndexedLayer(dib, colors, s);
    return s;
}

void EncodeRgbLayer(const RgbLayer& layer, std::string& s) {
    const size_t offBits = kFileHeader + kInfoHeader;
    const size_t rowBytes = RgbRowBytes(layer.width);
    const size_t image = rowBytes * static_cast<size_t>(layer.height);
    BmpHeaders(s, layer.width, layer.height, 24, offBits, image);
    uint8_t* out = reinterpret_cast<uint8_t*>(s.data()) + offBits;
    const size_t inRow = static_cast<size_t>(layer.width) * 3;
    for (int j = 0; j < layer.height; ++j) {
        // A layer keeps its top row first and the file its bottom row, so of three rows the last
        // goes to file row 0.
        const uint8_t* in = layer.rgb.data() + static_cast<size_t>(layer.height - 1 - j) * inRow;
        uint8_t* row = out + static_cast<size_t>(j) * rowBytes;
        for (size_t i = 0; i < inRow; i += 3) {
            row[i] = in[i + 2];
            row[i + 1] = in[i + 1];
            row[i + 2] = in[i];
        }
        // The buffer is reused without clearing, so the padding would otherwise carry bytes of an
        // earlier picture.
        for (size_t i = inRow; i < rowBytes; ++i) row[i] = 0;
    }
}

std::string EncodeRgbLayer(const RgbLayer& layer) {
    std::string s;
    EncodeRgbLayer(layer, s);
    return s;
}

bool DecodeIndexedLayer(std::string_view b, Size expected, IndexedLayer& out) {
    if (expected.width < 1 || expected.height < 1) return false;
    const size_t rowBytes = AlignDibRow(static_cast<size_t>(expected.width));
    const size_t offBits = CheckHeaders(b, expected, 8, rowBytes);
    if (!offBits) return false;
    try {
        // The old picture in out is replaced only after the headers have passed; a file that is
        // refused leaves out as it was.
        out.dib = std::make_unique<MapDib>(expected.width, expected.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < 256; ++i) {
        const size_t at = kFileHeader + kInfoHeader + 4 * i;
        out.colors[i] =
            Rgb(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at]));
    }
    std::memcpy(out.dib->Bits(), b.data() + offBits, rowBytes * static_cast<size_t>(expected.height));
    return true;
}

bool DecodeRgbLayer(std::string_view b, Size expected, RgbLayer& out) {
    if (expected.width < 1 || expected.height < 1) return false;
    const size_t rowBytes = RgbRowBytes(expected.width);
    const size_t offBits = CheckHeaders(b, expected, 24, rowBytes);
    if (!offBits) return false;
    // The size is set before the memory is there, so after a false result out is not to be used.
    // LoadVectors keeps vectorsValid_ false for that case.
    out.width = expected.width;
    out.height = expected.height;
    const size_t outRow = static_cast<size_t>(expected.width) * 3;
    try {
        out.rgb.assign(outRow * static_cast<size_t>(expected.height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int j = 0; j < expected.height; ++j) {
        const char* row = b.data() + offBits + static_cast<size_t>(expected.height - 1 - j) * rowBytes;
        uint8_t* o = out.rgb.data() + static_cast<size_t>(j) * outRow;
        for (size_t i = 0; i < outRow; i += 3) {
            o[i] = static_cast<uint8_t>(row[i + 2]);
            o[i + 1] = static_cast<uint8_t>(row[i + 1]);
            o[i + 2] = static_cast<uint8_t>(row[i]);
        }
    }
    return true;
}

void ExpandIndexedLayer(const IndexedLayer& layer, RgbLayer& out) {
    if (!layer.dib) {
        out = RgbLayer();
        return;
    }
    out.width = layer.dib->Width();
    out.height = layer.dib->Height();
    out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    // One lookup table of the three bytes per index.
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i) {
        lut[i][0] = static_cast<uint8_t>(RedOf(layer.colors[static_cast<size_t>(i)]));
        lut[i][1] = static_cast<uint8_t>(GreenOf(layer.colors[static_cast<size_t>(i)]));
        lut[i][2] = static_cast<uint8_t>(BlueOf(layer.colors[static_cast<size_t>(i)]));
    }
    uint8_t* o = out.rgb.data();
    for (int j = 0; j < out.height; ++j) {
        const uint8_t* row = layer.dib->Row(j);
        for (int i = 0; i < out.width; ++i) {
            const uint8_t* c = lut[row[i]];
            o[0] = c[0];
            o[1] = c[1];
            o[2] = c[2];
            o += 3;
        }
    }
}

// The layer's size rules the loops, so the target must have at least as many rows and pixels.
// Bytes of a pixel other than its three colours, such as an alpha byte, keep their value.
void CopyLayerToPixels(const RgbLayer& layer, const PixelRows& rows) {
    const size_t bytes = static_cast<size_t>(rows.pixelBytes);
    for (int j = 0; j < layer.height; ++j) {
        const uint8_t* in = layer.rgb.data() + static_cast<size_t>(j) * static_cast<size_t>(layer.width) * 3;
        uint8_t* px = rows.data + j * rows.stride;
        for (int i = 0; i < layer.width; ++i, in += 3, px += bytes) {
            px[rows.red] = in[0];
            px[rows.green] = in[1];
            px[rows.blue] = in[2];
        }
    }
}

void CopyPixelsToLayer(const PixelRows& rows, RgbLayer& layer) {
    const size_t bytes = static_cast<size_t>(rows.pixelBytes);
    for (int j = 0; j < layer.height; ++j) {
        uint8_t* out = layer.rgb.data() + static_cast<size_t>(j) * static_cast<size_t>(layer.width) * 3;
        const uint8_t* px = rows.data + j * rows.stride;
        for (int i = 0; i < layer.width; ++i, out += 3, px += bytes) {
            out[0] = px[rows.red];
            out[1] = px[rows.green];
            out[2] = px[rows.blue];
        }
    }
}

RgbLayer ExpandIndexedLayer(const IndexedLayer& layer) {
    RgbLayer out;
    ExpandIndexedLayer(layer, out);
    return out;
}

// ---------------------------------------------------------------------------------------------
UnderlayPlan PlanUnderlay(Size area, int zoom, Point origin, Size client) {
    // Returned as it stands when nothing of the area is in the window; empty turns false further
    // down, once a visible part is known.
    UnderlayPlan plan;
    if (area.width < 1 || area.height < 1 || client.width < 1 || client.height < 1) return plan;
    // The area's edges in client pixels.
    auto toClient = [zoom](long long mapOffset) -> long long {
        if (zoom > 0) return mapOffset * (zoom + 1LL);
        if (zoom < 0) {
            // Pixel v shows map point v * (1 - z): the first pixel at or after the offset.
            long long s = 1LL - zoom;
            // Both branches round up. At zoom -2 the offset 7 gives pixel 3, which shows point 9,
            // as pixel 2 still shows point 6; the offset -7 gives -2.
            return mapOffset >= 0 ? (mapOffset + s - 1) / s : -((-mapOffset) / s);
        }
        return mapOffset;
    };
    // The origin is the map point in the window's upper left corner, so the area's own edges lie
    // at minus origin and at its size minus origin.
    long long left = toClient(-static_cast<long long>(origin.x)), top = toClient(-static_cast<long long>(origin.y));
    long long right = toClient(static_cast<long long>(area.width) - origin.x);
    long long bottom = toClient(static_cast<long long>(area.height) - origin.y);
    left = std::max(0LL, left);
    top = std::max(0LL, top);
    right = std::min<long long>(client.width, right);
    bottom = std::min<long long>(client.height, bottom);
    if (right <= left || bottom <= top) return plan;
    plan.empty = false;
    plan.zoom = zoom;
    plan.origin = origin;
    plan.dest = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    // The map points under the pixels: the last pixel's point included, the span of the
    // rectangle's far edges at a shrinking zoom too.
    const Point a = ClientToMapPoint({plan.dest.left, plan.dest.top}, zoom, origin);
    const Point last = ClientToMapPoint({plan.dest.right - 1, plan.dest.bottom - 1}, zoom, origin);
    const Point edge = ClientToMapPoint({plan.dest.right, plan.dest.bottom}, zoom, origin);
    // Both bounds are needed. With the origin at 0, zoom -2 and a right edge of 3, the last pixel
    // shows point 6 and the edge gives 9; at zoom 2 with a right edge of 4, pixel 3 shows point 1,
    // so the bound must be 2, while the edge gives 1.
    plan.source = Rect{a.x, a.y, std::max(last.x + 1, edge.x), std::max(last.y + 1, edge.y)}.Intersect(
        {0, 0, area.width, area.height});
    return plan;
}

void ApplyUnderlay(IndexedLayer& layer, const DibImage& underlay, const UnderlayPlan& plan, int firstFree) {
    if (!layer.dib || plan.empty || underlay.Empty()) return;
    // A colour cube in the unused entries, as many levels per channel as fit (at most 6).
    firstFree = std::clamp(firstFree, 0, 256);
    // With firstFree at 40 the 216 free entries hold 6 levels; at 41 they hold 5, which use 125 of
    // the 215.
    int levels = 0;
    while (levels < 6 && (levels + 1) * (levels + 1) * (levels + 1) <= 256 - firstFree) ++levels;
    // With one level the steps would divide by zero. Fewer than 8 free entries therefore add no
    // colours, and the underlay makes do with the entries that are there.
    if (levels >= 2) {
        int index = firstFree;
        for (int r = 0; r < levels; ++r)
            for (int g = 0; g < levels; ++g)
                for (int b = 0; b < levels; ++b)
                    layer.colors[static_cast<size_t>(index++)] =
                        Rgb(255 * r / (levels - 1), 255 * g / (levels - 1), 255 * b / (levels - 1));
    }
    // Nearest entries, looked up once per 15-bit colour.
    std::vector<int16_t> nearest(32768, -1);
    auto indexOf = [&](ColorRef c) -> uint8_t {
        // The five high bits of each channel make the key, so colours that share it get the entry
        // found for the first of them. The search runs after the cube is in place, as it has to
        // see those colours.
        const unsigned key = ((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3);
        if (nearest[key] < 0) {
            long best = LONG_MAX;
            int bestIndex = 0;
            const int r = static_cast<int>(RedOf(c)), g = static_cast<int>(GreenOf(c)), b = static_cast<int>(BlueOf(c));
            for (int i = 0; i < 256; ++i) {
                const ColorRef e = layer.colors[static_cast<size_t>(i)];
                const long dr = r - static_cast<int>(RedOf(e)), dg = g - static_cast<int>(GreenOf(e)),
                           db = b - static_cast<int>(BlueOf(e));
                const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < best) {
                    best = d;
                    bestIndex = i;
                }
            }
            nearest[key] = static_cast<int16_t>(bestIndex);
        }
        return static_cast<uint8_t>(nearest[key]);
    };
    for (int y = plan.dest.top; y < plan.dest.bottom; ++y) {
        uint8_t* row = layer.dib->Row(y);
        for (int x = plan.dest.left; x < plan.dest.right; ++x) {
            const Point m = ClientToMapPoint({x, y}, plan.zoom, plan.origin);
            if (m.x < plan.source.left || m.y < plan.source.top || m.x >= plan.source.right ||
                m.y >= plan.source.bottom)
                continue;
            row[x] = indexOf(underlay.PixelColor(m.x, m.y));
        }
    }
}

// ---------------------------------------------------------------------------------------------
const char* const LayerCache::kFileNames[3] = {"~tmpmap.bmp", "~tmppred.bmp", "~tmpvect.bmp"};

LayerCache::LayerCache(std::string directory) : dir_(std::move(directory)) {}

// The order matters: the files go first because rmdir takes only an empty directory, and the lock
// is held until its name is gone. A directory given to the constructor is left in place.
LayerCache::~LayerCache() {
    DeleteFiles();
    if (ownDir_ && !dir_.empty()) {
        if (lockFd_ >= 0) {
            ::unlink((dir_ + "/" + kLockFile).c_str());
            ::close(lockFd_);
        }
        ::rmdir(dir_.c_str());
    }
}

bool LayerCache::EnsureDirectory() {
    if (!dir_.empty()) return true;
    std::string tmpl = PrivateLayerCacheBase() + "/" + kPrivatePrefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) return false;
    dir_ = tmpl;
    ownDir_ = true;
    // Without its lock the directory still serves; a later start removes it once it is old.
    lockFd_ = TakeDirectoryLock(dir_);
    return true;
}

std::string PrivateLayerCacheBase() {
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* v = std::getenv(var);
        struct stat st;
        // A variable counts when it names an absolute path to a directory this user may write in;
        // /tmp is not tested, and a failure there shows in mkdtemp.
        if (v && *v == '/' && ::stat(v, &st) == 0 && S_ISDIR(st.st_mode) && ::access(v, W_OK | X_OK) == 0) return v;
    }
    return "/tmp";
}

int RemoveStaleLayerCaches(const std::string& base, int64_t now_s, int64_t locklessAge_s) {
    const std::string dir = base.empty() ? PrivateLayerCacheBase() : base;
    if (now_s == 0) now_s = static_cast<int64_t>(std::time(nullptr));
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(kPrivatePrefix, 0) == 0) candidates.push_back(dir + "/" + name);
    }
    ::closedir(d);
    int removed = 0;
    const uid_t me = ::getuid();
    for (const std::string& path : candidates) {
        // Only real directories of this user: a link or another user's directory is not ours.
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
        if (RemoveIfStale(path, now_s, locklessAge_s)) ++removed;
    }
    return removed;
}

std::string LayerCache::FilePath(int file) const {
    return dir_.empty() ? std::string() : dir_ + "/" + kFileNames[file];
}

bool LayerCache::Write(int file, const std::string& bytes) {
    Slot& slot = slots_[static_cast<size_t>(file)];
    // Cleared first, so that every way out with false leaves the slot invalid and StillOnDisk
    // turns down the copy in memory.
    slot.valid = false;
    if (!EnsureDirectory()) return false;
    const std::string path = FilePath(file);
    // The bytes go to a second name and rename puts them in place in one step, so the final name
    // does not show a half-written picture.
    const std::string part = path + ".part";
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteWhole(fd, bytes);
    // close can report a late write error, so its result counts too.
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(part.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(part.c_str());
        // The previous picture no longer belongs to this view.
        ::unlink(path.c_str());
        return false;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // Device, inode, size and time together identify the file written here. One that was replaced
    // or changed later differs in them, and StillOnDisk then sends the loaders to the file instead
    // of the copy in memory.
    slot = {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
    return true;
}

bool LayerCache::StillOnDisk(int file) const {
    const Slot& slot = slots_[static_cast<size_t>(file)];
    if (!slot.valid) return false;
    struct stat st;
    if (::stat(FilePath(file).c_str(), &st) != 0) return false;
    return static_cast<uint64_t>(st.st_dev) == slot.device && static_cast<uint64_t>(st.st_ino) == slot.inode &&
           static_cast<int64_t>(st.st_size) == slot.size &&
           static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec == slot.mtime;
}

namespace {
// A copy of a layer in memory that to's own picture of the same size is reused for.
void CopyLayer(IndexedLayer& to, const IndexedLayer& from) {
    if (to.dib && to.dib->Width() == from.dib->Width() && to.dib->Height() == from.dib->Height())
        std::memcpy(to.dib->Bits(), from.dib->Bits(), from.dib->RowBytes() * static_cast<size_t>(from.dib->Height()));
    else
        to.dib = std::make_unique<MapDib>(*from.dib);
    to.colors = from.colors;
}
}  // namespace

bool LayerCache::LoadIndexed(int file, Size client, IndexedLayer& out) {
    IndexedLayer& kept = file == kRasterFile ? raster_ : results_;
    if (kept.dib && kept.dib->Width() == client.width && kept.dib->Height() == client.height && StillOnDisk(file)) {
        CopyLayer(out, kept);
        return true;
    }
    // A copy that no longer fits is dropped. The decoded file goes to out alone; the copy comes
    // back when Rebuild next draws that stage.
    kept.dib.reset();
    std::string bytes;
    if (dir_.empty() || ReadFileBytes(FilePath(file), bytes, 1u << 30) != TextReadStatus::Ok) return false;
    return DecodeIndexedLayer(bytes, client, out);
}

bool LayerCache::LoadVectors(Size client) {
    // vectors_ is already what the caller wants here, so generation_ stays; it grows below, where
    // the content is replaced.
    if (vectorsValid_ && vectors_.width == client.width && vectors_.height == client.height &&
        StillOnDisk(kVectorsFile))
        return true;
    vectorsValid_ = false;
    std::string bytes;
    if (dir_.empty() || ReadFileBytes(FilePath(kVectorsFile), bytes, 1u << 30) != TextReadStatus::Ok) return false;
    if (!DecodeRgbLayer(bytes, client, vectors_)) return false;
    vectorsValid_ = true;
    ++generation_;
    return true;
}

LayerCache::Outcome LayerCache::Rebuild(int level, Size client, LayerDrawers& drawers) {
    Outcome outcome;
    if (client.width < 1 || client.height < 1) return outcome;
    // A stage runs when the level's rank is not above its own, so a low rank redraws everything
    // from there on. loaded tells whether this call has already made the picture the next stage
    // needs.
    const int rank = RedrawRank(level);
    IndexedLayer& work = work_;
    bool loaded = false;
    auto fail = [&](const char* message) {
        outcome.layer = nullptr;
        outcome.failure = message;
        return outcome;
    };
    if (rank <= RedrawRank(kRedrawPalette)) drawers.BuildPalette();
    if (rank <= RedrawRank(kRedrawRaster)) {
        work.dib = drawers.RenderRaster(client, std::move(work.dib));
        if (!work.dib) return fail(nullptr);  // the renderer has said why
        std::copy_n(drawers.PaletteColors(), 256, work.colors.begin());
        EncodeIndexedLayer(*work.dib, work.colors.data(), encoded_);
        if (!Write(kRasterFile, encoded_)) return fail(N_("ERROR: Can't create tmp file..."));
        // The file is written before this and again after it, as the underlay may change both
        // pixels and colours.
        if (drawers.ApplyUnderlay(work)) {
            EncodeIndexedLayer(*work.dib, work.colors.data(), encoded_);
            if (!Write(kRasterFile, encoded_)) return fail(N_("ERROR: Can't save background layer..."));
        }
        // Taken before the next stage, which draws into work itself and would otherwise leave its
        // marks in the raster.
        CopyLayer(raster_, work);
        loaded = true;
    }
    if (rank <= RedrawRank(kRedrawResults)) {
        if (!loaded && !LoadIndexed(kRasterFile, client, work)) return fail(N_("ERROR: Can't create Coverage DIB"));
        const Rect clientRect{0, 0, client.width, client.height};
        drawers.DrawCoverages(*work.dib, clientRect);
        drawers.DrawRegionResults(*work.dib);
        EncodeIndexedLayer(*work.dib, work.colors.data(), encoded_);
        if (!Write(kResultsFile, encoded_)) return fail(N_("ERROR: Can't save coverage layer..."));
        CopyLayer(results_, work);
        loaded = true;
    }
    if (rank <= RedrawRank(kRedrawVectors)) {
        if (!loaded && !LoadIndexed(kResultsFile, client, work)) return fail(N_("ERROR: Can't create Vector DIB"));
        // The picture before this one lends its memory.
        RgbLayer out = std::move(spare_);
        // From here until the new picture is stored, vectors_ is out of date. A failure leaves the
        // flag false, so that the next call cannot take the old picture for a current one.
        vectorsValid_ = false;
        ++generation_;
        if (!drawers.DrawVectors(work, out) || out.width != client.width || out.height != client.height)
            return fail(N_("ERROR: Can't create vector layer..."));
        EncodeRgbLayer(out, encoded_);
        if (!Write(kVectorsFile, encoded_)) return fail(N_("ERROR: Can't save vector layer..."));
        spare_ = std::move(vectors_);
        vectors_ = std::move(out);
        vectorsValid_ = true;
        loaded = true;
    }
    if (!loaded && !LoadVectors(client)) return fail(N_("ERROR: Can't create Object DIB"));
    // The pointer goes to the cache's own member: its content changes with the next drawing, and
    // it ends with the cache.
    outcome.layer = &vectors_;
    return outcome;
}

// Forgets all pictures but keeps the directory and its lock, so the cache can be used again.
void LayerCache::DeleteFiles() {
    for (int i = 0; i < 3; ++i) {
        slots_[static_cast<size_t>(i)].valid = false;
        if (!dir_.empty()) {
            ::unlink(FilePath(i).c_str());
            ::unlink((FilePath(i) + ".part").c_str());
        }
    }
    work_ = IndexedLayer();
    raster_ = IndexedLayer();
    results_ = IndexedLayer();
    vectors_ = RgbLayer();
    spare_ = RgbLayer();
    encoded_ = std::string();
    vectorsValid_ = false;
    ++generation_;
}
