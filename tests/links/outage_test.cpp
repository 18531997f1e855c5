// The outage models against values worked from their formulas (CCIR occurrence factor, Barnett and
// Vigants, the dispersive ANT term), the G.826 hop objectives, the noise floor (-174 dBm/Hz +
// 10 log B) and the layout of the three reports.
#include "links/outage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prompts.h"
#include "platform/strutil.h"

namespace {
OutageDirectionInput Direction(double cfm, double d = 40) {
    OutageDirectionInput in;
    in.f_GHz = 7.5;
    in.d_km = d;
    in.cfm_dB = cfm;
    return in;
}

std::vector<std::string> Texts(const ZelReport& r) {
    std::vector<std::string> out;
    for (const Report_Item& item : r.Lines()) out.push_back(item.text);
    return out;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i);
    return -1;
}

// A link of 40 km at 7.4995 GHz: A->B with a margin of 35 dB into a receiver with 10 m of space
// diversity, B->A 2.5 dB short of its threshold; no interference.
OutageLinkData SampleLink() {
    OutageLinkData d;
    d.valid = true;
    d.captionAB = "Path: A1-B1";
    d.captionBA = "Path: B1-A1";
    d.nameA = "A1";
    d.nameB = "B1";
    d.longitudeA = "E 37-2-48.00";
    d.latitudeA = "N 55-1-36.00";
    d.longitudeB = "E 37-20-0.00";
    d.latitudeB = "N 55-10-0.00";
    d.d_km = 40;
    d.bandwidth_MHz = 28;
    d.noiseFigure_dB = 5;
    d.powerA_dBm = d.powerB_dBm = 28;
    d.thresholdB_dBm = -78;
    d.thresholdA_dBm = -40.5;
    d.fA_GHz = d.fB_GHz = 7.4995;
    d.heightA_m = 30;
    d.heightB_m = 45.5;
    d.azimuthA = 90;
    d.azimuthB = 270;
    d.downtiltA = -1;
    d.downtiltB = 1;
    d.gainA = d.diversityGainA = 38.5f;
    d.gainB = d.diversityGainB = 38.5f;
    d.spaceDiversityB_m = 10;
    d.signalAB_dBm = d.signalBA_dBm = -43;
    d.lossAB_dB = d.lossBA_dB = 148;
    d.interferenceA_dBm = d.interferenceB_dBm = -200;
    return d;
}
}  // namespace

TEST(OutageObjectives, G826Table) {
    struct Case {
        double d, r, allocation, es, ses;  // es/ses: the report's values, twice the objectives
        bool esLine;
    } cases[] = {
        {50, 155.5, 0.011, 111006.72, 1387.58, true}, {50, 160, 0.011, 0, 1387.58, false},
        {50, 1.0, 0.011, 0.00, 0.00, true},           {40, 2.048, 0.0108, 27247.10, 1362.36, true},
        {40, 5, 0.0108, 34058.88, 1362.36, true},     {40, 55, 0.0108, 108988.42, 1362.36, true},
        {100, 3500, 0.012, 0, 0.00, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(G826Allocation(c.d), c.allocation, 1e-12) << c.d;
        EXPECT_NEAR(2 * G826ESObjective(c.d, c.r), c.es, 0.005) << c.d << " " << c.r;
        EXPECT_NEAR(2 * G826SESObjective(c.d, c.r), c.ses, 0.005) << c.d << " " << c.r;
    }
}

TEST(OutageNoise, FloorAndDegradation) {
    EXPECT_NEAR(ThermalNoise_dBm(28, 5), -94.528, 0.0005);  // -174 + 10 log 28e6 + 5
    const double n = ThermalNoise_dBm(28, 5);
    EXPECT_NEAR(ThresholdDegradation_dB(-200, n), 1.2e-10, 0.1e-10);
    EXPECT_NEAR(ThresholdDegradation_dB(n, n), 3.0103, 0.0001);
    EXPECT_NEAR(ThresholdDegradation_dB(-95, n), 2.7809, 0.0001);
    EXPECT_NEAR(PowerSum_dBm(-90, -100), -89.586, 0.0005);
    EXPECT_NEAR(PowerSum_dBm(-200, -999), -200.0, 1e-9);
}

TEST(OutageModels, CcirDirections) {
    struct Case {
        double cfm, d, space, freq;
        double improvement, outage, availability;
    } cases[] = {
        {35, 40, 0, 0, 0, 6554.63, 99.9792},
        {35, 40, 10, 0, 71.15, 92.12, 99.9997},
        {25, 40, 10, 0, 7.12, 9212.26, 99.9708},
        {10, 60, 1, 0, 1, 4663704.21, 85.2115},   // raised to 1: diversity never worsens the outage
        {35, 40, 0, 28, 3.15, 2078.10, 99.9934},  // the separation in GHz (in MHz it would be 100)
        {15, 40, 0, 28, 1, 655463.45, 97.9215},   // 0.0315 raised to 1
        {0, 40, 0, 0, 0, 20727574.29, 34.2733},
    };
    OutageClimate climate;
    for (const Case& c : cases) {
        OutageDirectionInput in = Direction(c.cfm, c.d);
        in.spaceDiversity_m = c.space;
        in.freqDiversity_MHz = c.freq;
        const OutageDirectionResult r = OutageCCIR(in, climate);
        ASSERT_TRUE(r.computed);
        EXPECT_NEAR(c.freq != 0 ? r.frequencyImprovement : r.spaceImprovement, c.improvement, 0.005) << c.cfm;
        EXPECT_NEAR(r.outage_s, c.outage, 0.005 + c.outage * 1e-9) << c.cfm;
        EXPECT_NEAR(r.availability, c.availability, 0.00005) << c.cfm;
    }
    // Both diversities: the frequency branch alone.
    OutageDirectionInput both = Direction(35);
    both.spaceDiversity_m = 10;
    both.freqDiversity_MHz = 28;
    const OutageDirectionResult r = OutageCCIR(both, climate);
    EXPECT_NEAR(r.frequencyImprovement, 3.15, 0.005);
    EXPECT_EQ(r.spaceImprovement, 0);
    // An occurrence factor of 1: the availability stops at 0.
    climate.climateKQ = 1;
    const OutageDirectionResult worst = OutageCCIR(Direction(0), climate);
    EXPECT_NEAR(worst.outage_s, 1.0364e12, 0.0001e12);
    EXPECT_EQ(worst.availability, 0.0);
    // A negative margin computes nothing.
    EXPECT_FALSE(OutageCCIR(Direction(-0.1), climate).computed);
    // Rain at 35 dB on 40 km at 7.5 GHz: the 0.001 % column already fits.
    EXPECT_DOUBLE_EQ(OutageCCIR(Direction(35), OutageClimate()).rainPercent, 0.001);
}

TEST(OutageModels, VigantDirections) {
    struct Case {
        double cfm, space, freq, improvement, outage, availability;
    } cases[] = {
        {35, 0, 0, 0, 732.44, 99.9977},
        {35, 10, 0, 71.88, 10.19, 99.99997},
        {10, 1, 0, 1, 231616.32, 99.2655},
        {35, 0, 28, 3.15, 232.21, 99.9993},
    };
    OutageClimate climate;
    for (const Case& c : cases) {
        OutageDirectionInput in = Direction(c.cfm);
        in.spaceDiversity_m = c.space;
        in.freqDiversity_MHz = c.freq;
        const OutageDirectionResult r = OutageVigant(in, climate);
        EXPECT_NEAR(c.freq != 0 ? r.frequencyImprovement : r.spaceImprovement, c.improvement, 0.005) << c.cfm;
        EXPECT_NEAR(r.outage_s, c.outage, 0.005) << c.cfm;
        EXPECT_NEAR(r.availability, c.availability, 0.00005) << c.cfm;
    }
    climate.climateC = 0;
    const OutageDirectionResult calm = OutageVigant(Direction(35), climate);
    EXPECT_EQ(calm.outage_s, 0);
    EXPECT_EQ(calm.availability, 100.0);
}

TEST(OutageModels, AntDirections) {
    struct Case {
        int m;
        double rate, d, ts, pd, outage, availability;
    } cases[] = {
        {1, 155.5, 40, 0, 0, 6554.63, 99.9792},
        {16, 155.5, 40, 25.7235, 7.40199e-5, 8888.93, 99.9718},
        {64, 155.5, 40, 38.5852, 3.28977e-5, 7592.10, 99.9759},
        {16, 34, 40, 117.647, 3.53872e-6, 6666.23, 99.9789},
        {4, 1000, 40, 2.0, 0.0122447, 392703.21, 98.7547},
        {16, 0, 40, 0, 0, 6554.63, 99.9792},  // no bit rate: the limit of an endless symbol
        {16, 155.5, 60, 25.7235, 3.67874e-4, 26349.21, 99.9164},
    };
    for (const Case& c : cases) {
        OutageClimate climate;
        climate.modulationLevels = c.m;
        climate.bitRate_Mbps = c.rate;
        const OutageDirectionResult r = OutageANT(Direction(35, c.d), climate);
        EXPECT_NEAR(r.ts_ns, c.ts, 0.0001) << c.m << " " << c.rate;
        EXPECT_NEAR(r.pd, c.pd, c.pd * 1e-5 + 1e-12) << c.m << " " << c.rate;
        EXPECT_NEAR(r.outage_s, c.outage, 0.005) << c.m << " " << c.rate;
        EXPECT_NEAR(r.availability, c.availability, 0.00005) << c.m << " " << c.rate;
        if (c.d == 40) {
            EXPECT_NEAR(r.p0, 0.657267, 1e-6);
            EXPECT_NEAR(r.eta, 0.135838, 1e-6);
            EXPECT_NEAR(r.tauM_ns, 0.523739, 1e-6);
        }
    }
}

TEST(OutageReport, CcirLayout) {
    ScriptedPrompts prompts;
    TOutageCCIR model(SampleLink());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_NEAR(model.cfmAB, 35, 1e-9);
    EXPECT_NEAR(model.cfmBA, -2.5, 1e-9);
    const auto report = model.MakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Outage (CCIR)");
    EXPECT_EQ(report->LineWidth(), 62);
    const std::vector<std::string> expected = {
        "",
        "Path: A1-B1: Outage time, CCIR",
        "",
        "Path Length :      40.0 [km]",
        "",
        "A1         E 37-2-48.00   N 55-1-36.00",
        "Antenna:",
        "     Height   :   30.0  [m]        Azimuth :   90",
        "     Gain     :   38.5 [dBi]       Downtilt:   -1",
        "",
        "B1         E 37-20-0.00   N 55-10-0.00",
        "Antenna:",
        "     Height   :   45.5  [m]        Azimuth :  270",
        "     Gain     :   38.5 [dBi]       Downtilt:    1",
        "",
        "Rain zone   :         E           Average temp  :     15 C",
        "Kf          :       1.5           Kd            :    2.0",
        "K*Q         :  2.000000e-05",
        "",
        "Transmitter: A1        ",
        "Receiver  : B1        ",
        "Frequency   :  7499.500 [MHz]     Modulation    :   N/A",
        "Power       :      28.0 [dBm]     Threshold     :  -78.0 [dBm]",
        "",
        "Signal                               : -43.00 [dBm]",
        "Propagation Loss                     : 148.00 [dB]",
        "Thermal fade margin                  :  35.00 [dB]",
        "Cumulative FM                        :  35.00 [dB]",
        "Space diversity improvement          :  71.15",
        "",
        "Outage                               :      92.12 Sec/Yr.",
        "Availability (without rain)          :    99.9997 %",
        "Availability (with rain)             :    99.9987 %",
        "",
        "Transmitter: B1        ",
        "Receiver  : A1        ",
        "Frequency   :  7499.500 [MHz]     Modulation    :   N/A",
        "Power       :      28.0 [dBm]     Threshold     :  -40.5 [dBm]",
        "",
        "Signal                               : -43.00 [dBm]",
        "Propagation Loss                     : 148.00 [dB]",
        "Thermal fade margin                  :  -2.50 [dB]",
        "Cumulative FM                        :  -2.50 [dB]",
        "",
        "",
        "Negative CFM. Review the path planning.",
        "",
        "",
        "",
        std::string(60, '-'),
        "",
        "Objectives:  G.826  : 155.5 Mbit/s",
        "ES :  108988.42 Sec/Yr.",
        "SES:    1362.36 Sec/Yr.",
    };
    EXPECT_EQ(Texts(*report), expected);
    for (int bold : {1, 19, 20, 34, 35, 45}) EXPECT_EQ(report->Lines()[static_cast<size_t>(bold)].weight, 700) << bold;
}

TEST(OutageReport, TwoWayLinesAndModelForms) {
    ScriptedPrompts prompts;
    OutageLinkData d = SampleLink();
    d.thresholdA_dBm = -78;  // both directions 35 dB above their thresholds
    d.freqDiversityA_MHz = 28;
    d.climate.modulationLevels = 16;
    TOutageCCIR ccir(d);
    std::vector<std::string> lines = Texts(*ccir.MakeReport());
    const int rule = IndexOf(lines, std::string(60, '-'));
    ASSERT_GT(rule, 0);
    // The block's empty line and the two closing ones.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(lines[static_cast<size_t>(rule - k)], "") << k;
    EXPECT_NE(lines[static_cast<size_t>(rule - 4)], "");
    EXPECT_EQ(lines[static_cast<size_t>(rule + 1)],
              StrPrintf("Availability (two way without rain)  : %10.4lf %%", ccir.twoWayAvailability));
    EXPECT_EQ(lines[static_cast<size_t>(rule + 2)],
              StrPrintf("Availability (two way with rain)     :  %10.4lf %%", ccir.twoWayAvailability - 0.002));
    EXPECT_EQ(lines[static_cast<size_t>(rule + 3)], std::string(60, '-'));
    EXPECT_NE(IndexOf(lines, "Frequency   :  7499.500 [MHz]     Modulation    :     16 QAM"), -1);
    EXPECT_NE(IndexOf(lines, "Frequency diversity improvement      :   3.15"), -1);

    TOutageVigant vigant(d);
    lines = Texts(*vigant.MakeReport());
    EXPECT_EQ(vigant.MakeReport()->Title(), "Outage (Vigant&Barnett)");
    EXPECT_EQ(lines[1], "Path: A1-B1: Outage time, Vigant & Barnett");
    EXPECT_EQ(lines[17], "C           :  1.000000e+00");
    EXPECT_EQ(lines[21], "");  // after "Receiver"
    const int vRule = IndexOf(lines, std::string(60, '-'));
    EXPECT_EQ(lines[static_cast<size_t>(vRule - 1)], "");
    EXPECT_EQ(lines[static_cast<size_t>(vRule - 2)], "");
    EXPECT_NE(lines[static_cast<size_t>(vRule - 3)], "");  // one closing empty line
    EXPECT_NE(IndexOf(lines, "Cumulative FM                        :  35.00 [dB]"), -1);

    d.thresholdA_dBm = -40.5;
    TOutageANT ant(d);
    lines = Texts(*ant.MakeReport());
    EXPECT_EQ(lines[1], "Path: A1-B1: Outage time, ANT");
    EXPECT_EQ(IndexOf(lines, "Cumulative FM                        :  35.00 [dB]"), -1);
    EXPECT_NE(IndexOf(lines, "Space diversity improvement          "), -1);  // the label only
    EXPECT_NE(IndexOf(lines, "Negative TFM. Review the path planning."), -1);
    EXPECT_EQ(IndexOf(lines, std::string(60, '-')), IndexOf(lines, "Objectives:  G.826  : 155.5 Mbit/s") - 2);
}

TEST(OutageReport, PathThatCouldNotBeBuilt) {
    ScriptedPrompts prompts;
    OutageLinkData d = SampleLink();
    d.valid = false;
    d.captionAB.clear();
    TOutageCCIR model(d);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Error: Path load"});
    const auto report = model.MakeReport();
    ASSERT_TRUE(report);
    const std::vector<std::string> lines = Texts(*report);
    EXPECT_EQ(lines[1], ": Outage time, CCIR");
    EXPECT_EQ(IndexOf(lines, "Signal                               : -43.00 [dBm]"), -1);
    EXPECT_NE(IndexOf(lines, "Power       :      28.0 [dBm]     Threshold     :  -78.0 [dBm]"), -1);
    EXPECT_EQ(IndexOf(lines, "Availability (two way without rain)  : "), -1);
    EXPECT_NE(IndexOf(lines, std::string(60, '-')), -1);
    EXPECT_EQ(lines.back(), "SES:    1362.36 Sec/Yr.");
}

TEST(OutageParameters, ModulationList) {
    EXPECT_EQ(ModulationIndexOfCode(0), 0);
    EXPECT_EQ(ModulationIndexOfCode(5), 7);
    EXPECT_EQ(ModulationIndexOfCode(11), 6);
    EXPECT_EQ(ModulationIndexOfCode(3), -1);
    EXPECT_EQ(kModulationEntries[7].levels, kModulationEntries[1].levels);  // QPSK and QAM4
}
