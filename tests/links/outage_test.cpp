// The outage models against values worked from their formulas (CCIR occurrence factor, Barnett and
// Vigants, the dispersive ANT term), the G.826 hop objectives and the noise floor (-174 dBm/Hz +
// 10 log B), kept as data files in tests/data/links, and the layout of the three reports.
#include "links/outage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/run.h"
#include "tests/support/oracle.h"
#include "tests/support/testutil.h"

namespace {
// A direction at 7.5 GHz with no diversity set, so callers add space or frequency diversity
// afterwards. The default length of 40 km is what the fixed figures further down are worked for.
OutageDirectionInput Direction(double cfm, double d = 40) {
    OutageDirectionInput in;
    in.f_GHz = 7.5;
    in.d_km = d;
    in.cfm_dB = cfm;
    return in;
}

// Matches a whole line exactly and returns the first hit, or -1 when there is none. A label alone
// therefore finds a line only if nothing follows it, and a text printed twice gives its upper
// position.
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
    // The threshold belongs to the receiving end: B's sets the A->B margin, -43 - (-78) = 35 dB,
    // and A's the B->A margin, -43 - (-40.5) = -2.5 dB.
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
    // Far below the noise floor, which is about -174 + 74.5 + 5 = -94.5 dBm for 28 MHz and a noise
    // figure of 5 dB. The threshold degradation vanishes, so the cumulative margin equals the
    // thermal one.
    d.interferenceA_dBm = d.interferenceB_dBm = -200;
    return d;
}
}  // namespace

TEST(OutageObjectives, G826) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/g826_objectives.txt")) {
        EXPECT_NEAR(G826Allocation(r["d_km"]), r["allocation"], 1e-12) << r.name;
        // The data file holds the objectives as the report prints them, twice what the function
        // returns, hence the factor 2 here and for the SES.
        EXPECT_NEAR(2 * G826ESObjective(r["d_km"], r["R_Mbps"]), r["es_printed_s"], r["tol_s"]) << r.name;
        EXPECT_NEAR(2 * G826SESObjective(r["d_km"], r["R_Mbps"]), r["ses_printed_s"], r["tol_s"]) << r.name;
    }
}

TEST(OutageNoise, FloorAndDegradation) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/noise.txt")) {
        const double n = ThermalNoise_dBm(r["B_MHz"], r["NF_dB"]);
        EXPECT_NEAR(n, r["N_dBm"], 0.0001) << r.name;
        // Takes the floor just computed, not the file's rounded N_dBm, so the degradation is
        // checked along the same chain the models need.
        EXPECT_NEAR(ThresholdDegradation_dB(r["I_dBm"], n), r["D_dB"], r["tol_dB"]) << r.name;
    }
    for (const OracleRow& r : ReadOracleFile("tests/data/links/power_sum.txt")) {
        // PowerSum_dBm adds two levels, so rows that sum another number of sources do not apply.
        if (r["count"] != 2) continue;
        EXPECT_NEAR(PowerSum_dBm(r["a_dBm"], r["b_dBm"]), r["sum_dBm"], r["tol_dB"]) << r.name;
    }
    EXPECT_NEAR(PowerSum_dBm(-200, -999), -200.0, 1e-9);  // no interference and no external level
}

TEST(OutageModels, CcirDirections) {
    OutageClimate climate;
    for (const OracleRow& r : ReadOracleFile("tests/data/links/outage_ccir.txt")) {
        OutageDirectionInput in = Direction(r["cfm_dB"], r["d_km"]);
        in.spaceDiversity_m = r["space_m"];
        in.freqDiversity_MHz = r["df_MHz"];
        const OutageDirectionResult o = OutageCCIR(in, climate);
        // Stops at a direction that was not computed, since its other fields would say nothing
        // about the formulas.
        ASSERT_TRUE(o.computed) << r.name;
        // The file has one improvement column for both kinds of diversity. A row with a frequency
        // spacing is compared with the frequency branch, the others with the space branch.
        EXPECT_NEAR(r["df_MHz"] != 0 ? o.frequencyImprovement : o.spaceImprovement, r["improvement"], 0.005) << r.name;
        EXPECT_NEAR(o.outage_s, r["outage_s"], r["tol_s"]) << r.name;
        EXPECT_NEAR(o.availability, r["availability_pct"], r["tol_pct"]) << r.name;
    }
    // Both diversities: the frequency branch alone.
    OutageDirectionInput both = Direction(35);
    both.spaceDiversity_m = 10;
    both.freqDiversity_MHz = 28;
    // Frequency improvement by hand: 80 x 0.028 / (7.5² x 40) x 10^3.5 = 3.15. The 10 m of antenna
    // spacing must leave no trace, so the space improvement stays 0 and is not multiplied in.
    const OutageDirectionResult r = OutageCCIR(both, climate);
    EXPECT_NEAR(r.frequencyImprovement, 3.15, 0.005);
    EXPECT_EQ(r.spaceImprovement, 0);
    // An occurrence factor of 1: the availability stops at 0.
    climate.climateKQ = 1;
    // With K*Q = 1 and no margin the fading probability is 7.5^1.5 x 40² = 32863, far above 1.
    // Times 31536000 seconds a year this gives 1.0364e12 s: the outage is not limited to a year,
    // only the availability is held at 0. A margin of exactly 0 still computes.
    const OutageDirectionResult worst = OutageCCIR(Direction(0), climate);
    EXPECT_NEAR(worst.outage_s, 1.0364e12, 0.0001e12);
    EXPECT_EQ(worst.availability, 0.0);
    // A negative margin computes nothing.
    EXPECT_FALSE(OutageCCIR(Direction(-0.1), climate).computed);
    // Rain at 35 dB on 40 km at 7.5 GHz: the 0.001 % column already fits.
    EXPECT_DOUBLE_EQ(OutageCCIR(Direction(35), OutageClimate()).rainPercent, 0.001);
}

TEST(OutageModels, VigantDirections) {
    OutageClimate climate;
    for (const OracleRow& r : ReadOracleFile("tests/data/links/outage_vigant.txt")) {
        // The rows carry no length that is read here, so they must be worked for the default 40
        // km.
        OutageDirectionInput in = Direction(r["cfm_dB"]);
        in.spaceDiversity_m = r["space_m"];
        in.freqDiversity_MHz = r["df_MHz"];
        const OutageDirectionResult o = OutageVigant(in, climate);
        EXPECT_NEAR(r["df_MHz"] != 0 ? o.frequencyImprovement : o.spaceImprovement, r["improvement"], 0.005) << r.name;
        EXPECT_NEAR(o.outage_s, r["outage_s"], r["tol_s"]) << r.name;
        EXPECT_NEAR(o.availability, r["availability_pct"], r["tol_pct"]) << r.name;
    }
    // C scales the occurrence factor, so 0 removes all fading. The results must be exactly 0 s and
    // 100 %, without rounding residue.
    climate.climateC = 0;
    const OutageDirectionResult calm = OutageVigant(Direction(35), climate);
    EXPECT_EQ(calm.outage_s, 0);
    EXPECT_EQ(calm.availability, 100.0);
}

TEST(OutageModels, AntDirections) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/outage_ant.txt")) {
        OutageClimate climate;
        climate.modulationLevels = static_cast<int>(r["M"]);
        climate.bitRate_Mbps = r["R_Mbps"];
        // The margin is 35 dB for each row; length, modulation levels and bit rate are what
        // varies.
        const OutageDirectionResult o = OutageANT(Direction(35, r["d_km"]), climate);
        EXPECT_NEAR(o.ts_ns, r["Ts_ns"], 0.0001) << r.name;
        EXPECT_NEAR(o.pd, r["Pd"], r["tol_Pd"]) << r.name;
        EXPECT_NEAR(o.outage_s, r["outage_s"], r["tol_s"]) << r.name;
        EXPECT_NEAR(o.availability, r["availability_pct"], 0.00005) << r.name;
        // These intermediate values depend on the path and climate, not on M or the bit rate, so
        // every 40 km row must give the same ones. p0 = 2e-5 x 7.5^1.5 x 40² = 0.657267, eta = 1 -
        // exp(-0.2 x p0^0.75) = 0.135838, and tauM = 0.7 x (40/50)^1.3 = 0.523739 ns.
        if (r["d_km"] == 40) {
            EXPECT_NEAR(o.p0, 0.657267, 1e-6);
            EXPECT_NEAR(o.eta, 0.135838, 1e-6);
            EXPECT_NEAR(o.tauM_ns, 0.523739, 1e-6);
        }
    }
}

TEST(OutageReport, CcirLayout) {
    ScriptedPrompts prompts;
    QuietRun run;
    // The constructor does the calculation, so margins and warnings can be read before a report is
    // made. The negative B->A margin is a result told in the report, neither a warning nor a
    // message box.
    TOutageCCIR model(SampleLink(), run);
    EXPECT_TRUE(run.Warnings().empty());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_NEAR(model.cfmAB, 35, 1e-9);
    EXPECT_NEAR(model.cfmBA, -2.5, 1e-9);
    const auto report = model.MakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Outage (CCIR)");
    EXPECT_EQ(report->LineWidth(), 62);
    // The A->B figures can be traced: the space improvement is 0.0012 x 10² x 7.4995 / 40 x 10^3.5
    // = 71.15, which brings the outage down from about 6554 s to 92.12 s a year. Rain takes
    // another 0.001 % off the availability. In the B->A block a verdict replaces the outage lines,
    // and with one direction uncomputed there is no two-way block, only a single rule before the
    // objectives.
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
    EXPECT_EQ(ReportTexts(*report), expected);
    // Weight 700 is bold: the title, the transmitter and receiver lines of both directions, and
    // the negative margin verdict. The indices count from 0, so a line added to the layout shifts
    // them.
    for (int bold : {1, 19, 20, 34, 35, 45}) EXPECT_EQ(report->Lines()[static_cast<size_t>(bold)].weight, 700) << bold;
}

TEST(OutageReport, TwoWayLinesAndModelForms) {
    ScriptedPrompts prompts;
    OutageLinkData d = SampleLink();
    d.thresholdA_dBm = -78;  // both directions 35 dB above their thresholds
    d.freqDiversityA_MHz = 28;
    d.climate.modulationLevels = 16;
    QuietRun run;
    TOutageCCIR ccir(d, run);
    std::vector<std::string> lines = ReportTexts(*ccir.MakeReport());
    // The first rule opens the two-way block, which is printed now that both directions have an
    // outage; a second rule closes it three lines further down.
    const int rule = IndexOf(lines, std::string(60, '-'));
    ASSERT_GT(rule, 0);
    // The block's empty line and the two closing ones.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(lines[static_cast<size_t>(rule - k)], "") << k;
    // Text here proves that there are exactly three empty lines above the rule, not more.
    EXPECT_NE(lines[static_cast<size_t>(rule - 4)], "");
    EXPECT_EQ(lines[static_cast<size_t>(rule + 1)],
              StrPrintf("Availability (two way without rain)  : %10.4lf %%", ccir.twoWayAvailability));
    // Rain is charged once for each direction: 2 x 0.001 % = 0.002 %. The expected text is built
    // from the model's own figure, so this checks layout and rain share, not the two-way value
    // itself.
    EXPECT_EQ(lines[static_cast<size_t>(rule + 2)],
              StrPrintf("Availability (two way with rain)     :  %10.4lf %%", ccir.twoWayAvailability - 0.002));
    EXPECT_EQ(lines[static_cast<size_t>(rule + 3)], std::string(60, '-'));
    EXPECT_NE(IndexOf(lines, "Frequency   :  7499.500 [MHz]     Modulation    :     16 QAM"), -1);
    EXPECT_NE(IndexOf(lines, "Frequency diversity improvement      :   3.15"), -1);

    TOutageVigant vigant(d, run);
    lines = ReportTexts(*vigant.MakeReport());
    EXPECT_EQ(vigant.MakeReport()->Title(), "Outage (Vigant&Barnett)");
    EXPECT_EQ(lines[1], "Path: A1-B1: Outage time, Vigant & Barnett");
    // The climate constant takes the place K*Q has in the CCIR report, at the same line index.
    EXPECT_EQ(lines[17], "C           :  1.000000e+00");
    EXPECT_EQ(lines[21], "");  // after "Receiver"
    const int vRule = IndexOf(lines, std::string(60, '-'));
    EXPECT_EQ(lines[static_cast<size_t>(vRule - 1)], "");
    EXPECT_EQ(lines[static_cast<size_t>(vRule - 2)], "");
    EXPECT_NE(lines[static_cast<size_t>(vRule - 3)], "");  // one closing empty line
    EXPECT_NE(IndexOf(lines, "Cumulative FM                        :  35.00 [dB]"), -1);

    // Puts B->A back to 2.5 dB short, so the ANT report shows one computed and one refused
    // direction.
    d.thresholdA_dBm = -40.5;
    TOutageANT ant(d, run);
    lines = ReportTexts(*ant.MakeReport());
    EXPECT_EQ(lines[1], "Path: A1-B1: Outage time, ANT");
    // The ANT form has no cumulative margin line, and its verdict accordingly names the thermal
    // margin (TFM) instead of the CFM.
    EXPECT_EQ(IndexOf(lines, "Cumulative FM                        :  35.00 [dB]"), -1);
    EXPECT_NE(IndexOf(lines, "Space diversity improvement          "), -1);  // the label only
    EXPECT_NE(IndexOf(lines, "Negative TFM. Review the path planning."), -1);
    // The first rule stands directly above the objectives, with one empty line between, so no
    // two-way block was printed.
    EXPECT_EQ(IndexOf(lines, std::string(60, '-')), IndexOf(lines, "Objectives:  G.826  : 155.5 Mbit/s") - 2);
}

TEST(OutageReport, PathThatCouldNotBeBuilt) {
    ScriptedPrompts prompts;
    OutageLinkData d = SampleLink();
    d.valid = false;
    d.captionAB.clear();
    QuietRun run;
    TOutageCCIR model(d, run);
    // The failure reaches the run as one warning and no box is shown; the report can still be
    // made.
    EXPECT_EQ(run.Warnings(), std::vector<std::string>{"Error: Path load"});
    EXPECT_TRUE(prompts.shown.empty());
    const auto report = model.MakeReport();
    ASSERT_TRUE(report);
    const std::vector<std::string> lines = ReportTexts(*report);
    EXPECT_EQ(lines[1], ": Outage time, CCIR");
    // Lines that need the calculated path are left out, while the equipment data just below stay.
    EXPECT_EQ(IndexOf(lines, "Signal                               : -43.00 [dBm]"), -1);
    EXPECT_NE(IndexOf(lines, "Power       :      28.0 [dBm]     Threshold     :  -78.0 [dBm]"), -1);
    EXPECT_EQ(IndexOf(lines, "Availability (two way without rain)  : "), -1);
    EXPECT_NE(IndexOf(lines, std::string(60, '-')), -1);
    // The objectives need only the length and bit rate, so they match those of the valid link.
    EXPECT_EQ(lines.back(), "SES:    1362.36 Sec/Yr.");
}

TEST(OutageParameters, ModulationList) {
    EXPECT_EQ(ModulationIndexOfCode(0), 0);
    // Codes do not follow the list order, so they must be translated before indexing
    // kModulationEntries. An unknown code such as 3 gives -1, which is no valid index.
    EXPECT_EQ(ModulationIndexOfCode(5), 7);
    EXPECT_EQ(ModulationIndexOfCode(11), 6);
    EXPECT_EQ(ModulationIndexOfCode(3), -1);
    // Two entries share one number of levels, so the level count alone cannot tell which entry was
    // chosen.
    EXPECT_EQ(kModulationEntries[7].levels, kModulationEntries[1].levels);  // QPSK and QAM4
}
