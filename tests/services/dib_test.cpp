// Device-independent bitmaps: header queries, BMP files both ways, damaged files, page fitting.
#include <gtest/gtest.h>

#include <random>

#include "platform/error.h"
#include "services/dib.h"
#include "tests/support/testutil.h"

namespace {
// Little-endian field writers for hand-made fixtures.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    // The buffer grows, zero-filled, only when the field reaches past its end, so the same writer
    // can build a header from nothing or patch a field inside a finished file.
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    // The lowest byte goes first: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A packed bitmap with a 40-byte information header (no table or rows).
std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                                uint32_t used = 0) {
    std::vector<uint8_t> b(40, 0);
    Put32(b, 0, 40);
    // A negative height passes through the unsigned cast as two's complement, so -2 becomes FE FF
    // FF FF. That sign is how a fixture marks rows stored top-down.
    Put32(b, 4, uint32_t(width));
    Put32(b, 8, uint32_t(height));
    Put16(b, 12, 1);
    Put16(b, 14, bits);
    Put32(b, 16, compression);
    Put32(b, 32, used);
    return b;
}

// The short 12-byte form holds sizes as 16-bit fields and has no place for a compression or a
// count of used colours. Colour table entries after it take 3 bytes instead of 4.
std::vector<uint8_t> CoreHeader(uint16_t width, uint16_t height, uint16_t bits) {
    std::vector<uint8_t> b(12, 0);
    Put32(b, 0, 12);
    Put16(b, 4, width);
    Put16(b, 6, height);
    Put16(b, 8, 1);
    Put16(b, 10, bits);
    return b;
}

// A BMP file: file header, then the packed bitmap given (header, table, rows).
std::string BmpFile(const std::vector<uint8_t>& dib, uint32_t offBits) {
    std::vector<uint8_t> f(14, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, uint32_t(14 + dib.size()));
    // The row offset is written as given, without a check against the bitmap, so a test can also
    // pass 0.
    Put32(f, 10, offBits);
    f.insert(f.end(), dib.begin(), dib.end());
    return std::string(f.begin(), f.end());
}

// Builds an image whose content depends on position, so that swapped rows, columns or palette
// entries show up in a comparison.
DibImage Sample(int width, int height, int bits) {
    DibImage d = DibImage::Create(width, height, bits);
    // Red equals the index, so all 256 entries differ. The loop condition skips the whole palette
    // for depths other than 8.
    for (int i = 0; bits == 8 && i < 256; ++i) d.SetPaletteEntry(i, Rgb(i, 255 - i, (i * 7) & 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The cast wraps the index at 256: x = 7, y = 3 gives 217 + 51 = 268, stored as 12.
            if (bits == 8)
                d.SetPixelIndex(x, y, uint8_t(x * 31 + y * 17));
            else
                d.SetPixel(x, y, Rgb(x * 40, y * 50, (x + y) * 13));
        }
    return d;
}

// Turns the outcome into text: the message of the ZelError, or an empty string when the bytes
// decode. Any other exception type escapes and fails the calling test.
std::string DecodeError(const std::string& bytes) {
    try {
        DecodeBmp(bytes, "t.bmp");
    } catch (const ZelError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(DibHeader, QueriesOnBothHeaderForms) {
    struct Case {
        std::vector<uint8_t> header;
        int32_t width, height;
        bool topDown;
        uint32_t colors;
        size_t palette, bits;
    };
    // The expected offset of the rows is header plus table, plus 12 bytes of masks for the
    // bitfields form. At 4 bits that is 40 + 16 * 4 = 104; with 100 used colours, 40 + 400 = 440;
    // for the core header at 8 bits, 12 + 256 * 3 = 780. At 16, 24 and 32 bits there is no table.
    const Case cases[] = {
        {InfoHeader(10, 20, 1), 10, 20, false, 2, 8, 48},
        {InfoHeader(10, 20, 4), 10, 20, false, 16, 64, 104},
        {InfoHeader(10, 20, 8), 10, 20, false, 256, 1024, 1064},
        {InfoHeader(10, 20, 24), 10, 20, false, 0, 0, 40},
        {InfoHeader(10, 20, 8, 0, 100), 10, 20, false, 100, 400, 440},
        {InfoHeader(10, -20, 24), 10, 20, true, 0, 0, 40},                 // rows stored top-down
        {InfoHeader(10, 20, 32, kDibBitfields), 10, 20, false, 0, 0, 52},  // three masks follow
        {InfoHeader(10, 20, 16, kDibBitfields), 10, 20, false, 0, 0, 52},
        {CoreHeader(300, 200, 8), 300, 200, false, 256, 768, 780},
        {CoreHeader(3, 2, 1), 3, 2, false, 2, 6, 18},
        {CoreHeader(3, 2, 24), 3, 2, false, 0, 0, 12},
    };
    for (const Case& c : cases) {
        std::span<const uint8_t> h(c.header);
        EXPECT_EQ(DibWidth(h), c.width);
        // The height comes back without its sign: a stored -20 reads as 20, and only DibTopDown
        // tells the two apart.
        EXPECT_EQ(DibHeight(h), c.height);
        EXPECT_EQ(DibTopDown(h), c.topDown);
        EXPECT_EQ(DibNumColors(h), c.colors) << DibBitCount(h);
        EXPECT_EQ(DibPaletteSize(h), c.palette) << DibBitCount(h);
        EXPECT_EQ(FindDibBits(h), c.bits) << DibBitCount(h);
    }
    // Bytes too short for the header they announce give nothing.
    std::vector<uint8_t> cut = InfoHeader(10, 20, 8);
    // The width field at bytes 4 to 7 survives the cut, yet the query must still give 0, because
    // the header announces 40 bytes and only 30 are there.
    cut.resize(30);
    EXPECT_EQ(DibWidth(cut), 0);
    EXPECT_EQ(FindDibBits(cut), 0u);
    EXPECT_EQ(DibNumColors(std::span<const uint8_t>()), 0u);
}

TEST(DibImage, KeepsOneRowOrderAndPadding) {
    DibImage d = DibImage::Create(3, 2, 24);
    ASSERT_FALSE(d.Empty());
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes make 9, rounded up to 12. The
    // same rule takes 5 to 8, leaves 4 alone and takes 3 to 4.
    EXPECT_EQ(d.Stride(), 12u);
    EXPECT_EQ(DibStride(5, 8), 8u);
    EXPECT_EQ(DibStride(4, 8), 4u);
    EXPECT_EQ(DibStride(1, 24), 4u);
    d.SetPixel(0, 0, Rgb(255, 0, 0));  // top-left
    d.SetPixel(2, 1, Rgb(0, 0, 255));  // bottom-right
    std::span<const uint8_t> p = d.Packed();
    EXPECT_EQ(DibWidth(p), 3);
    EXPECT_EQ(DibHeight(p), 2);
    EXPECT_FALSE(DibTopDown(p));
    ASSERT_EQ(p.size(), 40u + 2 * 12);
    // Bottom-up: the bottom row comes first, colours as blue, green, red.
    EXPECT_EQ(p[40 + 6], 255);       // bottom-right blue
    // The top row is stored second, so it starts at 40 + 12, and red is the third byte of its
    // first pixel.
    EXPECT_EQ(p[40 + 12 + 2], 255);  // top-left red
    EXPECT_EQ(d.PixelColor(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(d.PixelColor(2, 1), Rgb(0, 0, 255));
    // Reading outside the image gives 0, the same value as a black pixel, so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(d.PixelColor(3, 0), 0u);  // outside
    EXPECT_TRUE(DibImage::Create(0, 5, 8).Empty());
    // A row would take 210000 bytes and the image 14.7 billion, more than 32 bits can count. The
    // request must throw rather than wrap to a small buffer, whereas a zero side above merely
    // gives an empty image.
    EXPECT_THROW(DibImage::Create(70000, 70000, 24), ZelError);
}

TEST(BmpFile, RoundTripsByteForByte) {
    TempDir dir;
    for (int bits : {8, 24})
        for (int width : {1, 2, 3, 5, 8})
            for (int height : {1, 4}) {
                DibImage d = Sample(width, height, bits);
                d.SetResolution(3780, 3780);
                std::string bytes = EncodeBmp(d);
                EXPECT_EQ(bytes.substr(0, 2), "BM");
                DibImage back = DecodeBmp(bytes, "x.bmp");
                EXPECT_EQ(back, d) << bits << " bits " << width << "x" << height;
                // Encoding the decoded image again compares the whole file, headers and padding
                // included, beyond what the equality of the two images has to cover.
                EXPECT_EQ(EncodeBmp(back), bytes);
            }
    DibImage d = Sample(7, 3, 8);
    WriteBmpFile(dir.File("a.bmp"), d);
    EXPECT_EQ(ReadBmpFile(dir.File("a.bmp")), d);
    EXPECT_EQ(ReadFile(dir.File("a.bmp")), EncodeBmp(d));
    // An image without pixels is refused, and the refusal must not leave a file behind.
    EXPECT_THROW(WriteBmpFile(dir.File("b.bmp"), DibImage()), ZelError);
    EXPECT_FALSE(PathExists(dir.File("b.bmp")));
}

TEST(BmpFile, ReadsTheOtherFormsIntoTheKeptOne) {
    // 24 bits, 2 x 2, rows stored top-down: red green / blue white.
    std::vector<uint8_t> topDown = InfoHeader(2, -2, 24);
    // Each row is two pixels in blue, green, red order and two padding bytes: 0, 0, 255 is red and
    // 0, 255, 0 is green.
    const uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    topDown.insert(topDown.end(), std::begin(rows), std::end(rows));
    DibImage a = DecodeBmp(BmpFile(topDown, 54), "td.bmp");
    EXPECT_EQ(a.PixelColor(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(a.PixelColor(1, 0), Rgb(0, 255, 0));
    EXPECT_EQ(a.PixelColor(0, 1), Rgb(0, 0, 255));
    EXPECT_EQ(a.PixelColor(1, 1), Rgb(255, 255, 255));
    // The decoder turns the rows over, so the packed result is bottom-up even though this file was
    // not.
    EXPECT_FALSE(DibTopDown(a.Packed()));

    // Core header, 8 bits, 3-byte table of 256 entries, 2 x 1.
    std::vector<uint8_t> core = CoreHeader(2, 1, 8);
    // Blue rises while red falls, so reading an entry in the wrong byte order gives a different
    // colour.
    for (int i = 0; i < 256; ++i) {
        core.push_back(uint8_t(i));        // blue
        core.push_back(0);                 // green
        core.push_back(uint8_t(255 - i));  // red
    }
    // Two indexes and two bytes of padding. Index 7 has blue 7 and red 255 - 7 = 248; index 200
    // has blue 200 and red 55.
    const uint8_t coreRow[] = {7, 200, 0, 0};
    core.insert(core.end(), std::begin(coreRow), std::end(coreRow));
    DibImage b = DecodeBmp(BmpFile(core, 14 + 12 + 768), "core.bmp");
    EXPECT_EQ(b.BitCount(), 8);
    EXPECT_EQ(b.PixelColor(0, 0), Rgb(248, 0, 7));
    EXPECT_EQ(b.PixelColor(1, 0), Rgb(55, 0, 200));

    // 4 bits with a 3-colour table, and 1 bit: widened to 8-bit indexes.
    std::vector<uint8_t> four = InfoHeader(3, 1, 4, 0, 3);
    for (ColorRef c : {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)}) {
        four.push_back(uint8_t(BlueOf(c)));
        four.push_back(uint8_t(GreenOf(c)));
        four.push_back(uint8_t(RedOf(c)));
        four.push_back(0);
    }
    // The high half of a byte is the left pixel: 0x21 gives index 2, then index 1, and the high
    // half of the next byte gives index 0. The colours therefore come out in reverse table order.
    const uint8_t fourRow[] = {0x21, 0x00, 0, 0};
    four.insert(four.end(), std::begin(fourRow), std::end(fourRow));
    DibImage c = DecodeBmp(BmpFile(four, 14 + 40 + 12), "four.bmp");
    EXPECT_EQ(c.PixelColor(0, 0), Rgb(7, 8, 9));
    EXPECT_EQ(c.PixelColor(1, 0), Rgb(4, 5, 6));
    EXPECT_EQ(c.PixelColor(2, 0), Rgb(1, 2, 3));

    std::vector<uint8_t> one = InfoHeader(10, 1, 1);
    for (uint8_t v : {0, 0, 0, 0, 255, 255, 255, 0}) one.push_back(v);
    // The highest bit is the leftmost pixel. 0xA0 is 1010 0000, so pixels 0 and 2 are white; 0x40
    // is 0100 0000, so of pixels 8 and 9 only the latter is. Ten pixels need two bytes, padded to
    // four.
    for (uint8_t v : {0xA0, 0x40, 0, 0}) one.push_back(v);
    DibImage e = DecodeBmp(BmpFile(one, 0), "one.bmp");  // a missing row offset is taken as "after the table"
    const ColorRef white = Rgb(255, 255, 255);
    const ColorRef expected[10] = {white, 0, white, 0, 0, 0, 0, 0, 0, white};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(e.PixelColor(x, 0), expected[x]) << x;
}

TEST(BmpFile, DamagedFilesAreRefusedClearly) {
    // The file is 14 + 40 + 1024 bytes of headers and table, then 3 rows of 8 bytes, 1102 in all.
    // The cuts below are chosen against this layout: 30 falls in the header and 600 in the table.
    const std::string good = EncodeBmp(Sample(5, 3, 8));
    // Returns a fresh copy of the good file with one field overwritten, so the cases don't affect
    // each other. Offsets count from the start of the file, 14 more than in the information
    // header: the width at 4 is patched at 18, the used colours at 32 are patched at 46.
    auto with = [&](size_t at, uint32_t value, int width) {
        std::vector<uint8_t> b(good.begin(), good.end());
        if (width == 2)
            Put16(b, at, uint16_t(value));
        else
            Put32(b, at, value);
        return std::string(b.begin(), b.end());
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Size limits and missing data give different messages. A width of 1000000 is too large even
    // with 3 rows, while 5 x 60000 is acceptable in itself and fails only because the file lacks
    // the 480000 bytes of rows. In the 60000 x 60000 case the height is spliced in as four bytes,
    // with an explicit length to keep its zeros. The height -2^31 has no positive 32-bit
    // counterpart, so its message shows that the magnitude is taken in a wider type.
    const Case cases[] = {
        {"empty", "", "t.bmp is not a bitmap file"},
        {"png", "\x89PNG\r\n\x1a\n", "t.bmp is not a bitmap file"},
        {"signature only", "BM", "Bitmap file t.bmp is truncated"},
        {"header cut", good.substr(0, 30), "Bitmap file t.bmp is truncated"},
        {"table cut", good.substr(0, 600), "Bitmap file t.bmp is truncated"},
        {"last row short", good.substr(0, good.size() - 1), "Bitmap file t.bmp is truncated"},
        {"header size 99", with(14, 99, 4), "Bitmap file t.bmp has an unknown header"},
        {"width 0", with(18, 0, 4), "Bitmap file t.bmp has an invalid size (0 x 3)"},
        {"height 0", with(22, 0, 4), "Bitmap file t.bmp has an invalid size (5 x 0)"},
        {"negative width", with(18, uint32_t(-5), 4), "Bitmap file t.bmp has an invalid size (-5 x 3)"},
        {"16 bits", with(28, 16, 2), "Bitmap file t.bmp has an unsupported format (16 bits per pixel, compression 0)"},
        {"RLE8", with(30, 1, 4), "Bitmap file t.bmp has an unsupported format (8 bits per pixel, compression 1)"},
        {"planes 2", with(26, 2, 2), "Bitmap file t.bmp has an unsupported format (8 bits per pixel, compression 0)"},
        {"huge", with(18, 1000000, 4), "Bitmap file t.bmp is too large (1000000 x 3)"},
        {"huge area", with(22, 60000, 4), "Bitmap file t.bmp is truncated"},
        {"beyond memory", with(18, 60000, 4).replace(22, 4, std::string("\x60\xEA\0\0", 4)),
         "Bitmap file t.bmp is too large (60000 x 60000)"},
        {"300 colours", with(46, 300, 4), "Bitmap file t.bmp has an invalid colour table"},
        {"rows inside the header", with(10, 20, 4), "Bitmap file t.bmp is damaged"},
        {"rows past the end", with(10, 0x7FFFFFFF, 4), "Bitmap file t.bmp is truncated"},
        {"height -2^31", with(22, 0x80000000u, 4), "Bitmap file t.bmp is too large (5 x 2147483648)"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeError(c.bytes), c.message) << c.what;

    // Every prefix of a good file is refused, never misread.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_NE(DecodeError(good.substr(0, n)), "") << n;
    // Damaged bytes anywhere give a bitmap or a message, never a crash.
    std::mt19937 random(12345);
    // The generator has a fixed seed, so a failing round comes back on every run.
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        int flips = 1 + int(random() % 4);
        // Damage stays in the first 60 bytes: both headers (54 bytes) and the start of the table,
        // where the values steer decoding. A hit may write the byte already there, so a round can
        // still hold a good file.
        for (int k = 0; k < flips; ++k) bytes[random() % 60] = char(random());
        try {
            DibImage d = DecodeBmp(bytes, "t.bmp");
            EXPECT_GT(d.Width(), 0);
        } catch (const ZelError&) {}
    }
}

TEST(BmpFile, MissingFileSaysSo) {
    TempDir dir;
    try {
        ReadBmpFile(dir.File("none.bmp"));
        // Reached only when the read returns normally; without it the test would pass though
        // nothing was thrown.
        FAIL() << "no error";
    } catch (const ZelError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read the bitmap file " + dir.File("none.bmp"));
    }
}

TEST(PrintArea, FitTable) {
    // Both devices describe the same page of 8 by 11 inches; the second has twice the vertical
    // resolution, so its pixels are not square.
    const DeviceMetrics page600{4800, 6600, 600, 600};
    const DeviceMetrics tall{4800, 13200, 600, 1200};
    struct Case {
        const char* what;
        DeviceMetrics device;
        Rect in;
        int mode, width, height;
        Rect out;
    };
    // Mode 2 reads the rectangle as margins in millimetres: 20 / 25.4 * 600 gives 472. The wide
    // bitmap gets 4800 - 2 * 472 = 3856 pixels of width and half as much height, ending at 472 +
    // 1928 = 2400. The standing one would need 7712 pixels of height at full width, so the height
    // of 5656 governs and the width is 2828. On the tall device the height doubles to 3856. Mode 3
    // multiplies the bitmap's size by the first two numbers, and mode 0 multiplies inches by the
    // resolution.
    const Case cases[] = {
        {"wide bitmap fills the width", page600, {20, 20, 20, 20}, 2, 400, 200, {472, 472, 4328, 2400}},
        {"standing bitmap fills the height", page600, {20, 20, 20, 20}, 2, 200, 400, {472, 472, 3300, 6128}},
        {"non-square pixels", tall, {20, 20, 20, 20}, 2, 400, 200, {472, 944, 4328, 4800}},
        {"whole page", page600, {1, 2, 3, 4}, 1, 400, 200, {0, 0, 4800, 6600}},
        {"scale", page600, {2, 3, 0, 0}, 3, 400, 200, {0, 0, 800, 600}},
        {"inches", page600, {1, 1, 5, 3}, 0, 400, 200, {600, 600, 3000, 1800}},
        {"other modes keep the rectangle", page600, {1, 2, 3, 4}, 4, 400, 200, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // The rectangle is both input and result, so each case works on a copy.
        Rect r = c.in;
        EXPECT_TRUE(FitPrintArea(c.device, r, c.mode, c.width, c.height)) << c.what;
        EXPECT_EQ(r, c.out) << c.what;
    }
    // An empty bitmap or a device without resolution cannot be fitted by its proportions.
    Rect r{20, 20, 20, 20};
    EXPECT_FALSE(FitPrintArea(page600, r, 2, 400, 0));
    EXPECT_FALSE(FitPrintArea(page600, r, 2, 0, 200));
    EXPECT_FALSE(FitPrintArea(DeviceMetrics{4800, 6600, 0, 0}, r, 2, 400, 200));
    // A refused fit leaves the rectangle as it was, not half converted to pixels.
    EXPECT_EQ(r, (Rect{20, 20, 20, 20}));
}

TEST(PrintArea, BlitPlanTable) {
    struct Case {
        Rect target, clip;
        int width, height;
        bool empty;
        Rect dest, source;
        bool oneToOne;
    };
    // The clip is carried back into the bitmap by the target's scale. In the second case 400 x 200
    // is stretched to 800 x 400, so the clip from 100 to 300 comes from source pixels 50 to 150.
    // The third target has exactly the bitmap's size, which makes the plan one to one wherever the
    // target lies.
    const Case cases[] = {
        {{0, 0, 800, 400}, {0, 0, 800, 400}, 400, 200, false, {0, 0, 800, 400}, {0, 0, 400, 200}, false},
        {{0, 0, 800, 400}, {100, 100, 300, 300}, 400, 200, false, {100, 100, 300, 300}, {50, 50, 150, 150}, false},
        {{10, 20, 410, 220}, {0, 0, 1000, 1000}, 400, 200, false, {10, 20, 410, 220}, {0, 0, 400, 200}, true},
        {{0, 0, 800, 400}, {900, 0, 1000, 400}, 400, 200, true, {}, {}, false},         // clip outside
        {{0, 0, 800, 400}, {0, 0, 800, 400}, 0, 200, true, {}, {}, false},              // no bitmap
        {{472, 472, 472, 2400}, {472, 472, 472, 2400}, 400, 200, true, {}, {}, false},  // collapsed target
    };
    for (const Case& c : cases) {
        DibBlitPlan p = PlanDibBlit(c.target, c.clip, c.width, c.height);
        EXPECT_EQ(p.empty, c.empty);
        // The rectangles of an empty plan are not compared, so nothing may be relied on in them.
        if (c.empty) continue;
        EXPECT_EQ(p.dest, c.dest);
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.oneToOne, c.oneToOne);
    }
}
