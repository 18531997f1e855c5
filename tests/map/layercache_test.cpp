// The layer cache of the map view: which drawers each redraw level runs, which files it writes
// and reads, and how each failing step stops the paint.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

#include "map/layercache.h"
#include "map/viewstate.h"
#include "services/dib.h"
#include "tests/support/testutil.h"

namespace {
// Records the drawers called; the raster is a ramp of indexes.
class FakeDrawers : public LayerDrawers {
public:
    std::vector<std::string> calls;
    bool rasterFails = false;
    bool vectorsFail = false;
    bool underlay = false;
    std::array<ColorRef, 256> colors{};
    FakeDrawers() {
        for (int i = 0; i < 256; ++i) colors[static_cast<size_t>(i)] = Rgb(i, 255 - i, i / 2);
    }
    void BuildPalette() override { calls.push_back("Build"); }
    std::unique_ptr<MapDib> RenderRaster(Size client, std::unique_ptr<MapDib> old) override {
        calls.push_back("Render");
        if (rasterFails) return nullptr;
        auto dib = old && old->Width() == client.width && old->Height() == client.height
                       ? std::move(old)
                       : std::make_unique<MapDib>(client.width, client.height);
        for (int j = 0; j < client.height; ++j)
            for (int i = 0; i < client.width; ++i) dib->At(i, j) = static_cast<uint8_t>(i + j);
        return dib;
    }
    const ColorRef* PaletteColors() override { return colors.data(); }
    bool ApplyUnderlay(IndexedLayer& layer) override {
        calls.push_back("Underlay");
        if (underlay) layer.dib->At(0, 0) = 200;
        return underlay;
    }
    void DrawCoverages(MapDib& layer, const Rect&) override {
        calls.push_back("Cov");
        layer.At(1, 1) = 77;
    }
    void DrawRegionResults(MapDib&) override { calls.push_back("Rgn"); }
    bool DrawVectors(const IndexedLayer& layer, RgbLayer& out) override {
        calls.push_back("Vec");
        if (vectorsFail) return false;
        ExpandIndexedLayer(layer, out);
        return true;
    }
};

const Size kClient{40, 30};

struct FileWatch {
    explicit FileWatch(const LayerCache& c) : cache(c) {}
    const LayerCache& cache;
    // The modification time of each file (0 when missing).
    std::array<long long, 3> Times() const {
        std::array<long long, 3> t{};
        for (int i = 0; i < 3; ++i) {
            struct stat st;
            if (::stat(cache.FilePath(i).c_str(), &st) == 0)
                t[static_cast<size_t>(i)] = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec + st.st_ino;
        }
        return t;
    }
};
}  // namespace

TEST(LayerCache, EachLevelRunsItsDrawersAndWritesItsFiles) {
    struct Case {
        int level;
        std::vector<std::string> calls;
        std::array<bool, 3> writes;
    };
    const Case cases[] = {
        {0, {"Build", "Render", "Underlay", "Cov", "Rgn", "Vec"}, {true, true, true}},
        {1, {"Render", "Underlay", "Cov", "Rgn", "Vec"}, {true, true, true}},
        {3, {"Cov", "Rgn", "Vec"}, {false, true, true}},
        {2, {"Vec"}, {false, false, true}},
        {4, {}, {false, false, false}},
    };
    TempDir dir;
    LayerCache cache(dir.Path());
    FakeDrawers first;
    ASSERT_NE(cache.Rebuild(0, kClient, first).layer, nullptr);
    for (const Case& c : cases) {
        FakeDrawers d;
        FileWatch watch(cache);
        auto before = watch.Times();
        usleep(2000);
        LayerCache::Outcome o = cache.Rebuild(c.level, kClient, d);
        ASSERT_NE(o.layer, nullptr) << c.level;
        EXPECT_EQ(o.failure, nullptr);
        EXPECT_EQ(d.calls, c.calls) << c.level;
        auto after = watch.Times();
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i] != before[i], c.writes[i]) << c.level << " file " << i;
        // The picture carries the coverage drawn at level 3 on the raster's colours.
        ASSERT_EQ(o.layer->width, kClient.width);
        const uint8_t* px = &o.layer->rgb[(1 * kClient.width + 1) * 3];
        EXPECT_EQ(Rgb(px[0], px[1], px[2]), d.colors[77]);
    }
}

TEST(LayerCache, AFileThatWentFailsItsLevelWithItsMessage) {
    struct Case {
        int removed;
        int level;
        const char* message;
    };
    const Case cases[] = {
        {LayerCache::kVectorsFile, 4, "ERROR: Can't create Object DIB"},
        {LayerCache::kRasterFile, 3, "ERROR: Can't create Coverage DIB"},
        {LayerCache::kResultsFile, 2, "ERROR: Can't create Vector DIB"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LayerCache cache(dir.Path());
        FakeDrawers d;
        ASSERT_NE(cache.Rebuild(0, kClient, d).layer, nullptr);
        ASSERT_EQ(::unlink(cache.FilePath(c.removed).c_str()), 0);
        FakeDrawers again;
        LayerCache::Outcome o = cache.Rebuild(c.level, kClient, again);
        EXPECT_EQ(o.layer, nullptr);
        ASSERT_NE(o.failure, nullptr);
        EXPECT_STREQ(o.failure, c.message);
        // Nothing after the failed step ran.
        EXPECT_TRUE(std::find(again.calls.begin(), again.calls.end(), "Vec") == again.calls.end()) << c.level;
    }
}

TEST(LayerCache, AFileReplacedBehindItsBackIsReadAgain) {
    TempDir dir;
    LayerCache cache(dir.Path());
    FakeDrawers d;
    ASSERT_NE(cache.Rebuild(0, kClient, d).layer, nullptr);
    const unsigned generation = cache.Generation();
    // Another picture of the same size in the file: the next level-4 paint shows it.
    RgbLayer other;
    other.width = kClient.width;
    other.height = kClient.height;
    other.rgb.assign(static_cast<size_t>(kClient.width * kClient.height * 3), 9);
    WriteFile(cache.FilePath(LayerCache::kVectorsFile), EncodeRgbLayer(other));
    LayerCache::Outcome o = cache.Rebuild(4, kClient, d);
    ASSERT_NE(o.layer, nullptr);
    EXPECT_EQ(o.layer->rgb, other.rgb);
    EXPECT_NE(cache.Generation(), generation);
    // A damaged file fails.
    WriteFile(cache.FilePath(LayerCache::kVectorsFile), "BM garbage");
    EXPECT_STREQ(cache.Rebuild(4, kClient, d).failure, "ERROR: Can't create Object DIB");
}

TEST(LayerCache, FailuresOfTheDrawersAndOfWriting) {
    {
        TempDir dir;
        LayerCache cache(dir.Path());
        FakeDrawers d;
        d.vectorsFail = true;
        EXPECT_STREQ(cache.Rebuild(1, kClient, d).failure, "ERROR: Can't create vector layer...");
    }
    {
        TempDir dir;
        LayerCache cache(dir.Path());
        FakeDrawers d;
        d.rasterFails = true;
        LayerCache::Outcome o = cache.Rebuild(1, kClient, d);
        EXPECT_EQ(o.layer, nullptr);
        EXPECT_EQ(o.failure, nullptr);  // the renderer reports its own failure
        EXPECT_EQ(d.calls, (std::vector<std::string>{"Render"}));
    }
    {
        // A cache directory that cannot be written: one message, and nothing drawn after it.
        LayerCache cache("/nonexistent/zel-cache");
        FakeDrawers d;
        LayerCache::Outcome o = cache.Rebuild(1, kClient, d);
        EXPECT_STREQ(o.failure, "ERROR: Can't create tmp file...");
        EXPECT_EQ(d.calls, (std::vector<std::string>{"Render"}));
    }
    {
        // The underlay changes the raster: it is written again.
        TempDir dir;
        LayerCache cache(dir.Path());
        FakeDrawers d;
        d.underlay = true;
        LayerCache::Outcome o = cache.Rebuild(1, kClient, d);
        ASSERT_NE(o.layer, nullptr);
        EXPECT_EQ(Rgb(o.layer->rgb[0], o.layer->rgb[1], o.layer->rgb[2]), d.colors[200]);
        IndexedLayer back;
        ASSERT_TRUE(DecodeIndexedLayer(ReadFile(cache.FilePath(0)), kClient, back));
        EXPECT_EQ(back.dib->At(0, 0), 200);
    }
    {
        // No work at all for a client of no size.
        TempDir dir;
        LayerCache cache(dir.Path());
        FakeDrawers d;
        LayerCache::Outcome o = cache.Rebuild(0, {0, 100}, d);
        EXPECT_EQ(o.layer, nullptr);
        EXPECT_EQ(o.failure, nullptr);
        EXPECT_TRUE(d.calls.empty());
    }
}

TEST(LayerCache, PrivateDirectoryIsMadeOnDemandAndRemovedWithTheCache) {
    std::string dir;
    {
        LayerCache cache;
        FakeDrawers d;
        ASSERT_NE(cache.Rebuild(0, kClient, d).layer, nullptr);
        dir = cache.Directory();
        struct stat st;
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(PathExists(cache.FilePath(2)));
        EXPECT_FALSE(PathExists(cache.FilePath(2) + ".part"));
        EXPECT_TRUE(PathExists(dir + "/lock"));
        cache.DeleteFiles();
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(PathExists(cache.FilePath(i)));
        // After the files went, a level-4 paint cannot find its picture.
        EXPECT_STREQ(cache.Rebuild(4, kClient, d).failure, "ERROR: Can't create Object DIB");
    }
    EXPECT_FALSE(PathExists(dir));
}

namespace {

// A private directory as a cache leaves it: its three pictures, a part file and, when lock is
// set, its lock file (held by nobody).
std::string LeftDirectory(const TempDir& base, const std::string& name, bool lock) {
    const std::string dir = base.File(name);
    ::mkdir(dir.c_str(), 0700);
    for (const char* file : LayerCache::kFileNames) WriteFile(dir + "/" + file, "BM");
    WriteFile(dir + "/~tmpvect.bmp.part", "BM");
    if (lock) WriteFile(dir + "/lock", "4242\n");
    return dir;
}

void AgeDirectory(const std::string& dir, int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::time(nullptr) - seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, dir.c_str(), times, 0);
}
}  // namespace

// At start the private directories of programs that no longer run go: those whose lock nobody
// holds (a program killed before its end), and lockless ones unchanged for a day. A running
// program's directory (its lock is held), a young lockless one, one that holds other files, a link
// and other names stay.
TEST(LayerCache, StaleDirectoriesOfProgramsThatNoLongerRunAreRemoved) {
    TempDir base;
    ScopedEnv use("XDG_RUNTIME_DIR", base.Path().c_str());  // the caches' private directories go there
    // A program killed while it showed a map: its cache never reached its end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        LayerCache cache;
        FakeDrawers d;
        const bool made = cache.Rebuild(0, kClient, d).layer != nullptr;
        const std::string dir = made ? cache.Directory() : std::string();
        if (::write(fds[1], dir.c_str(), dir.size()) < 0) ::_exit(1);
        ::close(fds[1]);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    ::close(fds[1]);
    char buffer[4096] = {};
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    const std::string killed(buffer, static_cast<size_t>(n));
    ASSERT_TRUE(PathExists(killed + "/lock"));
    ASSERT_TRUE(PathExists(killed + "/~tmpvect.bmp"));

    // A program that runs: this one.
    LayerCache running;
    FakeDrawers d;
    ASSERT_NE(running.Rebuild(0, kClient, d).layer, nullptr);
    ASSERT_TRUE(PathExists(running.Directory() + "/lock"));

    const std::string dead = LeftDirectory(base, "zel2-map-dead01", true);
    const std::string oldLockless = LeftDirectory(base, "zel2-map-old001", false);
    AgeDirectory(oldLockless, 2 * 24 * 3600);
    const std::string youngLockless = LeftDirectory(base, "zel2-map-young1", false);
    AgeDirectory(youngLockless, 3600);
    const std::string foreign = LeftDirectory(base, "zel2-map-other1", true);
    WriteFile(foreign + "/notes.txt", "mine");
    const std::string otherName = LeftDirectory(base, "maps-dead01", true);
    const std::string target = LeftDirectory(base, "target", true);
    const std::string link = base.File("zel2-map-link01");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    EXPECT_EQ(RemoveStaleLayerCaches(base.Path()), 3);
    const struct {
        const std::string& dir;
        bool stays;
    } cases[] = {
        {killed, false}, {running.Directory(), true}, {dead, false}, {oldLockless, false}, {youngLockless, true},
        {foreign, true}, {otherName, true},           {link, true},
    };
    for (const auto& c : cases) EXPECT_EQ(PathExists(c.dir), c.stays) << c.dir;
    EXPECT_TRUE(PathExists(foreign + "/~tmpmap.bmp"));  // nothing of it was removed
    EXPECT_TRUE(PathExists(target + "/lock"));
    EXPECT_TRUE(PathExists(running.FilePath(LayerCache::kVectorsFile)));
    // The running cache still works, and takes its directory with it at its end.
    EXPECT_NE(running.Rebuild(4, kClient, d).layer, nullptr);
}

TEST(LayerFiles, RoundTripAndRefuseWhatTheyDidNotWrite) {
    MapDib dib(5, 3);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) dib.At(i, j) = static_cast<uint8_t>(10 * j + i);
    std::array<ColorRef, 256> colors{};
    colors[12] = Rgb(1, 2, 3);
    std::string bytes = EncodeIndexedLayer(dib, colors.data());
    IndexedLayer back;
    ASSERT_TRUE(DecodeIndexedLayer(bytes, {5, 3}, back));
    EXPECT_EQ(back.dib->At(2, 1), 12);
    EXPECT_EQ(back.colors[12], Rgb(1, 2, 3));
    // The file is an ordinary bitmap: the general reader sees the same pixels.
    DibImage image = DecodeBmp(bytes, "layer");
    EXPECT_EQ(image.PixelColor(2, 1), Rgb(1, 2, 3));

    RgbLayer rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::string rgbBytes = EncodeRgbLayer(rgb);
    RgbLayer rgbBack;
    ASSERT_TRUE(DecodeRgbLayer(rgbBytes, {3, 2}, rgbBack));
    EXPECT_EQ(rgbBack.rgb, rgb.rgb);
    EXPECT_EQ(DecodeBmp(rgbBytes, "vect").PixelColor(1, 0), Rgb(4, 5, 6));

    struct Bad {
        std::string bytes;
        Size size;
    };
    const Bad bad[] = {
        {"", {5, 3}},
        {bytes.substr(0, bytes.size() - 1), {5, 3}},  // truncated rows
        {bytes.substr(0, 60), {5, 3}},
        {bytes, {6, 3}},  // another size than the view
        {bytes, {5, 4}},
        {bytes, {0, 0}},
        {rgbBytes, {5, 3}},
        {std::string(2000, 'B'), {5, 3}},
    };
    for (const Bad& b : bad) {
        IndexedLayer out;
        EXPECT_FALSE(DecodeIndexedLayer(b.bytes, b.size, out)) << b.bytes.size();
    }
    RgbLayer out;
    EXPECT_FALSE(DecodeRgbLayer(bytes, {5, 3}, out));
    EXPECT_FALSE(DecodeRgbLayer(rgbBytes.substr(0, rgbBytes.size() - 2), {3, 2}, out));
}

TEST(Underlay, CoversThePartOfTheViewThatTheAreaOccupies) {
    struct Case {
        int zoom;
        Point origin;
        Rect dest;
        Rect source;
    };
    const Case cases[] = {
        {0, {0, 0}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {0, {400, 300}, {0, 0, 600, 500}, {400, 300, 1000, 800}},
        {1, {100, 100}, {0, 0, 800, 600}, {100, 100, 500, 400}},
        {-1, {0, 0}, {0, 0, 500, 400}, {0, 0, 1000, 800}},
        {0, {1200, 0}, {}, {}},  // the area lies left of the view
    };
    for (const Case& c : cases) {
        UnderlayPlan p = PlanUnderlay({1000, 800}, c.zoom, c.origin, {800, 600});
        EXPECT_EQ(p.empty, c.dest.IsEmpty()) << c.zoom;
        if (p.empty) continue;
        EXPECT_EQ(p.dest, c.dest) << c.zoom << " " << c.origin.x;
        EXPECT_EQ(p.source, c.source) << c.zoom << " " << c.origin.x;
    }
}

TEST(Underlay, PaintsTheMapPointUnderEachPixelInTheNearestColours) {
    DibImage under = DibImage::Create(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) under.SetPixel(x, y, x == 3 && y == 2 ? Rgb(250, 10, 10) : Rgb(10, 10, 240));
    IndexedLayer layer;
    layer.dib = std::make_unique<MapDib>(10, 10);
    layer.colors.fill(0);
    layer.colors[1] = Rgb(255, 255, 255);
    UnderlayPlan p = PlanUnderlay({4, 3}, 1, {0, 0}, {10, 10});  // two pixels a point
    EXPECT_EQ(p.dest, (Rect{0, 0, 8, 6}));
    ApplyUnderlay(layer, under, p, 2);
    // The free entries hold a colour cube; red and blue land on its corners.
    const uint8_t blue = layer.dib->At(0, 0), red = layer.dib->At(7, 5);
    EXPECT_EQ(layer.colors[blue], Rgb(0, 0, 255));
    EXPECT_EQ(layer.colors[red], Rgb(255, 0, 0));
    EXPECT_EQ(layer.dib->At(6, 4), red);
    EXPECT_EQ(layer.dib->At(5, 5), blue);
    EXPECT_EQ(layer.dib->At(8, 0), 0);  // outside the area: as rendered
}
