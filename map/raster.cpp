#include "map/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map/palette.h"
#include "platform/bytes.h"

int gElevationMin = 0;
int gElevationStep = 100;
int gElevationMax = 2000;

namespace {
// Larger pictures are refused as out of memory instead of being attempted.
constexpr long long kMaxRasterCells = 1LL << 28;

long long ZoomScale(int zoom) { return zoom > 0 ? zoom + 1LL : (zoom < 0 ? 1LL - zoom : 1LL); }

// The cells of one mapped block file; cells beyond the end of a short file read as 0.
struct BlockCells {
    const uint8_t* data;
    size_t size;
    long long bh;

    // Whether columns 0 .. columnEnd - 1 are complete in the file.
    bool Complete(long long columnEnd) const { return static_cast<unsigned long long>(2 * columnEnd * bh) <= size; }
    uint16_t Fast(long long column, long long row) const { return LoadLE16(data + 2 * (column * bh + bh - 1 - row)); }
    uint16_t Safe(long long column, long long row) const {
        size_t offset = static_cast<size_t>(2 * (column * bh + bh - 1 - row));
        if (offset + 1 < size) return LoadLE16(data + offset);
        return offset < size ? data[offset] : 0;
    }
    uint16_t At(long long column, long long row, bool complete) const {
        return complete ? Fast(column, row) : Safe(column, row);
    }
};

// Cells ox .. ox + w - 1 of rows oy .. oy + h - 1 of a block file whose columns are complete
// (each column bh cells from the bottom row up) into rows `stride` cells apart from out: a
// transposition, done eight columns by eight rows at a time where the processor has the vector
// registers for it.
void CopyCells(const uint8_t* data, long long bh, int ox, int oy, int w, int h, uint16_t* out, size_t stride) {
    auto cell = [&](int i, int k) { return LoadLE16(data + 2 * ((ox + i) * bh + bh - 1 - (oy + k))); };
    int k0 = 0;
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; k0 + 8 <= h; k0 += 8) {
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            // Column q's eight cells from row oy + k0 + 7 up to row oy + k0.
            __m128i c[8];
            for (int q = 0; q < 8; ++q)
                c[q] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(data + 2 * ((ox + i + q) * bh + bh - 1 - (oy + k0 + 7))));
            const __m128i a0 = _mm_unpacklo_epi16(c[0], c[1]), a1 = _mm_unpackhi_epi16(c[0], c[1]);
            const __m128i a2 = _mm_unpacklo_epi16(c[2], c[3]), a3 = _mm_unpackhi_epi16(c[2], c[3]);
            const __m128i a4 = _mm_unpacklo_epi16(c[4], c[5]), a5 = _mm_unpackhi_epi16(c[4], c[5]);
            const __m128i a6 = _mm_unpacklo_epi16(c[6], c[7]), a7 = _mm_unpackhi_epi16(c[6], c[7]);
            const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
            const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
            const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
            const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
            // Row e of the result holds the eight columns' cells of row oy + k0 + 7 - e.
            const __m128i rows[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4), _mm_unpacklo_epi64(b1, b5),
                                     _mm_unpackhi_epi64(b1, b5), _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                                     _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
            for (int e = 0; e < 8; ++e)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(k0 + 7 - e) * stride + i),
                                 rows[e]);
        }
        for (; i < w; ++i)
            for (int k = k0; k < k0 + 8; ++k) out[static_cast<size_t>(k) * stride + i] = cell(i, k);
    }
#endif
    for (int k = k0; k < h; ++k) {
        uint16_t* o = out + static_cast<size_t>(k) * stride;
        for (int i = 0; i < w; ++i) o[i] = cell(i, k);
    }
}

// The cell of map point (x, y) where a block covers it, read as the cell reader reads it (0 in a
// file that cannot be read or beyond the end of a short one); false outside the area and in holes.
// Reads the block file straight, without the area view's cursor.
bool CellOfMapPoint(long long x, long long y, uint16_t& cell) {
    if (x < 0 || y < 0 || x >= gAreaWidth || y >= gAreaHeight) return false;
    const long long bx = x / gBlockWidth, by = y / gBlockHeight;
    const int32_t i = gBlockIndex[static_cast<size_t>(by * gBlocksX + bx)];
    if (i < 0) return false;
    const AreaBlock& block = gAreaBlocks[static_cast<size_t>(i)];
    const BlockCells cells{block.file.Data(), block.file.Size(), gBlockHeight};
    cell = block.file.IsOpen() ? cells.Safe(x - bx * gBlockWidth, y - by * gBlockHeight) : 0;
    return true;
}

// Linear steps between map points of an enlarged piece: the height j of s pixels after a map
// point of height a, with the slope d (next height - a) over s pixels, is a + d * j / s truncated
// towards zero, kept within 0 .. mask (a falling slope never wraps to a peak).
class Steps {
public:
    explicit Steps(long long s)
        : s_(static_cast<int>(s)), inverse_(1.0 / static_cast<double>(s)), epsilon_(0.5 / static_cast<double>(s)) {}
    int Height(int a, int d, int j, int mask) const {
        long long numerator = static_cast<long long>(a) * s_ + static_cast<long long>(d) * j;
        if (numerator <= 0) return 0;
        // The quotient of two integers lies at least 1/s from the next integer, so the rounded
        // product plus half of that truncates exactly (and faster than a division).
        int h = static_cast<int>(static_cast<double>(numerator) * inverse_ + epsilon_);
        return h > mask ? mask : h;
    }

private:
    int s_;
    double inverse_;
    double epsilon_;
};

// Brightness of the relief for v = o² / (dx² + dy² + 1): about the square root of v, from three
// tables with steps of 2 up to 225, of 30 up to 6616 and of 162 beyond.
constexpr int kBrightnessSize = 6617 + 162 * 364 + 1;
const std::array<uint8_t, kBrightnessSize>& BrightnessTable() {
    static const std::array<uint8_t, kBrightnessSize> table = [] {
        std::array<uint8_t, kBrightnessSize> t{};
        for (int v = 0; v < kBrightnessSize; ++v) {
            int b;
            if (v <= 225) {
                int k = v / 2;
                b = k == 0 ? 0 : static_cast<int>(std::floor(std::sqrt(2.0 * k - 1)));
            } else if (v <= 6616) {
                b = static_cast<int>(std::floor(std::sqrt(226.0 + 30.0 * ((v - 226) / 30))));
            } else {
                b = std::min(255, static_cast<int>(std::floor(std::sqrt(6617.0 + 162.0 * ((v - 6617) / 162)))));
            }
            t[static_cast<size_t>(v)] = static_cast<uint8_t>(b);
        }
        return t;
    }();
    return table;
}

inline int Brightness(const LightVector& l, int dx, int dy) {
    long long o = -static_cast<long long>(l.z) - static_cast<long long>(l.y) * dy - static_cast<long long>(l.x) * dx;
    if (o <= 0) return 0;
    long long num = o * o;
    long long den = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy + 1;
    long long v = static_cast<long long>(static_cast<double>(num) / static_cast<double>(den));
    while (v > 0 && v * den > num) --v;
    while ((v + 1) * den <= num) ++v;
    return BrightnessTable()[static_cast<size_t>(std::min<long long>(v, kBrightnessSize - 1))];
}

// Land-type code of each code as drawn: types whose visible flag is off draw as type 0.
std::array<int, kMaxLandTypes> DrawnCodes() {
    std::array<int, kMaxLandTypes> codes{};
    for (int c = 0; c < kMaxLandTypes; ++c)
        codes[static_cast<size_t>(c)] = gLandTypes[static_cast<size_t>(c)].visible ? c : 0;
    return codes;
}

// The shade tables of gMapPalette for every cell code as drawn.
std::array<const uint8_t*, kMaxLandTypes> DrawnShades() {
    std::array<int, kMaxLandTypes> codes = DrawnCodes();
    std::array<const uint8_t*, kMaxLandTypes> shades{};
    for (int c = 0; c < kMaxLandTypes; ++c)
        shades[static_cast<size_t>(c)] = gMapPalette->ShadeIndexes(codes[static_cast<size_t>(c)]);
    return shades;
}

// An image of the size, reusing the old one when it fits.
std::unique_ptr<MapDib> NewImage(std::unique_ptr<MapDib> old, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::unique_ptr<MapDib> dib;
    if (old && old->Width() == width && old->Height() == height) {
        dib = std::move(old);
    } else {
        old.reset();
        dib = std::make_unique<MapDib>(width, height);
    }
    dib->paletteVersion = gMapPalette->Version();
    return dib;
}

unsigned CellCode(uint16_t cell) { return static_cast<unsigned>(cell & gLandTypeMask) >> gHeightBits; }
}  // namespace

// ---------------------------------------------------------------------------------------------
size_t AlignDibRow(size_t bytes) { return (bytes + 3) & ~static_cast<size_t>(3); }

MapDib::MapDib(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    if (static_cast<long long>(width_) * height_ > kMaxRasterCells) throw std::bad_alloc();
    rowBytes_ = AlignDibRow(static_cast<size_t>(width_));
    bits_.assign(rowBytes_ * static_cast<size_t>(height_), 0);
}

void DrawMapDib(Canvas& canvas, const MapDib& dib, const Rect& dest, const ColorRef* palette) {
    int w = dib.Width(), h = dib.Height();
    if (w <= 0 || h <= 0 || dest.IsEmpty()) return;
    // The canvas takes rows top-down.
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        std::memcpy(rows.data() + static_cast<size_t>(j) * static_cast<size_t>(w), dib.Row(j), static_cast<size_t>(w));
    canvas.IndexedImage(dest, rows.data(), w, h, static_cast<size_t>(w), palette);
}

// ---------------------------------------------------------------------------------------------
region::region(int x0, int y0, int width, int height, int zoom) : zoom_(zoom) {
    long long w = std::max(width, 0), h = std::max(height, 0);
    if (zoom > 0) {
        w += ZoomScale(zoom);
        h += ZoomScale(zoom);
    }
    if (w * h > kMaxRasterCells) throw std::bad_alloc();
    cells_.Assign(static_cast<int32_t>(w), static_cast<int32_t>(h), 0);
    Fill(x0, y0, cells_.Columns(), cells_.Rows(), 0, 0);
}

void region::ClearRect(int dx, int dy, int w, int h) {
    for (int k = 0; k < h; ++k) std::fill_n(cells_.Row(dy + k, dx), w, uint16_t{0});
}

void region::Fill(int x, int y, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    if (x < 0) {
        int n = static_cast<int>(std::min<long long>(-static_cast<long long>(x), w));
        ClearRect(dx, dy, n, h);
        if (n >= w) return;
        w -= n;
        dx += n;
        x = 0;
    }
    if (y < 0) {
        int n = static_cast<int>(std::min<long long>(-static_cast<long long>(y), h));
        ClearRect(dx, dy, w, n);
        if (n >= h) return;
        h -= n;
        dy += n;
        y = 0;
    }
    if (!IsMapAreaOpen()) {
        ClearRect(dx, dy, w, h);
        return;
    }
    const long long s = ZoomScale(zoom_);
    const long long bw = gBlockWidth, bh = gBlockHeight;
    // The zoomed pixels of a block column (row) b: [b * bw * s, (b + 1) * bw * s) when enlarged;
    // when shrunk, the pixels v whose map point v * s lies in the block.
    auto blockOf = [&](long long pixel, long long blockSize, long long& block, long long& end) {
        if (zoom_ >= 0) {
            block = pixel / (blockSize * s);
            end = (block + 1) * blockSize * s;
        } else {
            block = pixel * s / blockSize;
            end = ((block + 1) * blockSize + s - 1) / s;
        }
    };
    auto offsetIn = [&](long long pixel, long long block, long long blockSize) {
        return static_cast<int>(zoom_ >= 0 ? pixel - block * blockSize * s : pixel * s - block * blockSize);
    };
    for (int rowsDone = 0; rowsDone < h;) {
        long long t = static_cast<long long>(y) + rowsDone, br, tEnd;
        blockOf(t, bh, br, tEnd);
        int ph = static_cast<int>(std::min<long long>(tEnd - t, h - rowsDone));
        for (int colsDone = 0; colsDone < w;) {
            long long v = static_cast<long long>(x) + colsDone, bc, vEnd;
            blockOf(v, bw, bc, vEnd);
            int pw = static_cast<int>(std::min<long long>(vEnd - v, w - colsDone));
            const AreaBlock* block = nullptr;
            if (bc < gBlocksX && br < gBlocksY) {
                int32_t i = gBlockIndex[static_cast<size_t>(br * gBlocksX + bc)];
                if (i >= 0) block = &gAreaBlocks[static_cast<size_t>(i)];
            }
            if (block)
                ReadBlock(*block, {static_cast<int>(bc), static_cast<int>(br)}, offsetIn(v, bc, bw),
                          offsetIn(t, br, bh), pw, ph, dx + colsDone, dy + rowsDone);
            else
                ClearRect(dx + colsDone, dy + rowsDone, pw, ph);
            colsDone += pw;
        }
        rowsDone += ph;
    }
}

bool region::ReadBlock(const AreaBlock& block, Point blockAt, int ox, int oy, int w, int h, int dx, int dy) {
    if (!block.file.IsOpen()) {
        ClearRect(dx, dy, w, h);
        return false;
    }
    const BlockCells cells{block.file.Data(), block.file.Size(), gBlockHeight};
    const size_t stride = static_cast<size_t>(cells_.Columns());
    uint16_t* out = cells_.Row(dy, dx);
    if (zoom_ == 0 && cells.Complete(ox + w)) {
        CopyCells(cells.data, cells.bh, ox, oy, w, h, out, stride);
        return true;
    }
    if (zoom_ <= 0) {
        const long long s = ZoomScale(zoom_);
        const bool complete = cells.Complete(ox + (w - 1) * s + 1);
        for (int k = 0; k < h; ++k) {
            const long long row = oy + k * s;
            uint16_t* o = out + static_cast<size_t>(k) * stride;
            for (int i = 0; i < w; ++i) o[i] = cells.At(ox + i * s, row, complete);
        }
        return true;
    }

    // Enlarged: the piece's map points c0..c1 x r0..r1 are the anchors; first along every anchor
    // row over all pixel columns, then along every pixel column over all pixel rows. The map point
    // after the last anchor column (row) is an anchor too, in this block or the next one, so that
    // a block's last map points interpolate towards the next block as inside a block; only where
    // none follows (the area's edge, a hole) the last slope goes on.
    const int s = static_cast<int>(ZoomScale(zoom_));
    const int mask = gHeightMask;
    const uint16_t landMask = gLandTypeMask;
    const Steps steps(s);
    const int c0 = ox / s, c1 = (ox + w - 1) / s, r0 = oy / s, r1 = (oy + h - 1) / s;
    const long long x0 = static_cast<long long>(blockAt.x) * gBlockWidth,
                    y0 = static_cast<long long>(blockAt.y) * gBlockHeight;
    uint16_t probe = 0;
    const bool nextColumn = CellOfMapPoint(x0 + c1 + 1, y0 + r0, probe);
    const bool nextRow = CellOfMapPoint(x0 + c0, y0 + r1 + 1, probe);
    const bool nextCorner = CellOfMapPoint(x0 + c1 + 1, y0 + r1 + 1, probe);
    const int lastRow = nextRow ? r1 + 1 : r1;
    const int anchorRows = lastRow - r0 + 1;
    const bool complete = cells.Complete(std::min(c1 + 2, gBlockWidth));
    auto anchorCell = [&](int c, int r) -> uint16_t {
        if (c < gBlockWidth && r < gBlockHeight) return cells.At(c, r, complete);
        uint16_t cell = 0;
        CellOfMapPoint(x0 + c, y0 + r, cell);
        return cell;
    };
    scratch_.resize(static_cast<size_t>(anchorRows) * static_cast<size_t>(w) * 2);
    int* heights = scratch_.data();
    int* lands = scratch_.data() + static_cast<size_t>(anchorRows) * static_cast<size_t>(w);
    std::vector<int> anchors(static_cast<size_t>(c1 - c0 + 2));
    std::vector<int> anchorLand(anchors.size());
    for (int r = r0; r <= lastRow; ++r) {
        const int lastColumn = (r <= r1 ? nextColumn : nextCorner) ? c1 + 1 : c1;
        for (int c = c0; c <= lastColumn; ++c) {
            uint16_t cell = anchorCell(c, r);
            anchors[static_cast<size_t>(c - c0)] = cell & mask;
            anchorLand[static_cast<size_t>(c - c0)] = cell & landMask;
        }
        int* hr = heights + static_cast<size_t>(r - r0) * static_cast<size_t>(w);
        int* lr = lands + static_cast<size_t>(r - r0) * static_cast<size_t>(w);
        for (int i = 0; i < w; ++i) {
            int v = ox + i, c = v / s - c0, j = v % s;
            int a = anchors[static_cast<size_t>(c)];
            int d = c + c0 < lastColumn ? anchors[static_cast<size_t>(c + 1)] - a
                                        : (c > 0 ? a - anchors[static_cast<size_t>(c - 1)] : 0);
            hr[i] = j == 0 ? a : steps.Height(a, d, j, mask);
            lr[i] = anchorLand[static_cast<size_t>(c)];
        }
    }
    for (int k = 0; k < h; ++k) {
        int t = oy + k, r = t / s - r0, j = t % s;
        const int* ha = heights + static_cast<size_t>(r) * static_cast<size_t>(w);
        const int* hn = r + r0 < lastRow ? ha + w : nullptr;  // next anchor row
        const int* hp = r > 0 ? ha - w : nullptr;             // previous one
        const int* la = lands + static_cast<size_t>(r) * static_cast<size_t>(w);
        uint16_t* o = out + static_cast<size_t>(k) * stride;
        for (int i = 0; i < w; ++i) {
            int a = ha[i];
            int h2 = a;
            if (j != 0) {
                int d = hn ? hn[i] - a : (hp ? a - hp[i] : 0);
                h2 = steps.Height(a, d, j, mask);
            }
            o[i] = static_cast<uint16_t>(la[i] | h2);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
LightVector MakeLightVector(double a, double b, double c) {
    double length = std::sqrt(a * a + b * b + c * c);
    if (!(length > 0) || !std::isfinite(length)) return {};
    return {static_cast<int>(a * 255 / length), static_cast<int>(b * 255 / length), static_cast<int>(c * 255 / length)};
}

int ReliefBrightness(const LightVector& light, int dx, int dy) { return Brightness(light, dx, dy); }

int ReliefBrightnessOf(long long v) {
    return v <= 0 ? 0 : BrightnessTable()[static_cast<size_t>(std::min<long long>(v, kBrightnessSize - 1))];
}

std::unique_ptr<MapDib> RenderRelief(std::unique_ptr<MapDib> old, const LightVector& light, int x0, int y0, int width,
                                     int height, int zoom) {
    try {
        std::unique_ptr<MapDib> dib = NewImage(std::move(old), width, height);
        if (dib->Width() == 0 || dib->Height() == 0) return dib;
        region cells(x0, y0, dib->Width() + 1, dib->Height() + 1, zoom);
        const std::array<const uint8_t*, kMaxLandTypes> shades = DrawnShades();
        const uint16_t heightMask = gHeightMask;
        const int stride = cells.GetWidth();
        for (int j = 0; j < dib->Height(); ++j) {
            const uint16_t* row = cells.GetCells() + static_cast<size_t>(j) * static_cast<size_t>(stride);
            const uint16_t* below = row + stride;
            uint8_t* out = dib->Row(j);
            for (int i = 0; i < dib->Width(); ++i) {
                int c = row[i] & heightMask;
                int b = Brightness(light, c - (row[i + 1] & heightMask), c - (below[i] & heightMask));
                out[i] = shades[CellCode(row[i])][b];
            }
        }
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<MapDib> RenderTerrain(std::unique_ptr<MapDib> old, int x0, int y0, int width, int height, int zoom) {
    try {
        std::unique_ptr<MapDib> dib = NewImage(std::move(old), width, height);
        if (dib->Width() == 0 || dib->Height() == 0) return dib;
        region cells(x0, y0, dib->Width(), dib->Height(), zoom);
        const std::array<const uint8_t*, kMaxLandTypes> shades = DrawnShades();
        for (int j = 0; j < dib->Height(); ++j) {
            const uint16_t* row = cells.GetCells() + static_cast<size_t>(j) * static_cast<size_t>(cells.GetWidth());
            uint8_t* out = dib->Row(j);
            for (int i = 0; i < dib->Width(); ++i) out[i] = shades[CellCode(row[i])][128];
        }
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<MapDib> RenderHeight(std::unique_ptr<MapDib> old, int x0, int y0, int width, int height, int zoom) {
    try {
        std::unique_ptr<MapDib> dib = NewImage(std::move(old), width, height);
        if (dib->Width() == 0 || dib->Height() == 0) return dib;
        region cells(x0, y0, dib->Width(), dib->Height(), zoom);
        const uint16_t heightMask = gHeightMask;
        const size_t stride = static_cast<size_t>(cells.GetWidth());
        int lowest = heightMask, highest = 0;
        for (int j = 0; j < dib->Height(); ++j)
            for (int i = 0; i < dib->Width(); ++i) {
                int hgt = cells.GetCells()[static_cast<size_t>(j) * stride + static_cast<size_t>(i)] & heightMask;
                lowest = std::min(lowest, hgt);
                highest = std::max(highest, hgt);
            }
        const uint8_t* shades = gMapPalette->ShadeIndexes(0);
        const int range = highest - lowest;
        for (int j = 0; j < dib->Height(); ++j) {
            const uint16_t* row = cells.GetCells() + static_cast<size_t>(j) * stride;
            uint8_t* out = dib->Row(j);
            for (int i = 0; i < dib->Width(); ++i)
                out[i] = range <= 0 ? shades[0] : shades[((row[i] & heightMask) - lowest) * 255 / range];
        }
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<MapDib> RenderNoMap(std::unique_ptr<MapDib> old, int width, int height) {
    try {
        std::unique_ptr<MapDib> dib = NewImage(std::move(old), width, height);
        for (int j = 0; j < dib->Height(); ++j)
            std::memset(dib->Row(j), gPaletteBackground, static_cast<size_t>(dib->Width()));
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<MapDib> DrawElevationLines(std::unique_ptr<MapDib> image, int x0, int y0, int width, int height,
                                           int zoom) {
    if (!image || gElevationStep < 1) return image;  // a step of 0 would draw nothing sensible
    width = std::min(width, image->Width());
    height = std::min(height, image->Height());
    if (width <= 0 || height <= 0) return image;
    try {
        region cells(x0, y0, width + 1, height + 1, zoom);
        const uint16_t heightMask = gHeightMask;
        const unsigned step = static_cast<unsigned>(gElevationStep);
        const long long lowest = gElevationMin, highest = gElevationMax;
        const uint8_t line = static_cast<uint8_t>(gPaletteBackground);
        const size_t stride = static_cast<size_t>(cells.GetWidth());
        for (int j = 0; j < height; ++j) {
            const uint16_t* row = cells.GetCells() + static_cast<size_t>(j) * stride;
            const uint16_t* below = row + stride;
            uint8_t* out = image->Row(j);
            for (int i = 0; i < width; ++i) {
                unsigned b = row[i] & heightMask;
                if (b < lowest || b > highest) continue;
                unsigned band = b / step;
                if (band != (row[i + 1] & heightMask) / step || band != (below[i] & heightMask) / step) out[i] = line;
            }
        }
    } catch (const std::bad_alloc&) {
        // The picture stays without lines.
    }
    return image;
}

std::unique_ptr<MapDib> RenderMapDib(std::unique_ptr<MapDib> old, const LightVector& light, int x0, int y0, int width,
                                     int height, int zoom, int mapType) {
    std::unique_ptr<MapDib> dib;
    switch (mapType) {
        case 1:
        case 9: dib = RenderTerrain(std::move(old), x0, y0, width, height, zoom); break;
        case 2:
        case 10: dib = RenderHeight(std::move(old), x0, y0, width, height, zoom); break;
        case 4:
        case 12: dib = RenderRelief(std::move(old), light, x0, y0, width, height, zoom); break;
        default: dib = RenderNoMap(std::move(old), width, height); break;
    }
    if (!dib) return nullptr;
    if (mapType & 8) dib = DrawElevationLines(std::move(dib), x0, y0, width, height, zoom);
    return dib;
}
