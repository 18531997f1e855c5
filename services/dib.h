#pragma once
// Device-independent bitmaps: a packed bitmap (header, colour table, pixel rows) in one owned
// byte buffer, the queries on its header, BMP files read and written field by field, and the
// arithmetic that fits a bitmap onto a printed page.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

// Header queries on a packed bitmap whose header has either form: the 40-byte information
// header (and its longer successors) or the 12-byte core header. Each returns 0 when the bytes
// are too short to hold what it reads.
inline constexpr uint32_t kDibInfoHeaderSize = 40;
inline constexpr uint32_t kDibCoreHeaderSize = 12;
inline constexpr uint32_t kDibBitfields = 3;  // the compression code of bit-field masks

int32_t DibWidth(std::span<const uint8_t> dib);
// The number of rows, whatever their order (a negative stored height means top-down rows).
int32_t DibHeight(std::span<const uint8_t> dib);
bool DibTopDown(std::span<const uint8_t> dib);
int DibBitCount(std::span<const uint8_t> dib);
// The colours-used field when not 0 (information header), else 2, 16 or 256 for 1, 4 or 8
// bits, else 0.
uint32_t DibNumColors(std::span<const uint8_t> dib);
// Colour-table bytes: 4 per colour (information header), 3 (core header).
size_t DibPaletteSize(std::span<const uint8_t> dib);
// Offset of the pixel rows: header + colour table (+ the three 4-byte masks of a bit-field
// bitmap with a 40-byte header).
size_t FindDibBits(std::span<const uint8_t> dib);

// A packed bitmap the program owns: always a 40-byte information header, 8 bits with a
// 256-entry colour table or 24 bits without one, rows bottom-up and padded to 4 bytes (the
// one order every bitmap is kept in, whatever the file had). Row(y) counts from the top.
class DibImage {
public:
    DibImage() = default;                                         // no bitmap
    static DibImage Create(int width, int height, int bitCount);  // 8 or 24; all black

    bool Empty() const { return bytes_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitCount() const { return bitCount_; }
    size_t Stride() const { return stride_; }
    std::span<const uint8_t> Packed() const { return bytes_; }

    uint8_t* Row(int y);
    const uint8_t* Row(int y) const;
    ColorRef PaletteEntry(int index) const;  // 8-bit only
    void SetPaletteEntry(int index, ColorRef color);
    ColorRef PixelColor(int x, int y) const;
    void SetPixel(int x, int y, ColorRef color);      // 24-bit
    void SetPixelIndex(int x, int y, uint8_t index);  // 8-bit
    void SetResolution(int32_t xPelsPerMeter, int32_t yPelsPerMeter);
    friend bool operator==(const DibImage&, const DibImage&) = default;

private:
    size_t BitsOffset() const;
    std::vector<uint8_t> bytes_;
    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    size_t stride_ = 0;
};

// Row length in bytes of a bitmap row, padded to 4 bytes.
size_t DibStride(int width, int bitCount);

// Limits of what the reader accepts.
inline constexpr int kMaxDibSide = 65535;
inline constexpr size_t kMaxDibPixelBytes = 512u * 1024u * 1024u;

// BMP files: the 14-byte file header followed by the packed bitmap.
std::string EncodeBmp(const DibImage& image);
// Reads 1, 4, 8 (palette, widened to 8 bits) and 24-bit uncompressed bitmaps with either header
// form and either row order. Anything else, or a damaged file, throws ZelError naming the file
// and what is wrong with it.
DibImage DecodeBmp(std::string_view bytes, const std::string& name);
DibImage ReadBmpFile(const std::string& path);
void WriteBmpFile(const std::string& path, const DibImage& image);  // through the safe writer

// What the page's device tells about itself.
struct DeviceMetrics {
    int horzRes = 0;  // printable width and height in device pixels
    int vertRes = 0;
    int dpiX = 0;
    int dpiY = 0;
};
// Print-area modes of PrintDIB: how the caller's rectangle is read.
enum PrintAreaMode : int {
    kPrintAreaInches = 0,   // left, top, right, bottom in inches
    kPrintAreaPage = 1,     // the whole printable page
    kPrintAreaMargins = 2,  // margins in millimetres: largest rectangle of the bitmap's proportions
    kPrintAreaScale = 3,    // horizontal scale in left, vertical in top
};
// Rewrites rect by the mode (any other mode leaves it). Returns false, leaving rect, when the
// mode needs the bitmap's proportions or the device's and they are empty.
bool FitPrintArea(const DeviceMetrics& device, Rect& rect, int mode, int bitmapWidth, int bitmapHeight);

// How a bitmap is copied into a target rectangle through a clip rectangle.
struct DibBlitPlan {
    bool empty = true;      // nothing to draw
    Rect dest;              // target clipped
    Rect source;            // the bitmap's part, rows counted from the top
    bool oneToOne = false;  // dest and source have the same size
};
DibBlitPlan PlanDibBlit(const Rect& target, const Rect& clip, int bitmapWidth, int bitmapHeight);
