/*
 * Reads, builds and writes uncompressed bitmaps, and works out where they land on a page or
 * screen. The free Dib functions take a packed block (header, colour table, pixels) and answer 0
 * or false when it is too short for its header. DibImage owns such a block with 8 or 24 bits per
 * pixel and rows stored bottom-up. DecodeBmp checks a file's fields in order, each check making
 * the next reads possible, then unpacks 1- and 4-bit pixels to 8; EncodeBmp puts the file header
 * in front of the block. FitPrintArea and PlanDibBlit are pure arithmetic on rectangles.
 */
#include "services/dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/bytes.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/texts.h"

namespace {
// Offsets of the fields of the 40-byte information header.
enum : size_t {
    kInfoSize = 0,
    kInfoWidth = 4,
    kInfoHeight = 8,
    kInfoPlanes = 12,
    kInfoBitCount = 14,
    kInfoCompression = 16,
    kInfoSizeImage = 20,
    kInfoXPels = 24,
    kInfoYPels = 28,
    kInfoClrUsed = 32,
    kInfoClrImportant = 36,
};
// Offsets of the fields of the 12-byte core header.
enum : size_t { kCoreWidth = 4, kCoreHeight = 6, kCorePlanes = 8, kCoreBitCount = 10 };
// The BMP file header.
enum : size_t { kFileHeaderSize = 14, kFileSize = 2, kFileOffBits = 10 };

// Longer information headers begin with the same 40 bytes, so one set of offsets serves them all;
// a smaller size is read as a core header.
bool IsInfoSize(uint32_t size) { return size >= kDibInfoHeaderSize; }

uint32_t HeaderSize(std::span<const uint8_t> dib) { return dib.size() >= 4 ? LoadLE32(dib.data()) : 0; }

// Asks only for the bytes that the field offsets reach: a 124-byte header passes with its first 40
// bytes present.
bool HasHeader(std::span<const uint8_t> dib) {
    uint32_t hs = HeaderSize(dib);
    return hs != 0 && dib.size() >= (IsInfoSize(hs) ? kDibInfoHeaderSize : kDibCoreHeaderSize);
}

// 0 means that the pixels hold colours themselves and no table is implied.
uint32_t ColorsForBits(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

std::string Message(const char* format, const std::string& name) { return StrPrintf(tr(format), name.c_str()); }

[[noreturn]] void Refuse(const char* format, const std::string& name) { throw ZelError(Message(format, name)); }
}  // namespace

int32_t DibWidth(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    return IsInfoSize(HeaderSize(dib)) ? LoadLEInt32(&dib[kInfoWidth]) : LoadLE16(&dib[kCoreWidth]);
}

int32_t DibHeight(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    if (!IsInfoSize(HeaderSize(dib))) return LoadLE16(&dib[kCoreHeight]);
    int32_t h = LoadLEInt32(&dib[kInfoHeight]);
    // The lowest 32-bit value has no positive counterpart, so negating it would overflow; it is
    // reported as height 0.
    if (h == std::numeric_limits<int32_t>::min()) return 0;
    return h < 0 ? -h : h;
}

bool DibTopDown(std::span<const uint8_t> dib) {
    return HasHeader(dib) && IsInfoSize(HeaderSize(dib)) && LoadLEInt32(&dib[kInfoHeight]) < 0;
}

int DibBitCount(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    return IsInfoSize(HeaderSize(dib)) ? LoadLE16(&dib[kInfoBitCount]) : LoadLE16(&dib[kCoreBitCount]);
}

uint32_t DibNumColors(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    if (IsInfoSize(HeaderSize(dib))) {
        // A count of 0 in the header stands for the full table of the bit depth, for example 16
        // entries at 4 bits.
        uint32_t used = LoadLE32(&dib[kInfoClrUsed]);
        if (used != 0) return used;
    }
    return ColorsForBits(DibBitCount(dib));
}

size_t DibPaletteSize(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    // Entries take four bytes after an information header and three after a core header.
    return size_t(DibNumColors(dib)) * (IsInfoSize(HeaderSize(dib)) ? 4 : 3);
}

size_t FindDibBits(std::span<const uint8_t> dib) {
    if (!HasHeader(dib)) return 0;
    uint32_t hs = HeaderSize(dib);
    // With bitfields compression, three 4-byte colour masks follow a 40-byte header. Longer
    // headers hold the masks inside their own size, so nothing is added for them.
    size_t masks = hs == kDibInfoHeaderSize && LoadLE32(&dib[kInfoCompression]) == kDibBitfields ? 12 : 0;
    return size_t(hs) + DibPaletteSize(dib) + masks;
}

size_t DibStride(int width, int bitCount) {
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes. Negative arguments count as 0.
    return ((size_t(std::max(width, 0)) * size_t(std::max(bitCount, 0)) + 31) / 32) * 4;
}

DibImage DibImage::Create(int width, int height, int bitCount) {
    DibImage d;
    // A size of zero or below is not an error here; the caller gets an empty image.
    if (width <= 0 || height <= 0) return d;
    if (bitCount != 8 && bitCount != 24) ZEL_THROW("DibImage: only 8 and 24 bits per pixel are kept");
    d.width_ = width;
    d.height_ = height;
    d.bitCount_ = bitCount;
    d.stride_ = DibStride(width, bitCount);
    // Checked before the allocation, so an oversized request fails with a message instead of a
    // huge buffer.
    if (width > kMaxDibSide || height > kMaxDibSide || d.stride_ * size_t(height) > kMaxDibPixelBytes)
        throw ZelError(StrPrintf(tr("A bitmap of %d x %d pixels is too large"), width, height));
    // The zero fill also sets the palette entries, the row padding and the two resolution fields,
    // which are not stored below.
    d.bytes_.assign(d.BitsOffset() + d.stride_ * size_t(height), 0);
    uint8_t* h = d.bytes_.data();
    StoreLE32(h + kInfoSize, kDibInfoHeaderSize);
    StoreLE32(h + kInfoWidth, static_cast<uint32_t>(width));
    // A positive height declares bottom-up rows, which is the order Row() counts on.
    StoreLE32(h + kInfoHeight, static_cast<uint32_t>(height));
    StoreLE16(h + kInfoPlanes, 1);
    StoreLE16(h + kInfoBitCount, static_cast<uint16_t>(bitCount));
    StoreLE32(h + kInfoCompression, 0);
    StoreLE32(h + kInfoSizeImage, static_cast<uint32_t>(d.stride_ * size_t(height)));
    // 0 stands for all 256 entries at 8 bits, so FindDibBits and BitsOffset agree on where the
    // pixels start: 40 + 1024 bytes.
    StoreLE32(h + kInfoClrUsed, 0);
    StoreLE32(h + kInfoClrImportant, 0);
    return d;
}

size_t DibImage::BitsOffset() const { return kDibInfoHeaderSize + (bitCount_ == 8 ? 256 * 4 : 0); }

// y counts from the top while the last row is stored first: in an image 3 rows high, row 0 lies 2
// strides into the pixels. y is not checked, so callers keep it within 0 to height - 1.
uint8_t* DibImage::Row(int y) { return bytes_.data() + BitsOffset() + size_t(height_ - 1 - y) * stride_; }

const uint8_t* DibImage::Row(int y) const { return bytes_.data() + BitsOffset() + size_t(height_ - 1 - y) * stride_; }

ColorRef DibImage::PaletteEntry(int index) const {
    if (bitCount_ != 8 || index < 0 || index > 255) return 0;
    const uint8_t* p = bytes_.data() + kDibInfoHeaderSize + size_t(index) * 4;
    // The stored order is blue, green, red, so the bytes are swapped on the way in and out.
    return Rgb(p[2], p[1], p[0]);
}

void DibImage::SetPaletteEntry(int index, ColorRef color) {
    if (bitCount_ != 8 || index < 0 || index > 255) return;
    uint8_t* p = bytes_.data() + kDibInfoHeaderSize + size_t(index) * 4;
    p[0] = static_cast<uint8_t>(BlueOf(color));
    p[1] = static_cast<uint8_t>(GreenOf(color));
    p[2] = static_cast<uint8_t>(RedOf(color));
    p[3] = 0;
}

ColorRef DibImage::PixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* row = Row(y);
    if (bitCount_ == 8) return PaletteEntry(row[x]);
    const uint8_t* p = row + size_t(x) * 3;
    return Rgb(p[2], p[1], p[0]);
}

void DibImage::SetPixel(int x, int y, ColorRef color) {
    // Ignores 8-bit images, whose pixels are palette indices set through SetPixelIndex.
    if (bitCount_ != 24 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = Row(y) + size_t(x) * 3;
    p[0] = static_cast<uint8_t>(BlueOf(color));
    p[1] = static_cast<uint8_t>(GreenOf(color));
    p[2] = static_cast<uint8_t>(RedOf(color));
}

void DibImage::SetPixelIndex(int x, int y, uint8_t index) {
    if (bitCount_ != 8 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = index;
}

void DibImage::SetResolution(int32_t xPelsPerMeter, int32_t yPelsPerMeter) {
    // An empty image has no header bytes to store into.
    if (Empty()) return;
    StoreLE32(bytes_.data() + kInfoXPels, static_cast<uint32_t>(xPelsPerMeter));
    StoreLE32(bytes_.data() + kInfoYPels, static_cast<uint32_t>(yPelsPerMeter));
}

std::string EncodeBmp(const DibImage& image) {
    std::span<const uint8_t> dib = image.Packed();
    std::string out(kFileHeaderSize + dib.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    StoreLE32(p + kFileSize, static_cast<uint32_t>(out.size()));
    // Counted from the start of the file: 14 + 40 + 1024 = 1078 at 8 bits, 54 at 24 bits.
    StoreLE32(p + kFileOffBits, static_cast<uint32_t>(kFileHeaderSize + FindDibBits(dib)));
    if (!dib.empty()) std::memcpy(p + kFileHeaderSize, dib.data(), dib.size());
    return out;
}

DibImage DecodeBmp(std::string_view text, const std::string& name) {
    const auto* b = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    if (size < 2 || b[0] != 'B' || b[1] != 'M') Refuse(N_("%s is not a bitmap file"), name);
    // Four bytes past the file header are enough to read the header's own size, which decides how
    // the rest is read.
    if (size < kFileHeaderSize + 4) Refuse(N_("Bitmap file %s is truncated"), name);

    const uint8_t* h = b + kFileHeaderSize;
    const uint32_t hs = LoadLE32(h);
    const bool core = hs == kDibCoreHeaderSize;
    static const uint32_t kInfoSizes[] = {40, 52, 56, 64, 108, 124};
    if (!core && std::find(std::begin(kInfoSizes), std::end(kInfoSizes), hs) == std::end(kInfoSizes))
        Refuse(N_("Bitmap file %s has an unknown header"), name);
    // From here on the whole header is known to be present, so its fields are read without further
    // length checks.
    if (size < kFileHeaderSize + hs) Refuse(N_("Bitmap file %s is truncated"), name);

    // 64 bits, so that the absolute value of the lowest 32-bit height does not overflow.
    int64_t width, height;
    int planes, bits;
    uint32_t compression = 0, used = 0;
    int32_t xPels = 0, yPels = 0;
    bool topDown = false;
    if (core) {
        width = LoadLE16(h + kCoreWidth);
        height = LoadLE16(h + kCoreHeight);
        planes = LoadLE16(h + kCorePlanes);
        bits = LoadLE16(h + kCoreBitCount);
    } else {
        width = LoadLEInt32(h + kInfoWidth);
        height = LoadLEInt32(h + kInfoHeight);
        topDown = height < 0;
        height = std::llabs(height);
        planes = LoadLE16(h + kInfoPlanes);
        bits = LoadLE16(h + kInfoBitCount);
        compression = LoadLE32(h + kInfoCompression);
        used = LoadLE32(h + kInfoClrUsed);
        xPels = LoadLEInt32(h + kInfoXPels);
        yPels = LoadLEInt32(h + kInfoYPels);
    }
    if (width <= 0 || height <= 0)
        throw ZelError(StrPrintf(tr("Bitmap file %s has an invalid size (%lld x %lld)"), name.c_str(),
                                 static_cast<long long>(width), static_cast<long long>(height)));
    // Only uncompressed pixels pass, which gives every file row the same length and lets the rows
    // be found by multiplication.
    if (planes != 1 || compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        throw ZelError(StrPrintf(tr("Bitmap file %s has an unsupported format (%d bits per pixel, compression %u)"),
                                 name.c_str(), bits, compression));
    // The width is capped one above the limit to fit an int; a width that the cap changes is
    // refused just below, so the altered stride is not used.
    const size_t fileStride = DibStride(static_cast<int>(std::min<int64_t>(width, kMaxDibSide + 1)), bits);
    // The limit applies to the unpacked size. A 1-bit row of 1000 pixels takes 128 bytes in the
    // file but 1000 in memory.
    const size_t keptStride =
        DibStride(static_cast<int>(std::min<int64_t>(width, kMaxDibSide + 1)), bits == 24 ? 24 : 8);
    if (width > kMaxDibSide || height > kMaxDibSide || keptStride * size_t(height) > kMaxDibPixelBytes)
        throw ZelError(StrPrintf(tr("Bitmap file %s is too large (%lld x %lld)"), name.c_str(),
                                 static_cast<long long>(width), static_cast<long long>(height)));

    // The colour table: palette bitmaps have one (its length from the colours-used field when
    // given); a 24-bit bitmap may carry an optional one, which is skipped.
    const uint32_t maxColors = bits == 24 ? 256 : ColorsForBits(bits);
    // Bounds the count at 256 or less, so each table index fits the palette and the table size
    // below stays small.
    if (used > maxColors) Refuse(N_("Bitmap file %s has an invalid colour table"), name);
    const uint32_t colors = used != 0 ? used : (bits == 24 ? 0 : maxColors);
    const size_t entry = core ? 3 : 4;
    // For a 4-bit file with a 40-byte header and a full table this is 14 + 40 + 16 * 4 = 118.
    const size_t tableEnd = kFileHeaderSize + hs + colors * entry;
    if (size < tableEnd) Refuse(N_("Bitmap file %s is truncated"), name);
    size_t offBits = LoadLE32(b + kFileOffBits);
    if (offBits == 0) offBits = tableEnd;  // some writers leave it out
    // Pixels may start later than the end of the table, but not inside the headers or the table.
    if (offBits < tableEnd) Refuse(N_("Bitmap file %s is damaged"), name);
    // The first test keeps the subtraction from wrapping, and dividing by the stride avoids a
    // product. The stride is at least 4 because the width is positive.
    if (offBits > size || (size - offBits) / fileStride < size_t(height))
        Refuse(N_("Bitmap file %s is truncated"), name);

    // When the file's table is short, the remaining palette entries keep the zeros from Create.
    DibImage image = DibImage::Create(static_cast<int>(width), static_cast<int>(height), bits == 24 ? 24 : 8);
    if (bits != 24) {
        const uint8_t* table = b + kFileHeaderSize + hs;
        for (uint32_t i = 0; i < colors; ++i) {
            const uint8_t* e = table + i * entry;
            image.SetPaletteEntry(static_cast<int>(i), Rgb(e[2], e[1], e[0]));
        }
    }
    image.SetResolution(xPels, yPels);
    const int w = static_cast<int>(width);
    for (int y = 0; y < image.Height(); ++y) {
        // y runs from the top of the picture. With 3 rows, y = 0 reads file row 2 of a bottom-up
        // file and file row 0 of a top-down one; Row() stores both bottom-up.
        const size_t fileRow = topDown ? size_t(y) : size_t(image.Height() - 1 - y);
        const uint8_t* src = b + offBits + fileRow * fileStride;
        uint8_t* dst = image.Row(y);
        switch (bits) {
            case 24: std::memcpy(dst, src, size_t(w) * 3); break;
            case 8: std::memcpy(dst, src, size_t(w)); break;
            case 4:
                // The high half of a byte is the left pixel: 0x3A gives index 3, then 10.
                for (int x = 0; x < w; ++x) dst[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                break;
            case 1:
                // The highest bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
                for (int x = 0; x < w; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
        }
    }
    return image;
}

DibImage ReadBmpFile(const std::string& path) {
    std::string bytes;
    // The extra 64 KiB leaves room for the headers and the colour table beside the largest allowed
    // pixel data.
    if (const FileRead read = ReadFileBytes(path, bytes, kMaxDibPixelBytes + 64 * 1024); read != TextReadStatus::Ok)
        throw ZelError(FileProblemText(path, read, Message(N_("Cannot read the bitmap file %s"), path)));
    return DecodeBmp(bytes, path);
}

void WriteBmpFile(const std::string& path, const DibImage& image) {
    // Refused before the target file is touched.
    if (image.Empty()) Refuse(N_("There is no bitmap to write to %s"), path);
    SafeWriteFile(path, EncodeBmp(image));
}

// rect is both input and result, and its meaning on entry depends on mode: a rectangle in inches,
// four margins in millimetres, or scale factors in left and top. The result is in device pixels.
bool FitPrintArea(const DeviceMetrics& d, Rect& rect, int mode, int bitmapWidth, int bitmapHeight) {
    // Products are formed in 64 bits and saturate at the int range instead of overflowing.
    auto clampInt = [](int64_t v) {
        return static_cast<int>(
            std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    switch (mode) {
        case kPrintAreaInches:
            rect = {clampInt(int64_t(rect.left) * d.dpiX), clampInt(int64_t(rect.top) * d.dpiY),
                    clampInt(int64_t(rect.right) * d.dpiX), clampInt(int64_t(rect.bottom) * d.dpiY)};
            return true;
        case kPrintAreaPage: rect = {0, 0, d.horzRes, d.vertRes}; return true;
        case kPrintAreaMargins: {
            // These values are divisors or factors below; on false, rect keeps its input.
            if (bitmapWidth <= 0 || bitmapHeight <= 0 || d.dpiX <= 0 || d.dpiY <= 0) return false;
            const double mmToInch = 0.03937007874015748;
            // Margins are truncated to whole pixels: 25 mm at 600 dpi is 590.55, so 590.
            const int ml = static_cast<int>(rect.left * d.dpiX * mmToInch);
            const int mt = static_cast<int>(rect.top * d.dpiY * mmToInch);
            const int mr = static_cast<int>(rect.right * d.dpiX * mmToInch);
            const int mb = static_cast<int>(rect.bottom * d.dpiY * mmToInch);
            // The device's pixel aspect and the picture's proportion, in floating point.
            const double a = double(d.dpiX) / d.dpiY;
            const double p = double(bitmapWidth) / bitmapHeight;
            const int freeWidth = d.horzRes - ml - mr;
            const int freeHeight = d.vertRes - mt - mb;
            Rect r{ml, mt, 0, 0};
            // Tests whether the full free height fits by width; otherwise the width is filled and
            // the height follows. At equal dpi, an 800 x 400 picture in 4000 x 6000 free pixels
            // would need a width of 12000, so it becomes 4000 x 2000.
            if (freeWidth >= freeHeight * a * p) {
                r.bottom = d.vertRes - mb;
                r.right = static_cast<int>((r.bottom - mt) * a * p + ml);
            } else {
                r.right = d.horzRes - mr;
                r.bottom = static_cast<int>((r.right - ml) / a / p + mt);
            }
            rect = r;
            return true;
        }
        case kPrintAreaScale:
            // left and top act as whole-number factors: a 300 x 200 bitmap with 2 and 3 gives 600
            // x 600.
            rect = {0, 0, clampInt(int64_t(bitmapWidth) * rect.left), clampInt(int64_t(bitmapHeight) * rect.top)};
            return true;
        // An unknown mode leaves rect as it came and still reports success.
        default: return true;
    }
}

DibBlitPlan PlanDibBlit(const Rect& target, const Rect& clip, int bw, int bh) {
    DibBlitPlan plan;
    if (bw <= 0 || bh <= 0 || target.Width() <= 0 || target.Height() <= 0) return plan;
    // Device pixels per bitmap pixel. A bitmap 100 wide on a target from 0 to 200 has sx = 2, so a
    // clip from 50 to 150 needs source columns 25 to 75.
    const double sx = double(target.Width()) / bw;
    const double sy = double(target.Height()) / bh;
    const Rect r = target.Intersect(clip);
    if (r.IsEmpty()) return plan;
    const double left = (r.left - target.left) / sx;
    const double top = (r.top - target.top) / sy;
    const double right = left + r.Width() / sx;
    const double bottom = top + r.Height() / sy;
    // Adding 0.5 rounds to nearest because the values are not negative: r lies inside the target.
    // The clamp keeps the result within the bitmap.
    auto round = [](double v, int limit) { return std::clamp(static_cast<int>(v + 0.5), 0, limit); };
    Rect source{round(left, bw), round(top, bh), round(right, bw), round(bottom, bh)};
    // A strip much thinner than an enlarged bitmap pixel can round to nothing: at sx = 10, device
    // columns 1 to 3 map to 0.1 and 0.3, both 0.
    if (source.IsEmpty()) return plan;
    plan.empty = false;
    plan.dest = r;
    plan.source = source;
    // Equal sizes mean that the part can be copied without scaling.
    plan.oneToOne = r.Width() == source.Width() && r.Height() == source.Height();
    return plan;
}
