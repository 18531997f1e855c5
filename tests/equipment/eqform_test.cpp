// The database dialogs' texts without windows: the order of the lists, and field texts that read
// back as what is stored.
#include "equipment/eqform.h"

#include <gtest/gtest.h>

namespace {
// The names in the order of their list.
std::vector<std::string> InListOrder(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (size_t i : EquipmentNameOrder(names)) out.push_back(names[i]);
    return out;
}
}  // namespace

TEST(EquipmentForm, NamesInTheirListOrder) {
    const std::vector<std::string> names = {"b-Yagi",  "Default", "A-Omni", "a-omni",  "Яги", "антенна",
                                            "Антенна", "Ёлка",    "ёж",     "1/2 LDF", "Zeta"};
    EXPECT_EQ(InListOrder(names), (std::vector<std::string>{"1/2 LDF", "A-Omni", "a-omni", "b-Yagi", "Default", "Zeta",
                                                            "Антенна", "антенна", "Яги", "ёж", "Ёлка"}));
    EXPECT_TRUE(InListOrder({}).empty());
    // Bytes that are no UTF-8 keep a place too.
    EXPECT_EQ(InListOrder({"\xE9", "a"}).size(), 2u);
}

TEST(EquipmentForm, FieldTextsReadBackAsStored) {
    const AntennaTexts d = AntennaFieldTexts(Antenna_Data());
    EXPECT_EQ(d.gain, "0.00");
    EXPECT_EQ(d.fmin, "1.000");
    EXPECT_EQ(d.fmax, "150000.000");
    struct Case {
        float gain, fmin;
        const char* gainText;
        const char* fminText;
    };
    for (const Case& c : {Case{17.125f, 0.8f, "17.125", "800.000"}, Case{3.5f, 0.0123456f, "3.50", "12.3456"},
                          Case{0.1f, 1.5f, "0.10", "1500.000"}}) {
        Antenna_Data a;
        a.gain = c.gain;
        a.fmin = c.fmin;
        const AntennaTexts t = AntennaFieldTexts(a);
        EXPECT_EQ(t.gain, c.gainText);
        EXPECT_EQ(t.fmin, c.fminText);
        Antenna_Data back;
        ApplyAntennaTexts(t, back);
        EXPECT_EQ(back.gain, a.gain);
        EXPECT_EQ(back.fmin, a.fmin);
        EXPECT_EQ(back.fmax, a.fmax);
    }

    EXPECT_EQ(TransceiverFieldTexts(TransceiverEntry()).fmin, "1.000");
    TransceiverEntry e;
    e.name = "R";
    e.fmin = 0.8;
    e.maxPower = 27.999;
    e.minThreshold = -101.5;
    const TRx_dlg_set t = TransceiverFieldTexts(e);
    EXPECT_EQ(t.fmin, "800.000");
    EXPECT_EQ(t.power, "27.999");
    EXPECT_EQ(t.threshold, "-101.50");
    EXPECT_EQ(TransceiverFromTexts(t), e);

    WaveguideEntry w;
    w.name = "W";
    w.reserved = 5.0;
    w.loss = 4.125;
    const WaveguideTexts wt = WaveguideFieldTexts(w);
    EXPECT_EQ(wt.loss, "4.125");
    const WaveguideEntry back = WaveguideFromTexts(wt);
    EXPECT_EQ(back.loss, 4.125);
    EXPECT_EQ(back.reserved, 0.0);  // a record from the fields holds no reserved number
}

// A value that no number of decimals up to 17 shows as it is stored (a tiny one, a whole number
// beyond 2^53 that reads back as another band) is shown with 17 digits; a whole number that reads
// back keeps the field's decimals, however many digits it has.
TEST(EquipmentForm, ValuesBeyondWhatDecimalsShow) {
    const struct {
        double power;
        const char* shown;
    } powers[] = {{1e-300, "1e-300"},
                  {-1e-300, "-1e-300"},
                  {4e-18, "4.0000000000000003e-18"},
                  {6e-18, "5.9999999999999997e-18"},
                  {0x1p53 + 2, "9007199254740994.00"},
                  {0.1, "0.10"}};
    for (const auto& c : powers) {
        TransceiverEntry e;
        e.maxPower = c.power;
        EXPECT_EQ(TransceiverFieldTexts(e).power, c.shown) << c.power;
    }
    TransceiverEntry e;
    e.maxPower = -1e300;
    const std::string huge = TransceiverFieldTexts(e).power;
    EXPECT_EQ(huge.size(), 305u);
    EXPECT_EQ(huge.substr(0, 20), "-1000000000000000052");
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
    // Bands in GHz shown in MHz.
    e.fmin = 1e-300;
    e.fmax = 3.730316598396259e+20;  // x 1000 / 1000 is another number
    EXPECT_EQ(TransceiverFieldTexts(e).fmin, "1e-297");
    EXPECT_EQ(TransceiverFieldTexts(e).fmax, "3.7303165983962585e+23");
}

TEST(EquipmentForm, TextsThatHoldNoNumber) {
    Antenna_Data a;
    a.gain = 7;
    ApplyAntennaTexts({"N", "M", "x", "1e300", " 2500 MHz"}, a);
    EXPECT_EQ(a.name, "N");
    EXPECT_EQ(a.gain, 7.0f);    // no number: kept
    EXPECT_EQ(a.fmin, 0.001f);  // more than a float holds: kept
    EXPECT_EQ(a.fmax, 2.5f);    // the number at the start, as "%f" reads it
    const TransceiverEntry e = TransceiverFromTexts({"T", "", "nan", "", "", ""});
    EXPECT_EQ(e.fmin, TransceiverEntry().fmin);
    EXPECT_EQ(e.fmax, TransceiverEntry().fmax);
}

// A band typed in MHz is kept as the GHz nearest what was typed, and shown again as typed.
TEST(EquipmentForm, TypedMegahertzAreTheNearestGigahertz) {
    const struct {
        const char* typed;
        double ghz;
        const char* shown;
    } cases[] = {{"7725", 7.725, "7725.000"},
                 {"7425.5", 7.4255, "7425.500"},
                 {"1880", 1.88, "1880.000"},
                 {"824", 0.824, "824.000"},
                 {"0.35", 0.00035, "0.350"}};
    for (const auto& c : cases) {
        const TransceiverEntry e = TransceiverFromTexts({"T", c.typed, c.typed, "30", "-100", "5"});
        EXPECT_EQ(e.fmin, c.ghz) << c.typed;
        EXPECT_EQ(e.fmax, c.ghz) << c.typed;
        EXPECT_EQ(TransceiverFieldTexts(e).fmin, c.shown);
        Antenna_Data a;
        ApplyAntennaTexts({"A", "M", "10", c.typed, c.typed}, a);
        EXPECT_EQ(a.fmin, static_cast<float>(c.ghz)) << c.typed;
        EXPECT_EQ(AntennaFieldTexts(a).fmin, c.shown);
    }
}

// What the dialogs say about records that read: each shown value that its field would refuse, with
// that field's message, and an antenna's pattern values outside 0 - 1 or tables that do not run
// from -180 to 180 degrees. The Default records and values at the bounds say nothing.
TEST(EquipmentForm, ValuesOutOfTheirFieldsRange) {
    const auto antenna = [](float gain, float fmin, float fmax, PatternTable horizontal) {
        Antenna_Data a;
        a.gain = gain;
        a.fmin = fmin;
        a.fmax = fmax;
        a.horizontalCo = std::move(horizontal);
        return a;
    };
    const PatternTable omni = Antenna_Data().horizontalCo;
    using Texts = std::vector<std::string>;
    struct AntennaCase {
        const char* what;
        Antenna_Data antenna;
        Texts problems;
    };
    const AntennaCase antennas[] = {
        {"the Default", Antenna_Data(), {}},
        {"at the bounds", antenna(999, 0.00001f, 150, omni), {}},
        {"gain", antenna(1000, 0.001f, 150, omni), {"Gain must be in the range 0 - 999"}},
        {"negative gain", antenna(-3, 0.001f, 150, omni), {"Gain must be in the range 0 - 999"}},
        {"both band edges",
         antenna(0, 0.000001f, 151, omni),
         {"min frequency must be in the range 0.01 - 150000", "min frequency must be in the range 0.01 - 150000"}},
        {"a pattern value",
         antenna(0, 0.001f, 150, {{-180, 1}, {0, 1.5f}, {180, 1}}),
         {"a pattern value lies outside 0 - 1"}},
        {"a table cut short",
         antenna(0, 0.001f, 150, {{-180, 1}, {0, 1}}),
         {"a pattern does not run from -180 to 180 degrees"}},
    };
    for (const AntennaCase& c : antennas) EXPECT_EQ(AntennaFieldProblems(c.antenna), c.problems) << c.what;

    const auto trx = [](double fmin, double power, double threshold, double noise) {
        TransceiverEntry e;
        e.fmin = fmin;
        e.maxPower = power;
        e.minThreshold = threshold;
        e.noiseFigure = noise;
        return e;
    };
    struct TrxCase {
        const char* what;
        TransceiverEntry entry;
        Texts problems;
    };
    const TrxCase transceivers[] = {
        {"the Default", TransceiverEntry(), {}},
        {"at the bounds", trx(0.001, 100, -150, 10), {}},
        {"frequency", trx(0.0000001, 90, -110, 0), {"Freguency must be in the range 0.001 - 200000"}},
        {"power and threshold",
         trx(0.001, 150, -5, 0),
         {"Power must be in the range -50 - 100", "Rx threshold must be in the range -150 - -10"}},
        {"noise figure", trx(0.001, 90, -110, 10.5), {"Noise figure must be in the range 0 - 10"}},
    };
    for (const TrxCase& c : transceivers) EXPECT_EQ(TransceiverFieldProblems(c.entry), c.problems) << c.what;

    WaveguideEntry w;
    EXPECT_TRUE(WaveguideFieldProblems(w).empty());
    w.loss = 99;
    EXPECT_TRUE(WaveguideFieldProblems(w).empty());
    w.loss = 150;
    EXPECT_EQ(WaveguideFieldProblems(w), Texts{"Loss must be in the range 0 - 99"});
    w.loss = -0.5;
    EXPECT_EQ(WaveguideFieldProblems(w), Texts{"Loss must be in the range 0 - 99"});
}
