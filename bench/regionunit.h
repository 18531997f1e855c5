#pragma once
// The inputs of the region benchmarks, at any size: sites with sectors spread over a region of the
// open map area, each with a level file whose square covers the region (losses that grow with
// distance, with noise, and a few cells without a value: 0 and the never-computed 254), in a CDMA
// network. The benchmarks build the work unit (a region of 1000 x 1000 cells, 50 sectors on 17
// sites); the tests build a small one and compare the fast computations with a plain evaluation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/geometry.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"

namespace regionunit {

struct Shape {
    Rect region;     // map points
    int sites = 17;  // the last has one sector fewer than the others
    int sectors = 3;
    int half = 1000;      // level squares of side 2 half + 1
    int32_t firstId = 1;  // site ids firstId, firstId + step, ...
    int32_t idStep = 1;
    int groups = 1;  // sector k of a site takes frequency group 1 + (k + site) mod groups
    uint32_t seed = 1;
};

inline constexpr const char* kSectorAntenna = "UNIT-SECT-65";

// A 65-degree sector antenna of 15 dBi with a smooth pattern and a cross-polar copy 20 dB down.
inline Antenna_Data SectorAntenna() {
    Antenna_Data a;
    a.name = kSectorAntenna;
    a.gain = 15;
    a.horizontalCo.clear();
    a.horizontalCross.clear();
    a.verticalCo.clear();
    a.verticalCross.clear();
    for (int angle = -180; angle <= 180; ++angle) {
        const double x = angle / 65.0;
        const float h = static_cast<float>(std::max(0.003, std::exp(-1.386 * x * x)));
        a.horizontalCo.push_back({static_cast<int16_t>(angle), h});
        a.horizontalCross.push_back({static_cast<int16_t>(angle), h * 0.1f});
        const float v = static_cast<float>(std::max(0.01, std::exp(-std::abs(angle) / 8.0)));
        a.verticalCo.push_back({static_cast<int16_t>(angle), v});
        a.verticalCross.push_back({static_cast<int16_t>(angle), v * 0.1f});
    }
    return a;
}

// A small deterministic generator (the same numbers on every machine).
struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// The site positions: a grid over the region, the last site in its middle.
inline std::vector<Point> SitePositions(const Shape& s) {
    std::vector<Point> out;
    const int across = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(std::max(1, s.sites - 1)))));
    const int w = s.region.Width(), h = s.region.Height();
    for (int i = 0; i + 1 < s.sites; ++i) {
        const int gx = i % across, gy = i / across;
        const int rows = (s.sites - 2) / across + 1;
        out.push_back({s.region.left + w * (2 * gx + 1) / (2 * across), s.region.top + h * (2 * gy + 1) / (2 * rows)});
    }
    out.push_back({s.region.left + w / 2 + 1, s.region.top + h / 2 + 1});
    return out;
}

// The sites and sectors of the shape in the network (whose antennas are in the equipment
// database: the sector antenna is added when missing), and with levelFiles their level files.
inline void Build(TNetwork& network, const Shape& s, bool levelFiles = true) {
    if (!AntennaExists(kSectorAntenna)) AddAntenna(SectorAntenna());
    const std::vector<Point> positions = SitePositions(s);
    for (int i = 0; i < s.sites; ++i) {
        SiteData d;
        d.id = s.firstId + i * s.idStep;
        d.name = "Unit" + std::to_string(d.id);
        d.mapPosition = positions[static_cast<size_t>(i)];
        TSite* site = network.AddSite(d);
        const int sectors = i + 1 == s.sites && s.sites > 1 ? std::max(1, s.sectors - 1) : s.sectors;
        const int azimuth0 = static_cast<int>(Random{s.seed * 7919u + static_cast<uint32_t>(i)}.Next() % 120);
        for (int k = 0; k < sectors; ++k) {
            StationData st;
            st.id = k + 1;
            st.name = "Sector" + std::to_string(k + 1);
            st.antenna.model = kSectorAntenna;
            st.antenna.azimuth = azimuth0 + k * 360 / sectors;
            st.antenna.polarization = k % 2;
            st.transceiver.power = 40 + (k + i) % 4;
            st.transceiver.channel = 1 + (k + i) % std::max(1, s.groups);
            st.transceiver.channelsPerBandwidth = 10 + (k * 7 + i) % 15;
            st.txFeeder.hardwareLoss = 1.5 + 0.5 * k;
            st.rxFeeder.hardwareLoss = 2.0;
            site->AddStation(st);
        }
        if (!levelFiles) continue;
        // The level file: the loss grows with the distance from the site.
        Random random{s.seed * 31u + static_cast<uint32_t>(i) + 1};
        const int side = 2 * s.half + 1;
        std::vector<uint8_t> grid(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                const double dx = c - s.half, dy = r - s.half;
                const double d = std::sqrt(dx * dx + dy * dy);
                const uint32_t n = random.Next();
                uint8_t b =
                    static_cast<uint8_t>(std::clamp(70.0 + 32 * std::log10(1 + d) + (n % 11) - 5.0, 1.0, 253.0));
                if (n % 97 == 0) b = 0;
                if (n % 89 == 1) b = 254;
                grid[static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c)] = b;
            }
        CoverageHeader h;
        h.side = side;
        h.id = d.id;
        h.centre = MapPointToGeo(d.mapPosition);
        WriteLevelFile(CoverageFileName(network.GetData().number, d.id), h, grid.data());
    }
}

// The network parameters and subscriber of the unit: CDMA at 1.25 MHz and 9.6 kb/s, C/(N+I) 7 dB.
inline void SetCdmaParameters(NetworkData& n, StationData& subscriber) {
    n.kind = kCDMA;
    n.bandwidth = 0.00125;
    n.bitRate = 9.6;
    n.cni = 7;
    n.externalInterference = -110;
    n.frequencyGroups = 1;
    n.channelCount = 8;
    subscriber.transceiver.threshold = -104.5;
    subscriber.transceiver.power = 23;
    subscriber.voiceActivity = 0.4;
    subscriber.rxFeeder.hardwareLoss = 1;
    subscriber.txFeeder.hardwareLoss = 0.5;
}

}  // namespace regionunit
