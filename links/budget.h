#pragma once
// The link budget of one direction of a relay link (or of the path of a profile window): both
// ends with their positions and ground heights, length, signal, frequency, modulation, power
// and threshold, both antennas, and the loss terms one by one with their sum. The same module
// points a link's antennas at each other.
#include <memory>
#include <string>

#include "map/mapids.h"
#include "model/records.h"
#include "platform/geometry.h"
#include "services/report.h"

class Run;
class TLine;
class TPath;

// Everything the report shows. Every value taken from the path starts at zero (the title
// empty), so that a budget whose path could not be built reports zeros beside the stations'
// power and threshold.
struct TPathLosses {
    StationData transmitter;  // end A
    StationData receiver;     // end B
    Point transmitterPoint;
    std::string title;
    double length_m = 0;
    double signal_dBm = 0;
    double freeSpace_dB = 0;
    double diffraction_dB = 0;
    double reflection_dB = 0;
    double scattering_dB = 0;
    double atmospheric_dB = 0;
    double extraLoss_dB = 0;  // the land-type extra loss at end B
    double hardware_dB = 0;
    double antennaOrientation_dB = 0;
    double sum_dB = 0;
    double frequency_GHz = 0;
    double power_dBm = 0;      // end A's transmitter
    double threshold_dBm = 0;  // end B's receiver
    int modulation = 1;        // the current network's number of modulation levels; 1 none
    // Read from the map and the antenna database when built from a link or a path.
    std::string longitudeA, latitudeA, longitudeB, latitudeB;
    int groundA_m = 0, groundB_m = 0;  // terrain heights at the two points
    int extraA_m = 0, extraB_m = 0;    // the land types' extra heights there
    double gainA_dBi = 0, gainB_dBi = 0;

    TPathLosses() = default;
    // A direction of a link: forward makes the link's first station end A. The path between the
    // sites is sampled from the first station's site and reversed for the other direction, then
    // budgeted; when it cannot be (its warnings, then "Error: Out of memory" or "Error: Path load",
    // to run), the path's values stay zero. The link must have both stations and sites.
    TPathLosses(const TLine& link, bool forward, Run& run);
    // The same from a sampled path (the profile window's); its budget is recomputed (its
    // warnings to run).
    TPathLosses(TPath& path, Run& run);

    // The report "Link budget" of 60 columns; null when a line could not be added.
    std::unique_ptr<ZelReport> MakeReport() const;

private:
    void TakeEnds(const StationData& a, const StationData& b, Point pa, Point pb);
    void TakePath(TPath& path);
};

// Whether a link has both stations and both sites (a damaged model may lack one).
bool LinkIsComplete(const TLine& link);

// Points the antennas of the chosen ends at each other: azimuth = the bearing between the sites
// (0..359), then the downtilt = the path's horizon angle at that end. A path that cannot be
// sampled keeps the new azimuths and the old downtilts (its warnings, then "Error: Path load" or
// "Error: Out of memory", to run). An incomplete link changes nothing.
void AlignLinkAntennas(TLine& link, AlignEnds ends, Run& run);
