/*
 * Works out how far the whole map area must shrink to sit on a screen, and fetches that picture
 * from disk or draws it anew. The picture size goes into a record, which decides whether a stored
 * picture still fits the open area. ObtainNavigatorPicture tries the bases for a match, else
 * renders, converts, writes and reads back. Frame and point conversions need the zoom index the
 * picture was sized with.
 */
#include "map/navcache.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "map/coords.h"
#include "map/maparea.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/texts.h"

namespace {
int ClampBlockPixels(int v) {
    if (v < 5) return 0;
    if (v < 10) return 10;
    return std::min(v, 150);
}

void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string WithExtension(const std::string& base, const char* ext) { return base + ext; }
}  // namespace

// Example: screen 1920x1080, area 10000x8000, block 1000x1000 give 10 columns and 8 rows, so a =
// 480 / 10 = 48 and b = 270 / 8 = 33. Zoom is -(1000 / 33) = -30, a block takes 1000 / 31 = 32
// pixels and the picture is 320x256.
NavigatorSize NavigatorSizing(Size screen, Size area, Size block) {
    NavigatorSize s;
    if (block.width < 1 || block.height < 1 || area.width < 1 || area.height < 1) {
        s.tooLarge = true;
        return s;
    }
    const int columns = std::max(1, area.width / block.width);
    const int rows = std::max(1, area.height / std::max(1, block.height - 1));
    s.a = ClampBlockPixels((screen.width / 4) / columns);
    s.b = ClampBlockPixels((screen.height / 4) / rows);
    if (s.a == 0 || s.b == 0) {
        s.tooLarge = true;
        return s;
    }
    // At the upper clamp the block's longer side sets the zoom, at the lower clamp the shorter
    // one. A side smaller than its pixel count divides to 0, which starts the loop unreduced.
    if (s.a == 150 || s.b == 150)
        s.zoom = block.width > block.height ? -(block.width / s.a) : -(block.height / s.b);
    else if (s.a == 10 || s.b == 10)
        s.zoom = block.width < block.height ? -(block.width / s.a) : -(block.height / s.b);
    else
        s.zoom = -(block.height / s.b);
    // An elongated area fits one axis only: shrink further until the picture takes at most half
    // the screen each way.
    for (;;) {
        // The divisor grows by one each pass, so the loop ends with a picture that fits or a block
        // side of 0 pixels.
        s.blockPixels = {block.width / (1 - s.zoom), block.height / (1 - s.zoom)};
        if (s.blockPixels.width < 1 || s.blockPixels.height < 1) {
            s.tooLarge = true;
            return s;
        }
        // Multiplying first keeps part blocks; 64 bits hold products beyond the int range.
        s.picture = {static_cast<int>(int64_t(area.width) * s.blockPixels.width / block.width),
                     static_cast<int>(int64_t(area.height) * s.blockPixels.height / block.height)};
        if (s.picture.width <= screen.width / 2 && s.picture.height <= screen.height / 2) return s;
        --s.zoom;
    }
}

// The field order is the file format, so changing it makes stored records stop matching. Doubles
// go in bit by bit: 0.0 and -0.0 differ.
std::string EncodeNavigatorRecord(const NavigatorRecord& r) {
    std::string out;
    out.reserve(kNavigatorRecordSize);
    PutLe(out, std::bit_cast<uint64_t>(r.longitude), 8);
    PutLe(out, std::bit_cast<uint64_t>(r.latitude), 8);
    for (int32_t v : {r.areaWidth, r.areaHeight, r.pictureWidth, r.pictureHeight})
        PutLe(out, static_cast<uint32_t>(v), 4);
    return out;
}

NavigatorRecord CurrentNavigatorRecord(Size picture) {
    const GeoPoint corner = MapPointToGeo({0, 0});
    return {corner.x, corner.y, gAreaWidth, gAreaHeight, picture.width, picture.height};
}

// A positive zoom counts as 0, so the divisor is at least 1. Width and height are divided apart
// from the origin, which keeps the frame's size steady while the view scrolls.
Rect NavigatorViewFrame(const Rect& span, int zoom) {
    const int d = 1 - std::min(zoom, 0);
    const int left = span.left / d, top = span.top / d;
    return {left, top, left + span.Width() / d, top + span.Height() / d};
}

// The right column and bottom row lie on the frame's right and bottom values themselves. An empty
// frame gives no dots.
std::vector<Point> NavigatorFrameDots(const Rect& f) {
    std::vector<Point> dots;
    for (int x = f.left; x < f.right; x += 2) {
        dots.push_back({x, f.top});
        dots.push_back({x, f.bottom});
    }
    for (int y = f.top; y < f.bottom; y += 2) {
        dots.push_back({f.left, y});
        dots.push_back({f.right, y});
    }
    return dots;
}

// Gives the upper left map point of the square a pixel covers: at zoom -30, pixel 100 gives 3100
// and stands for 3100 to 3130.
Point NavigatorMapPoint(Point p, int zoom) {
    const int d = 1 - std::min(zoom, 0);
    return {p.x * d, p.y * d};
}

// A relative path in either variable is passed over as if unset, so the result never depends on
// the working directory.
std::string NavigatorFallbackDir(const std::string& mapDir) {
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        cache = std::string(home) + "/.cache";
    } else {
        return std::string();
    }
    // FNV-1a over the path: one directory per map directory, stable between runs.
    uint64_t hash = 14695981039346656037ull;
    // Bytes are taken unsigned; a negative char would be sign-extended and change the hash for
    // non-ASCII paths.
    for (unsigned char c : mapDir) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return cache + StrPrintf("/zel2_64/navigator/%016llx", static_cast<unsigned long long>(hash));
}

DibImage NavigatorDib(const MapDib& picture, const ColorRef* colors) {
    if (picture.Width() < 1 || picture.Height() < 1) return DibImage();
    DibImage dib = DibImage::Create(picture.Width(), picture.Height(), 8);
    for (int i = 0; i < 256; ++i) dib.SetPaletteEntry(i, colors[i]);
    for (int y = 0; y < picture.Height(); ++y)
        std::copy_n(picture.Row(y), static_cast<size_t>(picture.Width()), dib.Row(y));
    return dib;
}

NavigatorWrite WriteNavigatorCache(const std::string& base, const DibImage& picture, const NavigatorRecord& record) {
    // Checked before the disk is touched, so a picture that does not fit its record leaves the old
    // pair in place.
    if (picture.Empty() || picture.Width() != record.pictureWidth || picture.Height() != record.pictureHeight)
        return NavigatorWrite::BadDib;
    const std::string nfo = WithExtension(base, ".nfo");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ec);
    // No record may outlive its picture: a crash after the new picture leaves no match.
    std::filesystem::remove(nfo, ec);
    // Removing a file that does not exist is no error. An error here means the old record may
    // remain, so its picture must not be replaced.
    if (ec) return NavigatorWrite::WriteError;
    try {
        WriteBmpFile(WithExtension(base, ".dib"), picture);
        SafeWriteFile(nfo, EncodeNavigatorRecord(record));
    } catch (const ZelError&) {
        return NavigatorWrite::WriteError;
    }
    return NavigatorWrite::Written;
}

// The small record is compared before the bitmap is read, so a stale cache costs little. The
// caller's picture changes only on success.
bool LoadNavigatorCache(const std::string& base, const NavigatorRecord& record, DibImage& picture) {
    std::string bytes;
    // The record is read as the first 32 bytes of the file; a file of kilobytes is no record.
    if (ReadFileBytes(WithExtension(base, ".nfo"), bytes, 4096) != TextReadStatus::Ok) return false;
    if (bytes.size() < kNavigatorRecordSize ||
        bytes.compare(0, kNavigatorRecordSize, EncodeNavigatorRecord(record)) != 0)
        return false;
    try {
        DibImage loaded = ReadBmpFile(WithExtension(base, ".dib"));
        if (loaded.Width() != record.pictureWidth || loaded.Height() != record.pictureHeight) return false;
        picture = std::move(loaded);
    } catch (const ZelError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The order of bases is the order of preference, for loading as well as for writing.
NavigatorPicture ObtainNavigatorPicture(const std::vector<std::string>& bases, const NavigatorRecord& record,
                                        const std::function<std::unique_ptr<MapDib>()>& render,
                                        const ColorRef* colors) {
    NavigatorPicture out;
    for (const std::string& base : bases)
        if (!base.empty() && LoadNavigatorCache(base, record, out.picture)) {
            out.cacheBase = base;
            return out;
        }
    std::unique_ptr<MapDib> drawn = render ? render() : nullptr;
    // Set even when the renderer returned nothing: it says that no cache matched, not that a
    // picture exists.
    out.rendered = true;
    if (!drawn) {
        // The renderer has said why; nothing is written.
        out.warnings.push_back(N_("ERROR: Can't load newly created DIB"));
        return out;
    }
    DibImage made = NavigatorDib(*drawn, colors);
    // Frees the raster before the read-back, which holds a further copy of the picture.
    drawn.reset();
    bool written = false, badDib = false;
    for (const std::string& base : bases) {
        if (base.empty()) continue;
        const NavigatorWrite w = WriteNavigatorCache(base, made, record);
        // The verdict depends on picture and record, not on the base, so other bases would refuse
        // it too.
        if (w == NavigatorWrite::BadDib) {
            badDib = true;
            break;
        }
        // A written pair counts only once it loads again; otherwise the next base is tried.
        if (w == NavigatorWrite::Written && LoadNavigatorCache(base, record, out.picture)) {
            out.cacheBase = base;
            written = true;
            break;
        }
    }
    if (!written) {
        out.warnings.push_back(badDib ? N_("ERROR: Bad DIB!") : N_("Write Error"));
        out.warnings.push_back(N_("ERROR: Can't load newly created DIB"));
        // No cache could be made; the picture is shown all the same.
        if (!badDib) out.picture = std::move(made);
    }
    return out;
}
