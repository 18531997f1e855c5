#include "map/layerfiles.h"

#include <gtest/gtest.h>

#include "platform/strutil.h"
#include "tests/support/testutil.h"

// Drawing gives its warnings to the thread's scope, each file once until the layers are reset.
TEST(LayerFiles, WarningsOncePerFileUntilForgotten) {
    // The record of files already warned about outlives a test, so it is cleared first; an entry
    // left for "/a" would swallow the first message.
    ForgetLayerWarnings();
    KeptWarnings drawing;
    WarnOnceAbout("/a", "first about a");
    WarnOnceAbout("/b", "about b");
    WarnOnceAbout("/a", "second about a");
    EXPECT_EQ(drawing.Take(), (std::vector<std::string>{"first about a", "about b"}));
    // Take empties the kept messages but not the record of files, so "/a" stays silent.
    WarnOnceAbout("/a", "third about a");
    EXPECT_TRUE(drawing.Take().empty());
    EXPECT_FALSE(FirstWarningAbout("/b"));
    ForgetLayerWarnings();
    WarnOnceAbout("/a", "next project");
    EXPECT_EQ(drawing.Take(), std::vector<std::string>{"next project"});
    EXPECT_TRUE(FirstWarningAbout("/b"));
    // Leaves no entry for "/a" or "/b" to later tests.
    ForgetLayerWarnings();
}

// Leading blanks and one sign are accepted and text after the digits is ignored, as with scanf.
// Values out of range are refused rather than wrapped or clamped.
TEST(LayerFiles, NumbersAsScanfReadsThem) {
    struct Case {
        const char* field;
        bool ok;
        int32_t value;
    };
    const Case ints[] = {{"12", true, 12},
                         {"  -7x", true, -7},
                         {"+3", true, 3},
                         {"\t0", true, 0},
                         {"", false, 0},
                         {"x1", false, 0},
                         {"+-3", false, 0},
                         {"- 3", false, 0},
                         {"2147483647", true, INT32_MAX},
                         {"2147483648", false, 0},
                         {"-2147483648", true, INT32_MIN}};
    for (const Case& c : ints) {
        SCOPED_TRACE(c.field);
        int32_t v = 99;
        EXPECT_EQ(ScanFieldInt32(c.field, v), c.ok);
        // The 99 set beforehand shows that a refused field leaves the output untouched.
        EXPECT_EQ(v, c.ok ? c.value : 99);
    }
    uint32_t u = 0;
    EXPECT_TRUE(ScanFieldUint32(" 4294967295,", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(ScanFieldUint32("4294967296", u));
    // A minus sign is refused here, whereas scanf's %u would wrap -1 to 4294967295.
    EXPECT_FALSE(ScanFieldUint32("-1", u));

    std::string_view text = " 1.5e3\t-2.25 rest";
    double x = 0, y = 0;
    // Each call removes the number and the blanks before it from the front of the view: after the
    // first, "\t-2.25 rest" is left.
    ASSERT_TRUE(TakeFiniteDouble(text, x));
    ASSERT_TRUE(TakeFiniteDouble(text, y));
    EXPECT_EQ(x, 1500);
    EXPECT_EQ(y, -2.25);
    EXPECT_EQ(text, " rest");
    EXPECT_FALSE(TakeFiniteDouble(text, x));
    // Words for infinity and not-a-number are refused, and so is 1e999, which overflows a double.
    // On failure the view keeps its full text, leading blank included.
    for (const char* bad : {"", " ", "nan", "inf", "-inf", "1e999", ",1", "."}) {
        std::string_view t = bad;
        EXPECT_FALSE(TakeFiniteDouble(t, x)) << bad;
        EXPECT_EQ(t, bad);
    }
}
