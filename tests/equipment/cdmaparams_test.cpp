/*
 * Checks the text forms of a CDMA parameter set. CdmaTexts turns a set into its edit texts and
 * ReadCdmaTexts parses them back, taking the unit as an argument beside the texts. PowerBoxTexts
 * derives the power displays from the same set, or returns no value when it has nothing to show.
 */
#include "equipment/cdmaparams.h"

#include <gtest/gtest.h>

TEST(CdmaParameters, DefaultsAsTheEditsShowThem) {
    const CdmaEditTexts texts = CdmaTexts(CDMAParameterSet());
    const CdmaEditTexts expected = {"255", "4", "64", "216", "186", "67",  "160", "108", "80", "-7.5", "28", "32", "3",
                                    "5",   "8", "7",  "0",   "0",   "7.0", "0",   "3",   "0",  "0",    "0",  "3",  "0"};
    EXPECT_EQ(texts, expected);
    // Read back they give the defaults again; empty texts read as 0.
    const CDMAParameterSet back = ReadCdmaTexts(texts, kCdmaWatt);
    EXPECT_EQ(CdmaTexts(back), expected);
    CdmaEditTexts empty;
    const CDMAParameterSet zero = ReadCdmaTexts(empty, kCdmaDbm);
    EXPECT_EQ(zero.relativeValue, 0);
    EXPECT_EQ(zero.ebNo_dB, 0.0f);
    EXPECT_EQ(zero.unit, kCdmaDbm);
    CdmaEditTexts odd = texts;
    // Text after the leading number is ignored, so "12x" reads as 12. Position 0 is the relative
    // value, position 9 the minimum pilot to total ratio.
    odd[0] = "12x";
    odd[9] = "-7.25dB";
    const CDMAParameterSet read = ReadCdmaTexts(odd, kCdmaWatt);
    EXPECT_EQ(read.relativeValue, 12);
    EXPECT_EQ(read.minPilotToTotal_dB, -7.25f);
}

TEST(CdmaParameters, PowerBoxes) {
    struct Case {
        int32_t unit, relative, reference;
        // pilot (105), paging (106), sync (107), traffic max (108), SRC_WIN.R (117), power step (120);
        // null: not checked
        const char* boxes[6];
    };
    // In watts the reference is scaled by the channel's share: 4 * 216 / 255 = 3.388235, or
    // 3388.235 in milliwatts. In dBm the share is added as a logarithm: 4 + 10 * log10(216 / 255)
    // = 3.279136. A share of 0 has no logarithm, so that box is empty.
    const Case cases[] = {
        {kCdmaWatt, 255, 4, {" 3.388235", " 2.917647", " 1.050980", " 2.509804", " 0.000000", " 0.047059"}},
        {kCdmaMilliwatt, 255, 4, {"3388.235", "2917.647", "1050.980", "2509.804", "   0.000", "  47.059"}},
        {kCdmaDbm, 255, 4, {" 3.279136", " 2.629728", "-1.804654", " 1.975798", "", "-15.294189"}},
        {kCdmaWatt, 1, 4, {"864.000000", nullptr, nullptr, nullptr, nullptr, nullptr}},
        {kCdmaDbm, 255, -99, {"-99.720864", nullptr, nullptr, nullptr, nullptr, "-118.294189"}},
    };
    const size_t index[6] = {0, 1, 2, 3, 12, 15};
    for (const Case& c : cases) {
        CDMAParameterSet s;
        s.unit = c.unit;
        s.relativeValue = c.relative;
        s.referencePower = c.reference;
        const auto boxes = PowerBoxTexts(s);
        // Fatal, because the loop below dereferences the optional.
        ASSERT_TRUE(boxes.has_value());
        for (size_t k = 0; k < 6; ++k) {
            if (!c.boxes[k]) continue;
            EXPECT_EQ((*boxes)[index[k]], c.boxes[k]) << c.unit << " " << c.reference << " " << k;
        }
    }
    // A relative value that is not positive leaves the boxes as they are.
    CDMAParameterSet s;
    for (int32_t relative : {0, -5}) {
        s.relativeValue = relative;
        EXPECT_FALSE(PowerBoxTexts(s).has_value());
    }
}
