// The loss calculator's formulas against values worked by hand from their definitions (the
// results as the pages show them), the inputs they refuse, the restriction questions and the
// C-locale number texts of the pages.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "propagation/losscalc.h"
#include "services/messages.h"
#include "tests/support/commalocale.h"
#include "tests/support/testutil.h"

namespace {
// Results are compared as the text a page would show, so a difference too small to change the last
// printed decimal passes. A value lying near a rounding edge can still flip its text after a tiny
// change of formula.
std::string Shown(double value, int decimals = 2) { return FormatFixed(value, decimals); }
}  // namespace

TEST(LossCalculator, UrbanLoss) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // edits a freshly constructed default record, so a case lists just the inputs that differ
        // from the page.
        void (*change)(UrbanLossData&);
        const char *l0, *lrts, *lmsd, *total;  // null: not checked
    };
    // In the ordinary cases the total is the sum of the three terms: 91.29 + 29.89 + 28.83 =
    // 150.01. The angle cases move the rooftop term alone, so at 35 degrees 29.89 becomes 32.27
    // and the total rises by the same 2.38 to 152.39.
    const Case cases[] = {
        {"page defaults", [](UrbanLossData&) {}, "91.29", "29.89", "28.83", "150.01"},
        {"metropolitan centre", [](UrbanLossData& r) { r.townType = 0; }, "91.29", "29.89", "28.71", "149.89"},
        {"angle 35: first piece", [](UrbanLossData& r) { r.streetAngle_deg = 35; }, nullptr, "32.27", nullptr,
         "152.39"},
        {"angle 36: second piece", [](UrbanLossData& r) { r.streetAngle_deg = 36; }, nullptr, "32.46", nullptr,
         "152.57"},
        {"angle 0", [](UrbanLossData& r) { r.streetAngle_deg = 0; }, nullptr, "19.88", nullptr, "140.00"},
        {"angle 56: third piece", [](UrbanLossData& r) { r.streetAngle_deg = 56; }, nullptr, "33.77", nullptr,
         "153.88"},
        {"base above roofs, near",
         [](UrbanLossData& r) {
             // Going from the default distance to 0.3 km changes the free-space term by 20 *
             // log10(0.3) = -10.46 dB, from 91.29 to 80.83. This case and the next differ in the
             // base height alone, so the gap between their totals, 132.32 - 111.39 = 20.93, comes
             // wholly from the multiple-screen term, 21.60 - 0.67.
             r.hb_m = 40;
             r.d_km = 0.3;
         },
         "80.83", nullptr, "0.67", "111.39"},
        {"base below roofs, near",
         [](UrbanLossData& r) {
             r.hb_m = 20;
             r.d_km = 0.3;
         },
         nullptr, nullptr, "21.60", "132.32"},
        // A negative multiple-screen term lowers the total as long as Lrts + Lmsd stays positive;
        // here it does not, and the total is the free-space loss.
        {"published combination",
         [](UrbanLossData& r) {
             // Here Lrts + Lmsd = 21.74 - 36.26 = -14.52, so a plain sum would give 55.94, less
             // than free space. The total has to stay at the free-space 70.46, while the two terms
             // are still reported unclamped.
             r.streetWidth_m = 20;
             r.buildingGap_m = 500;
             r.floors = 5;
             r.hb_m = 115;
             r.f_MHz = 800;
             r.d_km = 0.1;
         },
         "70.46", "21.74", "-36.26", "70.46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UrbanLossData r;
        c.change(r);
        ASSERT_EQ(UrbanLossWI(r), 0);
        if (c.l0) {
            EXPECT_EQ(Shown(r.freeSpace_dB), c.l0);
        }
        if (c.lrts) {
            EXPECT_EQ(Shown(r.rooftop_dB), c.lrts);
        }
        if (c.lmsd) {
            EXPECT_EQ(Shown(r.multiScreen_dB), c.lmsd);
        }
        // The total has no null guard, so every case must supply its text. It is summed before
        // rounding and may differ in the last digit from the sum of the shown terms: at 36 degrees
        // those give 152.58, the total 152.57.
        EXPECT_EQ(Shown(r.total_dB), c.total);
    }
}

TEST(LossCalculator, UrbanLossRefusesOutsideItsDomainAndKeepsTheResults) {
    struct Case {
        const char* what;
        void (*change)(UrbanLossData&);
        // Code 1 is the answer to a street angle outside 0 to 90, code 2 to the other refused
        // inputs, and 0 means that the results were written.
        int code;
    };
    const Case cases[] = {
        {"angle 91", [](UrbanLossData& r) { r.streetAngle_deg = 91; }, 1},
        {"angle -1", [](UrbanLossData& r) { r.streetAngle_deg = -1; }, 1},
        {"no roof and base on the ground: kd 0/0",
         [](UrbanLossData& r) {
             // Both the roof and the base are at 0 m, so the base is not above the roofs and the
             // ratio of its height to the roof's has no value. The call must refuse instead of
             // storing a NaN.
             r.floors = 0;
             r.roofHeight_m = 0;
             r.hb_m = 0;
         },
         2},
        {"street width 0", [](UrbanLossData& r) { r.streetWidth_m = 0; }, 2},
        {"building gap -5", [](UrbanLossData& r) { r.buildingGap_m = -5; }, 2},
        {"distance 0", [](UrbanLossData& r) { r.d_km = 0; }, 2},
        {"frequency 0", [](UrbanLossData& r) { r.f_MHz = 0; }, 2},
        {"mobile antenna 0", [](UrbanLossData& r) { r.hm_m = 0; }, 2},
        {"base antenna -1", [](UrbanLossData& r) { r.hb_m = -1; }, 2},
        {"negative roofs under a low base",
         [](UrbanLossData& r) {
             // A roof at -10 m is still below a base at 0.5 m, so this odd input is computed and
             // not refused. No exact loss is expected from it, just a finite one.
             r.floors = 0;
             r.roofHeight_m = -10;
             r.hb_m = 0.5;
             r.hm_m = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UrbanLossData r;
        // Four different marker values show both an overwritten result and results swapped among
        // themselves. They are set before the change, which touches inputs only.
        r.freeSpace_dB = 1;
        r.rooftop_dB = 2;
        r.multiScreen_dB = 3;
        r.total_dB = 4;
        c.change(r);
        const int code = UrbanLossWI(r);
        EXPECT_EQ(code, c.code);
        if (code != 0) {
            EXPECT_EQ(r.freeSpace_dB, 1);
            EXPECT_EQ(r.rooftop_dB, 2);
            EXPECT_EQ(r.multiScreen_dB, 3);
            EXPECT_EQ(r.total_dB, 4);
        } else {
            EXPECT_TRUE(std::isfinite(r.total_dB));
        }
    }
    // The base above a roof of 0 m takes the branch without the division.
    UrbanLossData r;
    // With the default base height the base is above this roof, unlike the refused case with both
    // at 0. The roof is also lower than the mobile antenna, so the rooftop term is 0 and no
    // logarithm of a negative height difference is taken.
    r.floors = 0;
    r.roofHeight_m = 0;
    EXPECT_EQ(UrbanLossWI(r), 0);
    EXPECT_EQ(r.rooftop_dB, 0);
}

TEST(LossCalculator, Trees) {
    const struct {
        double depth;
        const char* loss;
    } cases[] = {{10, "4.34"}, {13.99, "6.07"}, {14, "6.05"}, {100, "19.23"}, {0, "0.00"}};
    // Up to 14 m the loss is proportional to depth: 4.34 dB for 10 m gives 0.434 * 13.99 = 6.07.
    // At exactly 14 m the second formula takes over with 6.05, so the small drop is expected and
    // fixes which side the boundary belongs to. At 100 m the proportional rule would give 43.4,
    // against 19.23.
    for (const auto& c : cases) {
        TreeLossData r;
        r.depth_m = c.depth;
        ASSERT_EQ(TreeLoss(r), 0) << c.depth;
        EXPECT_EQ(Shown(r.loss_dB), c.loss) << c.depth;
    }
    TreeLossData r;
    r.depth_m = -1;
    r.loss_dB = 7;
    EXPECT_NE(TreeLoss(r), 0);
    EXPECT_EQ(r.loss_dB, 7);
    // The depth is made valid again so that the frequency alone can cause the next refusal. The
    // marker 7 must survive both failures.
    r.depth_m = 10;
    r.f_MHz = -880;  // a negative frequency to a fractional power is not a number
    EXPECT_NE(TreeLoss(r), 0);
    EXPECT_EQ(r.loss_dB, 7);
}

TEST(LossCalculator, ParabolicGain) {
    ParabolicGainData r;
    ASSERT_EQ(ParabolicGain(r), 0);
    EXPECT_EQ(Shown(r.gain_dBi), "40.78");
    // The 45 is the dish diameter in wavelengths, and 0.6 is the efficiency. The tight tolerance
    // checks the formula itself, which the two-decimal text above cannot do.
    EXPECT_NEAR(r.gain_dBi, 10 * std::log10(0.6) + 20 * std::log10(45.0) + 9.938, 1e-12);
    // At 23000 MHz the wavelength is 300 / 23000 = 0.01304 m, so 0.6 m is 46 wavelengths: 33.26 -
    // 2.60 + 9.94 = 40.60 dBi.
    r.diameter_m = 0.6;
    r.f_MHz = 23000;
    r.efficiency = 0.55;
    ASSERT_EQ(ParabolicGain(r), 0);
    EXPECT_EQ(Shown(r.gain_dBi), "40.60");
    // The unary plus turns each lambda into a function pointer. Without it the lambdas would have
    // different types and the braced list could not be deduced.
    for (auto change :
         {+[](ParabolicGainData& p) { p.diameter_m = 0; }, +[](ParabolicGainData& p) { p.efficiency = -0.1; },
          +[](ParabolicGainData& p) { p.f_MHz = 0; }}) {
        ParabolicGainData p;
        p.gain_dBi = 5;
        change(p);
        EXPECT_EQ(ParabolicGain(p), 1);
        EXPECT_EQ(p.gain_dBi, 5);
    }
}

TEST(LossCalculator, GasAttenuation) {
    const struct {
        double f, d, humidity;
        const char* loss;  // null: no result
    } cases[] = {
        {880, 10, 10, "0.05"},    {22200, 1, 10, "0.88"},  // the water-vapour line
        {15000, 10, 10, "1.39"},  {56999, 1, 10, "11.74"}, {70000, 1, 10, "2.27"},  {63001, 1, 10, "11.85"},
        {349999, 1, 10, "52.90"}, {57000, 1, 10, nullptr}, {60000, 1, 10, nullptr}, {63000, 1, 10, nullptr},
        {350000, 1, 10, nullptr}, {0, 1, 10, nullptr},     {-5000, 1, 10, nullptr},
    };
    // The cases close in on the limits from both sides: 56999 and 63001 MHz give a loss, while
    // 57000 to 63000 is refused with both ends included, as is 350000, where 349999 still works.
    // Zero and negative frequencies are refused too. The starting loss of -1 shows that a refusal
    // writes nothing.
    for (const auto& c : cases) {
        AtmosphericLossData r;
        r.f_MHz = c.f;
        r.distance_km = c.d;
        r.humidity_gm3 = c.humidity;
        r.loss_dB = -1;
        const int code = GasAttenuation(r);
        if (c.loss) {
            ASSERT_EQ(code, 0) << c.f;
            EXPECT_EQ(Shown(r.loss_dB), c.loss) << c.f;
        } else {
            EXPECT_EQ(code, 2) << c.f;
            EXPECT_EQ(r.loss_dB, -1) << c.f;
        }
    }
}

TEST(LossCalculator, ReceiverThreshold) {
    ThresholdData r;
    // At 1 MHz the bandwidth term is zero, which leaves -114 + 5 + 10 = -99.0 dBm. For 0.025 MHz
    // below, 10 * log10(0.025) = -16.0, so -114 - 16.0 + 0 + 9 = -121.0.
    r.bandwidth_MHz = 1;
    r.noiseFactor_dB = 5;
    r.cni_dB = 10;
    ASSERT_EQ(ReceiverThreshold(r), 0);
    EXPECT_EQ(Shown(r.threshold_dBm, 1), "-99.0");
    r.bandwidth_MHz = 0.025;
    r.noiseFactor_dB = 0;
    r.cni_dB = 9;
    ASSERT_EQ(ReceiverThreshold(r), 0);
    EXPECT_EQ(Shown(r.threshold_dBm, 1), "-121.0");
    // The logarithm of a zero bandwidth is not finite, so the call returns 1 and the threshold of
    // the previous calculation stays.
    r.bandwidth_MHz = 0;
    EXPECT_EQ(ReceiverThreshold(r), 1);
    EXPECT_EQ(Shown(r.threshold_dBm, 1), "-121.0");
}

TEST(LossCalculator, CostHata) {
    const struct {
        double f, hm, hb, d;
        int32_t terrain;
        const char* loss;
    } cases[] = {{900, 1.5, 1.5, 10, 3, "159.9"},
                 {900, 1.5, 30, 5, 1, "151.3"},
                 {900, 1.5, 30, 1, 1, "126.7"},
                 {900, 1.5, 30, 5, 2, "141.4"},
                 {900, 1.5, 30, 5, 0, "151.3"}};
    // From 1 km to 5 km with a 30 m base the loss grows by (44.9 - 6.55 * log10(30)) * log10(5) =
    // 24.6 dB, from 126.7 to 151.3. Terrain 2 takes off 2 * log10(900 / 28)^2 + 5.4 = 9.9 dB,
    // giving 141.4. Terrains 0 and 1 agree in this example.
    for (const auto& c : cases) {
        HataCalcData r;
        r.f_MHz = c.f;
        r.hm_m = c.hm;
        r.hb_m = c.hb;
        r.d_km = c.d;
        r.terrain = c.terrain;
        ASSERT_EQ(CostHataLoss(r), 0);
        EXPECT_EQ(Shown(r.loss_dB, 1), c.loss) << c.d << " " << c.terrain;
    }
    for (auto change : {+[](HataCalcData& r) { r.f_MHz = 0; }, +[](HataCalcData& r) { r.hm_m = 0; },
                        +[](HataCalcData& r) { r.hb_m = -1; }, +[](HataCalcData& r) { r.d_km = 0; }}) {
        HataCalcData r;
        r.f_MHz = 900;
        r.hm_m = r.hb_m = 1.5;
        r.loss_dB = 7;
        change(r);
        EXPECT_EQ(CostHataLoss(r), 1);
        EXPECT_EQ(r.loss_dB, 7);
    }
}

TEST(LossCalculator, DefaultsFromTheProject) {
    // The test changes two globals and puts them back at its end. It uses EXPECT throughout, since
    // a failing ASSERT would return early and leave gCurrentNetwork pointing at the destroyed
    // local network.
    const StationData subscriber = gSubscriber;
    TNetwork* previous = gCurrentNetwork;
    NetworkData data;
    data.kind = kCellular;
    // The network holds frequencies in GHz and the calculator works in MHz. The default is the
    // middle of the band, (0.890 + 0.915) / 2 = 0.9025 GHz, or 902.5 MHz, and the bandwidth of
    // 0.0002 becomes 0.2.
    data.lowerFreq = 0.890;
    data.upperFreq = 0.915;
    data.bandwidth = 0.0002;
    data.cni = 9;
    TNetwork network(data);
    gCurrentNetwork = &network;
    gSubscriber.antenna.height = 1.5;
    const ThresholdData t = DefaultThresholdData();
    EXPECT_EQ(Shown(t.bandwidth_MHz, 1), "0.2");
    EXPECT_EQ(t.noiseFactor_dB, 0);
    EXPECT_EQ(t.cni_dB, 9);
    const HataCalcData h = DefaultHataCalcData();
    EXPECT_EQ(Shown(h.f_MHz, 1), "902.5");
    EXPECT_EQ(h.hm_m, 1.5);
    EXPECT_EQ(h.hb_m, 1.5);  // the base station starts at the subscriber's height
    EXPECT_EQ(h.d_km, 10);
    EXPECT_EQ(h.terrain, 3);  // rural
    // Without a current network the defaults must still be obtainable, with a bandwidth of 0.
    gCurrentNetwork = nullptr;
    EXPECT_EQ(DefaultThresholdData().bandwidth_MHz, 0);
    gCurrentNetwork = previous;
    gSubscriber = subscriber;
}

namespace {
// The questions put to the user as the calculator's sheet puts them, in order, until one is not
// answered Yes; whether the formula runs.
bool AskedAsTheSheetDoes(const std::vector<std::string>& questions) {
    for (const std::string& q : questions)
        if (AskQuestion(q, kMbYesNo) != kIdYes) return false;
    // An empty list also ends here, so inputs inside the model's range run the formula without any
    // prompt.
    return true;
}
}  // namespace

TEST(LossCalculator, RestrictionQuestions) {
    {
        ScriptedPrompts prompts;
        UrbanLossData r;  // 880 MHz, 1.5 m: inside
        EXPECT_TRUE(AskedAsTheSheetDoes(UrbanLossRangeQuestions(r)));
        EXPECT_TRUE(prompts.shown.empty());
    }
    {
        ScriptedPrompts prompts;
        prompts.Answer(kIdNo);
        UrbanLossData r;
        r.f_MHz = 700;
        EXPECT_FALSE(AskedAsTheSheetDoes(UrbanLossRangeQuestions(r)));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "Frequency 700.000 [MHz]\nParameters do not match model restriction. \nProceed anyway?");
        // The mask picks out the button choice, so other bits in the flags do not affect the
        // check.
        EXPECT_EQ(prompts.shown[0].flags & kMbButtonMask, kMbYesNo);
    }
    {
        ScriptedPrompts prompts;  // Yes to both
        UrbanLossData r;
        r.f_MHz = 700;
        r.hm_m = 5;
        EXPECT_TRUE(AskedAsTheSheetDoes(UrbanLossRangeQuestions(r)));
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].text,
                  "Subscriber antenna height 5.0 [m]\nParameters do not match model restriction. \nProceed anyway?");
    }
    const struct {
        double f, hm;
        int questions;
    } hata[] = {{300, 1.5, 1}, {100, 1.5, 1}, {2500, 1.5, 1}, {200, 1.5, 0}, {400, 1.5, 0},
                {900, 1.5, 0}, {900, 12, 1},  {900, 0.5, 1},  {300, 12, 2}};
    // The frequencies form two accepted ranges with a gap between them: 200 and 400 MHz raise no
    // question, 300 does, and so do 100 and 2500. Height is judged separately, so 300 MHz with 12
    // m asks twice. With no scripted answer each question gets Yes, which lets the second one
    // appear.
    for (const auto& c : hata) {
        ScriptedPrompts prompts;
        HataCalcData r;
        r.f_MHz = c.f;
        r.hm_m = c.hm;
        EXPECT_TRUE(AskedAsTheSheetDoes(HataCalcRangeQuestions(r)));
        EXPECT_EQ(static_cast<int>(prompts.shown.size()), c.questions) << c.f << " " << c.hm;
    }
}

TEST(LossCalculator, NumberTextsAsScanfReadsThem) {
    const struct {
        const char* text;
        bool read;
        double value;
    } doubles[] = {
        {"1.5", true, 1.5},
        {"  -2.25xyz", true, -2.25},
        {"12abc", true, 12},
        {"+3", true, 3},
        {"1e3", true, 1000},
        {".5", true, 0.5},
        {"abc", false, 0},
        {"", false, 0},
        {"+-1", false, 0},
        {"-", false, 0},
        {"0x10", true, 16},
        {"1,5", true, 1},
        // Beyond a double's range: infinity when too large, zero (or the nearest subnormal) when
        // too small, as scanf gives them.
        {"1e400", true, HUGE_VAL},
        {"-1e999x", true, -HUGE_VAL},
        {"1e-400", true, 0},
        {"-1e-400", true, 0},
        {"4e-320", true, 4e-320},
        {"0x1p-1100", true, 0},
    };
    for (const auto& c : doubles) {
        // No case expects -7, so finding it afterwards proves that a failed read left the variable
        // alone. Zeros compare equal whatever their sign, so the sign of an underflowed -1e-400 is
        // not checked.
        double v = -7;
        EXPECT_EQ(ScanLeadingDouble(c.text, v), c.read) << c.text;
        EXPECT_EQ(v, c.read ? c.value : -7) << c.text;
    }
    const struct {
        const char* text;
        bool read;
        int32_t value;
    } ints[] = {
        {"90", true, 90},          {" -35deg", true, -35},          {"+7", true, 7}, {"3.9", true, 3}, {"x", false, 0},
        {"99999999999", false, 0}, {"-2147483648", true, INT32_MIN}};
    // Unlike a double, an integer out of range is a failed read and is not clamped: 99999999999 is
    // refused, while the lowest int32 value is still accepted. Reading stops at the first
    // character that does not fit, so 3.9 gives 3.
    for (const auto& c : ints) {
        int32_t v = -7;
        EXPECT_EQ(ScanLeadingInt(c.text, v), c.read) << c.text;
        EXPECT_EQ(v, c.read ? c.value : -7) << c.text;
    }
    EXPECT_EQ(FormatFixed(880, 3), "880.000");
    // 1.25 is exact in binary and so a true tie, which goes to the even digit 2.
    EXPECT_EQ(FormatFixed(1.25, 1), "1.2");  // as printf rounds the binary value
    EXPECT_EQ(FormatFixed(-0.004, 2), "-0.00");
    EXPECT_EQ(FormatFixed(150.0082, 2), "150.01");
}

TEST(LossCalculator, NumberTextsIgnoreADecimalCommaLocale) {
    // Whatever the process's numeric locale (a Russian desktop sets a decimal comma), the pages
    // read "1.5" as 1.5 and write a point.
    std::optional<CommaLocale> locale(std::in_place);
    // The optional lets the locale be ended before the test does. The results are gathered while
    // it is in force and checked after the reset, so neither a skip nor a failure message is
    // produced under the comma locale.
    const bool comma = locale->Active();
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    double v = 0;
    const bool read = ScanLeadingDouble("1.5", v);
    const std::string shown = FormatFixed(1.5, 1);
    locale.reset();  // the C locale again
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_STREQ(probe, "1,5");  // the locale was really in force
    EXPECT_TRUE(read);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(shown, "1.5");
}
