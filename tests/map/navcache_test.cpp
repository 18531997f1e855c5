/*
 * Checks the small overview picture of a map area: its size, the frame and clicks on it, and the
 * files that cache it. A picture is kept as a .dib beside a .nfo record, and
 * ObtainNavigatorPicture tries the given base paths before it calls the renderer. CountingRender
 * counts those calls, so the tests can tell a cache hit from a new rendering. When nothing can be
 * written, the caller still gets the picture from memory together with warnings.
 */
#include "map/navcache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "map/palette.h"
#include "tests/support/maptest.h"

namespace {
std::string Hex(const std::string& bytes) {
    std::string out;
    // Room for two digits, the space and the closing zero. The loop variable is unsigned because a
    // negative char would be widened and printed with more than two digits.
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x ", c);
        out += buffer;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// A renderer that counts its calls and paints a gradient of indexes.
struct CountingRender {
    int calls = 0;
    Size size;
    // The size comes from the member and not from the record, so a test must set both alike for
    // the picture to be accepted. Pixel (10, 5) gets index 15.
    std::unique_ptr<MapDib> operator()() {
        ++calls;
        auto dib = std::make_unique<MapDib>(size.width, size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) dib->At(x, y) = static_cast<uint8_t>((x + y) & 0xFF);
        return dib;
    }
};

// Turns the pointers into strings, because comparing const char* values would compare addresses
// and not texts.
std::vector<std::string> Texts(const std::vector<const char*>& texts) { return {texts.begin(), texts.end()}; }

std::array<ColorRef, 256> GreyColours() {
    std::array<ColorRef, 256> c{};
    // Blue runs backwards, so every index has its own colour and swapped red and blue channels
    // would be noticed: index 15 is (15, 15, 240).
    for (int i = 0; i < 256; ++i) c[static_cast<size_t>(i)] = Rgb(i, i, 255 - i);
    return c;
}
}  // namespace

TEST(NavigatorCache, Sizing) {
    struct Case {
        Size screen, area, block;
        int a, b, zoom;
        Size picture;
        bool tooLarge;
    };
    // The picture is sized in whole blocks. At zoom -10 a block of 200 points shrinks to 200 / 11
    // = 18 pixels, and 2000 points are 10 blocks, so the side is 180 and not 2000 / 11 = 181. In
    // the same way 8000 x 1000 at zoom -8 gives 40 * 22 = 880 by 5 * 22 = 110.
    const Case cases[] = {
        {{1024, 768}, {2000, 2000}, {200, 200}, 25, 19, -10, {180, 180}, false},
        {{1280, 1024}, {1200, 1200}, {200, 200}, 53, 42, -4, {240, 240}, false},  // the demo area
        {{1024, 768}, {1200, 1200}, {200, 200}, 42, 32, -6, {168, 168}, false},
        {{1920, 1080}, {6000, 6000}, {200, 200}, 16, 10, -20, {270, 270}, false},
        {{1920, 1080}, {100, 100}, {200, 200}, 150, 150, -1, {50, 50}, false},    // less than a block
        {{1920, 1080}, {8000, 1000}, {200, 200}, 12, 54, -8, {880, 110}, false},  // -3 would be 2000 wide
        {{1920, 1080}, {20000, 20000}, {200, 200}, 0, 0, 0, {0, 0}, true},
        {{1920, 1080}, {2000, 2000}, {200, 1}, 48, 0, 0, {0, 0}, true},  // block height less one is 0
    };
    for (const Case& c : cases) {
        const NavigatorSize s = NavigatorSizing(c.screen, c.area, c.block);
        EXPECT_EQ(s.tooLarge, c.tooLarge) << c.area.width << "x" << c.area.height;
        // A result that is too large carries no usable size, so its other fields are not compared.
        if (c.tooLarge) continue;
        EXPECT_EQ(s.a, c.a) << c.area.width;
        EXPECT_EQ(s.b, c.b) << c.area.width;
        EXPECT_EQ(s.zoom, c.zoom) << c.area.width;
        EXPECT_EQ(s.picture, c.picture) << c.area.width;
    }
}

TEST(NavigatorCache, RecordBytes) {
    const NavigatorRecord r{131520.0, 198960.0, 1200, 1200, 240, 240};
    // The record is 32 bytes, low byte first: two doubles of 8 bytes, then four 32-bit integers.
    // For example 1200 is 0x04b0, stored as b0 04 00 00, and 240 is f0 00 00 00.
    EXPECT_EQ(Hex(EncodeNavigatorRecord(r)),
              "00 00 00 00 00 0e 00 41 00 00 00 00 80 49 08 41 b0 04 00 00 b0 04 00 00 f0 00 00 00 f0 00 00 00");
    DemoAreaOpen open;
    // The same bytes must come from the open demo area, otherwise a record written earlier would
    // not match on the next open.
    const NavigatorRecord demo = CurrentNavigatorRecord({240, 240});
    EXPECT_EQ(EncodeNavigatorRecord(demo), EncodeNavigatorRecord(r));
}

TEST(NavigatorCache, FrameAndClicks) {
    // z = -4, origin (100, 200), a client of 800 x 600 at map zoom 0.
    const Rect frame = NavigatorViewFrame({100, 200, 900, 800}, -4);
    EXPECT_EQ(frame, (Rect{20, 40, 180, 160}));
    const std::vector<Point> dots = NavigatorFrameDots(frame);
    std::set<std::pair<int, int>> set;
    for (Point p : dots) set.insert({p.x, p.y});
    // Dots sit on every second pixel. The top and bottom sides have 80 each and the left and right
    // sides 60 each, which makes the 280 counted below.
    for (int x = 20; x < 180; x += 2) {
        EXPECT_TRUE(set.count({x, 40}) && set.count({x, 160})) << x;
        EXPECT_FALSE(set.count({x + 1, 40})) << x + 1;
    }
    for (int y = 40; y < 160; y += 2) EXPECT_TRUE(set.count({20, y}) && set.count({180, y})) << y;
    EXPECT_FALSE(set.count({178, 41}));
    EXPECT_EQ(dots.size(), 80u * 2 + 60u * 2);
    // The way back from a click multiplies by the same 5: (10, 20) becomes (50, 100).
    EXPECT_EQ(NavigatorMapPoint({10, 20}, -4), (Point{50, 100}));
}

TEST(NavigatorCache, FilesAndFallback) {
    DemoAreaOpen open;
    TempDir dir;
    const NavigatorRecord record = CurrentNavigatorRecord({240, 240});
    const std::array<ColorRef, 256> colours = GreyColours();
    CountingRender render{0, {240, 240}};
    // Captures by reference so that the count rises in this render object, even if the callable
    // itself is copied.
    auto renderer = [&render] { return render(); };
    const std::string base = dir.File("map/fm000");
    // The directory must exist before the first call if the files are to be written there.
    std::filesystem::create_directories(dir.File("map"));

    // First open: both files written, the picture as rendered.
    NavigatorPicture first = ObtainNavigatorPicture({base}, record, renderer, colours.data());
    EXPECT_EQ(render.calls, 1);
    EXPECT_TRUE(first.warnings.empty());
    ASSERT_EQ(first.picture.Width(), 240);
    EXPECT_EQ(first.picture.PixelColor(10, 5), colours[15]);
    EXPECT_EQ(ReadFile(base + ".nfo"), EncodeNavigatorRecord(record));
    EXPECT_TRUE(PathExists(base + ".dib"));

    // Second open: from the cache.
    NavigatorPicture second = ObtainNavigatorPicture({base}, record, renderer, colours.data());
    EXPECT_EQ(render.calls, 1);
    EXPECT_EQ(second.picture, first.picture);

    // A record of another picture height: rendered and written again.
    NavigatorRecord taller = record;
    taller.pictureHeight = 241;
    // Only the record differs here, while the picture file is still good. The mismatch alone must
    // cause a new rendering, and the files are then replaced.
    WriteFile(base + ".nfo", EncodeNavigatorRecord(taller));
    ObtainNavigatorPicture({base}, record, renderer, colours.data());
    EXPECT_EQ(render.calls, 2);
    EXPECT_EQ(ReadFile(base + ".nfo"), EncodeNavigatorRecord(record));

    // A picture of another size under a matching record is no cache.
    WriteBmpFile(base + ".dib", DibImage::Create(200, 200, 8));
    DibImage loaded;
    EXPECT_FALSE(LoadNavigatorCache(base, record, loaded));
    ObtainNavigatorPicture({base}, record, renderer, colours.data());
    EXPECT_EQ(render.calls, 3);
    EXPECT_TRUE(LoadNavigatorCache(base, record, loaded));

    // Damaged records and pictures are not used, whatever they hold.
    for (const std::string& nfo : {std::string(), EncodeNavigatorRecord(record).substr(0, 31),
                                   EncodeNavigatorRecord(record) + std::string(5000, 'x'), std::string(32, '\xff')}) {
        WriteFile(base + ".nfo", nfo);
        EXPECT_FALSE(LoadNavigatorCache(base, record, loaded)) << nfo.size();
    }
    // A good record goes back first, so that only the damaged picture can be the reason for
    // refusing the cache.
    WriteFile(base + ".nfo", EncodeNavigatorRecord(record));
    for (const std::string& dib : {std::string(), std::string("BM"), std::string(100, '\0')}) {
        WriteFile(base + ".dib", dib);
        EXPECT_FALSE(LoadNavigatorCache(base, record, loaded)) << dib.size();
    }
}

TEST(NavigatorCache, ReadOnlyMapDirectoryUsesTheFallback) {
    DemoAreaOpen open;
    TempDir dir;
    const NavigatorRecord record = CurrentNavigatorRecord({240, 240});
    const std::array<ColorRef, 256> colours = GreyColours();
    CountingRender render{0, {240, 240}};
    auto renderer = [&render] { return render(); };
    // Root writes into read-only directories: a directory under /proc can be made by nobody.
    std::string mapBase = "/proc/self/zel-map/fm000";
    if (::geteuid() != 0) {
        std::filesystem::create_directories(dir.File("ro"));
        ::chmod(dir.File("ro").c_str(), 0555);
        mapBase = dir.File("ro/fm000");
    }
    ::setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
    // The variable XDG_CACHE_HOME has to be set before this call, because the fallback directory
    // is placed under it.
    const std::string cacheBase = NavigatorFallbackDir(dir.File("ro")) + "/fm000";
    EXPECT_EQ(cacheBase.rfind(dir.File("cache/zel2_64/navigator/"), 0), 0u) << cacheBase;

    NavigatorPicture shown = ObtainNavigatorPicture({mapBase, cacheBase}, record, renderer, colours.data());
    EXPECT_TRUE(shown.warnings.empty());
    // The map directory comes first in the list but cannot be written, so the result names the
    // second base as the place of the files.
    EXPECT_EQ(shown.cacheBase, cacheBase);
    EXPECT_EQ(shown.picture.Width(), 240);
    ObtainNavigatorPicture({mapBase, cacheBase}, record, renderer, colours.data());
    EXPECT_EQ(render.calls, 1);  // found in the fallback

    // No place to write at all: the messages, and the picture from memory.
    NavigatorPicture nowhere =
        ObtainNavigatorPicture({mapBase, "/proc/self/zel-cache/fm000"}, record, renderer, colours.data());
    // The first message is for the failed write and the second for reading back a file that was
    // not made. The picture is returned all the same.
    EXPECT_EQ(Texts(nowhere.warnings),
              (std::vector<std::string>{"Write Error", "ERROR: Can't load newly created DIB"}));
    EXPECT_EQ(nowhere.picture.Width(), 240);
    ::chmod(dir.File("ro").c_str(), 0755);
    ::unsetenv("XDG_CACHE_HOME");
}

TEST(NavigatorCache, RenderFailures) {
    DemoAreaOpen open;
    TempDir dir;
    const NavigatorRecord record = CurrentNavigatorRecord({240, 240});
    const std::array<ColorRef, 256> colours = GreyColours();
    // Without a picture from the renderer there is nothing to write, so only the loading message
    // appears and the result is empty.
    NavigatorPicture none = ObtainNavigatorPicture(
        {dir.File("fm000")}, record, [] { return std::unique_ptr<MapDib>(); }, colours.data());
    EXPECT_TRUE(none.picture.Empty());
    EXPECT_EQ(Texts(none.warnings), (std::vector<std::string>{"ERROR: Can't load newly created DIB"}));
    EXPECT_FALSE(PathExists(dir.File("fm000.dib")));
    // A picture of 10 x 10 contradicts the 240 x 240 of the record. It is reported as bad and no
    // record is written, so a later open cannot take it for a valid cache.
    NavigatorPicture wrong = ObtainNavigatorPicture(
        {dir.File("fm000")}, record, [] { return std::make_unique<MapDib>(10, 10); }, colours.data());
    EXPECT_EQ(Texts(wrong.warnings),
              (std::vector<std::string>{"ERROR: Bad DIB!", "ERROR: Can't load newly created DIB"}));
    EXPECT_FALSE(PathExists(dir.File("fm000.nfo")));
}
