#pragma once
// The data records of the map objects: plain values, copied whole, each object holding its own
// copy. What the editors fill, the project file stores and every calculation copies (a path
// profile takes two StationData by value).
#include <cstdint>
#include <string>
#include <vector>

#include "map/mapids.h"  // RegionAnalysisType
#include "map/maplabel.h"
#include "map/siteicon.h"
#include "model/stuff.h"
#include "platform/canvas.h"

// The antenna of a station.
struct AntennaData {
    std::string model = "Default";    // key into antenna.sdb
    double height = 30.0;             // m above ground
    int32_t downtilt = 0;             // degrees
    int32_t azimuth = 0;              // degrees, bearing of the main lobe
    int32_t polarization = 0;         // 0 vertical; any other value reads as horizontal
    double frequencyDiversity = 0.0;  // MHz, 0 = none
    double spaceDiversity = 0.0;      // m, 0 = none
    friend bool operator==(const AntennaData&, const AntennaData&) = default;
};

// The radio of a station.
struct TransceiverData {
    std::string model = "Default";  // key into trxdata.sdb
    double power = 28.0;            // dBm
    int32_t channelsPerBandwidth = 1;
    double threshold = -100.0;      // dBm
    double realThreshold = -100.0;  // dBm, estimated by the CDMA threshold estimation
    // Relay stations: the transmit channel, +n forward channel n, -n reverse channel n (one
    // duplex offset higher); trunk and cellular sectors: the frequency group.
    int32_t channel = 1;
    // The channel of the station at the other end of the link: the one this station receives
    // on (also called the partner channel). Set when a link is made; not stored in files.
    int32_t receiveChannel = 0;
    friend bool operator==(const TransceiverData&, const TransceiverData&) = default;
};

// A feeder between radio and antenna.
struct HardwareLossData {
    std::string model = "Default";  // key into wgdata.sdb
    int32_t length = 0;             // m
    double otherLoss = 0.0;         // dB: connectors, filters
    // dB, what the budgets use: length x 0.01 x the waveguide's loss per 100 m + other loss,
    // computed by the station editors (the subscriber dialog enters it directly).
    double hardwareLoss = 0.0;
    friend bool operator==(const HardwareLossData&, const HardwareLossData&) = default;
};

// A relay station or a cell sector. Its map position is not used: a station stands at its site.
struct StationData : StuffData {
    AntennaData antenna;
    TransceiverData transceiver;
    HardwareLossData txFeeder;   // "Tx Hardware Loss"
    HardwareLossData rxFeeder;   // "Rx Hardware Loss"
    double voiceActivity = 1.0;  // CDMA voice-activity factor, 0..1
    friend bool operator==(const StationData&, const StationData&) = default;
};

// Co-polar when both polarizations are vertical (0) or both horizontal (any other value): the
// reports show every non-zero value as horizontal, so the calculations read it the same way.
inline bool IsCoPolar(int32_t a, int32_t b) { return (a != 0) == (b != 0); }

// A site on the map. New sites take icon and label from the project's site defaults.
struct SiteData : StuffData {
    TLabelAttributes label;
    IconData icon;
    friend bool operator==(const SiteData&, const SiteData&) = default;
};

// An obstacle (building, mast, hill); the map position is the centre of its footprint.
struct ObstacleData : StuffData {
    int32_t length = 100;        // m along the map's x axis (east-west)
    int32_t width = 100;         // m along the y axis (north-south)
    int32_t height = 50;         // m above ground
    double conductivity = 0.03;  // S/m
    double permittivity = 81.0;  // relative
    IconData icon;               // its kind selects one of the three obstacle symbols
    friend bool operator==(const ObstacleData&, const ObstacleData&) = default;
};

// The display attributes of a link.
struct LineData {
    ColorRef color = 0;
    int32_t style = 0;  // pen style 0..4: "Solid", "Dash", "Dot", "DashDot", "DashDotDot"
    int32_t width = 1;  // pixels, 1..10
    TLabelAttributes label;
    friend bool operator==(const LineData&, const LineData&) = default;
};

// An analysis region's record (the regions themselves belong to the area analyses).
struct RegionData : StuffData {
    Rect rect;                     // map points: left, top, right, bottom
    std::vector<int32_t> siteIds;  // sites whose sectors take part, in the user's order
    int32_t type = -1;             // RegionAnalysisType; -1 never set
    uint8_t shown = 0;             // 1: framed on the map with its result

    RegionData() { name = "new"; }
    RegionData(const Rect& r, int32_t analysisType) : rect(r), type(analysisType), shown(1) { name = "new"; }
    friend bool operator==(const RegionData&, const RegionData&) = default;
};
