#pragma once
// Outage and availability of a relay link after three fading models (CCIR, Vigant & Barnett,
// ANT), with rain attenuation and the G.826 error-performance objectives of the hop.
//
// The work is split in two. OutageLinkData gathers what the models need from the project: both
// stations, the two budgets of the link's path, the interference sums at both receivers and the
// project's climate parameters (GatherOutageData; it needs the map area). The models are pure
// arithmetic over that record, one direction at a time, and the report is built from the record
// and the results only, so both are tested without a map.
//
// Units: frequencies in GHz, distances in km, levels in dBm, margins and gains in dB, times in
// seconds a year, availabilities in percent. The frequency-diversity separation is kept as the
// station stores it (MHz) and converted where the models use it.
#include <memory>
#include <string>

#include "services/report.h"

class Run;
class TLine;

inline constexpr double kOutageYear_s = 31536000.0;  // 365 days

// Thermal noise of a receiver: kTB = -174 dBm/Hz + 10 log B, that is 10 log B_MHz - 114, plus
// the noise figure.
double ThermalNoise_dBm(double bandwidth_MHz, double noiseFigure_dB);
// 10 log10 (10^(a/10) + 10^(b/10)).
double PowerSum_dBm(double a_dBm, double b_dBm);
// The rise of the noise floor by an interference level: 10 log10 (1 + 10^((I - N)/10)).
double ThresholdDegradation_dB(double interference_dBm, double noise_dBm);

// ITU-T G.826 for one hop: the allocation A = 0.01 + 0.002 d/100; the errored-second objective
// ESR x A x T with ESR 0.04 for 1.5 <= R < 5 Mbit/s, 0.05 below 15, 0.075 below 55, 0.16 below
// 160 and none else; the severely-errored-second objective 0.002 x A x T for 1.5 <= R < 3500.
double G826Allocation(double d_km);
double G826ESObjective(double d_km, double bitRate_Mbps, double T_s = kOutageYear_s);
double G826SESObjective(double d_km, double bitRate_Mbps, double T_s = kOutageYear_s);

// The outage parameters of the project and the current network.
struct OutageClimate {
    double climateKQ = 2e-5;  // K x Q of the CCIR and ANT models
    double climateC = 1.0;    // terrain and climate factor of Vigant & Barnett
    double fExp = 1.5;        // frequency exponent B
    double dExp = 2.0;        // distance exponent C
    int rainZone = 4;         // 0..14
    int temperature_C = 15;   // shown only
    int modulationLevels = 1;
    double bitRate_Mbps = 155.5;
};

// The climate factors the outage dialog takes: the models multiply the outage by them and ANT
// takes a power of K x Q, so a factor must be positive (zero or less gives a negative or empty
// outage, and availabilities above 100 %).
struct OutageClimateRange {
    double minimum, maximum;
};
inline constexpr OutageClimateRange kClimateKQRange = {1e-12, 1.0};  // K x Q of CCIR and ANT
inline constexpr OutageClimateRange kClimateCRange = {0.01, 100.0};  // C of Vigant & Barnett

// One direction: transmitter X toward receiver Y.
struct OutageDirectionInput {
    double f_GHz = 0;      // X's channel
    int polarization = 0;  // X's antenna, 0 vertical
    double cfm_dB = 0;     // cumulative fade margin
    double d_km = 0;
    double freqDiversity_MHz = 0;  // Y's separation as stored
    double spaceDiversity_m = 0;   // Y's spacing
    double gainDifference_dB = 0;  // X's main minus diversity antenna gain
};

struct OutageDirectionResult {
    bool computed = false;  // false for a negative margin
    double outage_s = 0;
    double availability = 0;  // without rain, %
    double spaceImprovement = 0;
    double frequencyImprovement = 0;
    double rainPercent = 0;
    // ANT's work values of the direction.
    double pd = 0, eta = 0, p0 = 0, tauM_ns = 0, ts_ns = 0, pf = 0;
};

// The diversity improvements, clamped into 1..100 so that diversity never worsens the outage.
// Frequency: (K / (f_m L)) (|df| / f_m) 10^(CFM/10), f_m = f + df/2, with df in GHz; K = 80.45
// over L = d km (CCIR) or 50 over L = D miles (Vigants). Space, CCIR: 1.2e-3 S^2 f / d
// 10^((CFM - dG)/10); Vigants: 7e-5 f s^2 v^2 10^(CFM/10) / D, s in feet, v = 10^(-dG/20).
double FrequencyDiversityImprovement(double f_GHz, double separation_MHz, double cfm_dB, double constant,
                                     double length);
double CcirSpaceDiversityImprovement(double f_GHz, double spacing_m, double cfm_dB, double d_km,
                                     double gainDifference_dB);
double VigantSpaceDiversityImprovement(double f_GHz, double spacing_m, double cfm_dB, double d_miles,
                                       double gainDifference_dB);

// The three models for one direction (no outage, availability or rain for a negative margin).
OutageDirectionResult OutageCCIR(const OutageDirectionInput& in, const OutageClimate& climate);
OutageDirectionResult OutageVigant(const OutageDirectionInput& in, const OutageClimate& climate);
OutageDirectionResult OutageANT(const OutageDirectionInput& in, const OutageClimate& climate);

// What the models take from the project for one link (station A and station B).
struct OutageLinkData {
    bool valid = false;  // the path A->B could be sampled
    std::string captionAB, captionBA;
    std::string nameA, nameB;
    std::string longitudeA, latitudeA, longitudeB, latitudeB;  // of the sites, as shown
    double d_km = 0;
    double bandwidth_MHz = 0;
    double noiseFigure_dB = 0;  // of B's transceiver, for both directions
    double powerA_dBm = 0, powerB_dBm = 0;
    double thresholdA_dBm = 0, thresholdB_dBm = 0;
    double fA_GHz = 0, fB_GHz = 0;
    double heightA_m = 0, heightB_m = 0;
    int azimuthA = 0, azimuthB = 0;
    int downtiltA = 0, downtiltB = 0;
    float gainA = 0, gainB = 0, diversityGainA = 0, diversityGainB = 0;
    float spaceDiversityA_m = 0, spaceDiversityB_m = 0;
    float freqDiversityA_MHz = 0, freqDiversityB_MHz = 0;
    int polarizationA = 0, polarizationB = 0;
    double signalAB_dBm = 0, signalBA_dBm = 0;
    double lossAB_dB = 0, lossBA_dB = 0;
    double interferenceB_dBm = -200, interferenceA_dBm = -200;  // the sums with the external level
    double externalInterference_dB = -999.0;
    OutageClimate climate;
};

// Builds the record from a link of the current network: looks up the antennas and B's
// transceiver, samples the path A->B and computes both budgets and both interference sums (the
// paths' warnings to run). A path that cannot be sampled leaves valid false. Throws
// ZelError("Invalid channel bandwidth") for a network whose channel bandwidth is not positive,
// and for a link without both stations.
OutageLinkData GatherOutageData(const TLine& link, Run& run);

enum class OutageModelKind { CCIR, Vigant, ANT };

class TOutage {
public:
    virtual ~TOutage() = default;
    // The model's results; a record that is not valid warns "Error: Path load" to run and
    // computes none.
    virtual void Calculate(Run& run);
    // The report; null when a line could not be added (the report is discarded).
    std::unique_ptr<ZelReport> MakeReport() const;

    OutageModelKind Kind() const { return kind_; }
    const OutageLinkData& Data() const { return data_; }

    // Derived at construction.
    double tfmAB = 0, tfmBA = 0;  // thermal fade margins
    double noise_dBm = 0;
    double niB = 0, niA = 0;  // noise plus interference
    double degradationB = 0, degradationA = 0;
    // Results of Calculate.
    double cfmAB = 0, cfmBA = 0;
    OutageDirectionResult ab, ba;
    double twoWayAvailability = 0;

protected:
    TOutage(OutageModelKind kind, OutageLinkData data);  // derives; the subclass calculates
    virtual OutageDirectionResult Direction(const OutageDirectionInput& in) const = 0;

private:
    OutageModelKind kind_;
    OutageLinkData data_;
};

class TOutageCCIR : public TOutage {
public:
    TOutageCCIR(OutageLinkData data, Run& run);

protected:
    OutageDirectionResult Direction(const OutageDirectionInput& in) const override;
};

class TOutageVigant : public TOutage {
public:
    TOutageVigant(OutageLinkData data, Run& run);

protected:
    OutageDirectionResult Direction(const OutageDirectionInput& in) const override;
};

class TOutageANT : public TOutage {
public:
    TOutageANT(OutageLinkData data, Run& run);

protected:
    OutageDirectionResult Direction(const OutageDirectionInput& in) const override;
};

// The model of that kind, calculated (its warning to run).
std::unique_ptr<TOutage> MakeOutageModel(OutageModelKind kind, OutageLinkData data, Run& run);

// The modulation list of the outage parameters: the entries in the list's order, each with its
// code and number of levels.
struct ModulationEntry {
    const char* label;
    int code;
    int levels;
};
inline constexpr ModulationEntry kModulationEntries[] = {
    {"None", 0, 1},   {"QAM4", 6, 4},      {"QAM8", 7, 8},      {"QAM16", 8, 16},
    {"QAM64", 9, 64}, {"QAM128", 10, 128}, {"QAM256", 11, 256}, {"QPSK", 5, 4},
};
// The list index of a modulation code; -1 when the code is not listed.
int ModulationIndexOfCode(int code);
