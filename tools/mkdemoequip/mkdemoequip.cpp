// mkdemoequip --out DIR: writes demo equipment databases (antenna.sdb, trxdata.sdb, wgdata.sdb)
// into DIR with the program's own writers: omni and sector antennas for the trunk, cellular and
// CDMA bands of standard.cfg, parabolic antennas for the relay bands, transceivers and feeders
// with typical figures. The files are read back and checked before the tool reports success.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "platform/prompts.h"
#include "services/paths.h"

namespace {
// Every message box the writers would show is a failure of the tool.
class ToolPrompts : public Prompts {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        std::fprintf(stderr, "mkdemoequip: %s: %s\n", caption.c_str(), text.c_str());
        ++count;
        return FirstButton(flags);
    }
    int count = 0;
};

// A pattern table from an attenuation in dB (positive, relative to the main beam) at each
// angle: a point every degree within `fine` degrees of the beam, every five degrees beyond.
template <class Attenuation>
PatternTable Table(Attenuation attenuationDb, double fine) {
    PatternTable table;
    for (int a = -180; a <= 180; ++a) {
        if (std::abs(a) > fine && a % 5 != 0) continue;
        const double db = attenuationDb(static_cast<double>(a));
        table.push_back({static_cast<int16_t>(a), static_cast<float>(std::pow(10.0, -db / 20.0))});
    }
    return table;
}

// An antenna of the demo catalogue, its patterns still the Default's.
Antenna_Data Catalogue(const char* name, float gain, float fmin, float fmax) {
    Antenna_Data a;
    a.name = name;
    a.manufacturer = "Demo";
    a.gain = gain;
    a.fmin = fmin;
    a.fmax = fmax;
    return a;
}

// The parabolic main lobe: 12 (angle / beamwidth)^2 dB down.
double MainLobe(double angle, double beamwidth) { return 12.0 * (angle / beamwidth) * (angle / beamwidth); }

// A panel antenna of a base station: horizontal and vertical half-power beamwidths, a floor
// behind the panel (front-to-back ratio) and side lobes below the vertical beam.
Antenna_Data Panel(const char* name, float gain, float fmin, float fmax, double horizontalBeam, double verticalBeam) {
    const double frontToBack = 25.0, sideLobes = 18.0, crossPolar = 18.0;
    Antenna_Data a = Catalogue(name, gain, fmin, fmax);
    auto h = [=](double t) { return std::min(MainLobe(t, horizontalBeam), frontToBack); };
    auto v = [=](double t) { return std::abs(t) > 90 ? frontToBack : std::min(MainLobe(t, verticalBeam), sideLobes); };
    a.horizontalCo = Table(h, horizontalBeam * 1.5);
    a.horizontalCross = Table([=](double t) { return std::min(h(t) + crossPolar, 45.0); }, horizontalBeam * 1.5);
    a.verticalCo = Table(v, verticalBeam * 3);
    a.verticalCross = Table([=](double t) { return std::min(v(t) + crossPolar, 45.0); }, verticalBeam * 3);
    return a;
}

// A vertical collinear omni: flat in the horizontal plane, a narrow beam at the horizon.
Antenna_Data Omni(const char* name, float gain, float fmin, float fmax, double verticalBeam) {
    const double nulls = 20.0, crossPolar = 20.0;
    Antenna_Data a = Catalogue(name, gain, fmin, fmax);
    // Radiating to both sides of the mast: the elevation pattern repeats behind it.
    auto v = [=](double t) {
        const double fromHorizon = std::abs(t) > 90 ? 180 - std::abs(t) : t;
        return std::min(MainLobe(fromHorizon, verticalBeam), nulls);
    };
    const float cross = static_cast<float>(std::pow(10.0, -crossPolar / 20.0));
    a.horizontalCo = {{-180, 1.0f}, {180, 1.0f}};
    a.horizontalCross = {{-180, cross}, {180, cross}};
    a.verticalCo = Table(v, 180);
    a.verticalCross = Table([=](double t) { return std::min(v(t) + crossPolar, 45.0); }, 180);
    return a;
}

// A parabolic antenna of a relay link, after the usual reference envelope: the main lobe, then
// side lobes of 29 - 25 log10(angle) dBi, never below -10 dBi behind the dish.
Antenna_Data Dish(const char* name, float gain, float fmin, float fmax, double beamwidth) {
    const double crossPolar = 30.0;
    Antenna_Data a = Catalogue(name, gain, fmin, fmax);
    auto p = [=](double t) {
        const double angle = std::max(std::abs(t), 1.0);
        const double sideLobes = std::clamp(gain - 29.0 + 25.0 * std::log10(angle), 25.0, gain + 10.0);
        return std::min(MainLobe(t, beamwidth), sideLobes);
    };
    auto cross = [=](double t) { return std::min(std::max(p(t), crossPolar), gain + 10.0); };
    a.horizontalCo = Table(p, 30);
    a.horizontalCross = Table(cross, 30);
    a.verticalCo = Table(p, 30);
    a.verticalCross = Table(cross, 30);
    return a;
}

std::vector<Antenna_Data> Antennas() {
    return {
        Omni("OMNI-400-6", 6.0f, 0.38f, 0.47f, 27),    // TETRA, CDMA450
        Omni("OMNI-900-11", 11.0f, 0.824f, 0.96f, 8),  // GSM900, IS-95 800
        Panel("SECT450-90-13", 13.0f, 0.41f, 0.47f, 90, 16),
        Panel("SECT900-65-15", 15.5f, 0.824f, 0.96f, 65, 13),
        Panel("SECT900-90-14", 14.0f, 0.824f, 0.96f, 90, 14),
        Panel("SECT1800-65-18", 18.0f, 1.71f, 1.99f, 65, 7),  // GSM1800, IS-95 1900
        Dish("PAR0.6-7G", 31.2f, 7.125f, 8.5f, 4.5),
        Dish("PAR1.2-7G", 37.2f, 7.125f, 8.5f, 2.25),
        Dish("PAR0.6-15G", 36.8f, 14.4f, 15.35f, 2.35),
        Dish("PAR0.3-23G", 34.4f, 21.2f, 23.6f, 3.1),
    };
}

std::vector<TransceiverEntry> Transceivers() {
    return {
        {"TETRA BS 400", 0.38, 0.47, 44.0, -112.0, 6.0},
        {"GSM900 BTS", 0.88, 0.96, 46.0, -110.0, 4.0},
        {"GSM1800 BTS", 1.71, 1.88, 44.0, -110.0, 4.0},
        {"CDMA BTS 450", 0.45, 0.47, 43.0, -117.0, 5.0},
        {"CDMA BTS 800", 0.824, 0.894, 43.0, -117.0, 5.0},
        {"CDMA BTS 1900", 1.85, 1.99, 43.0, -117.0, 5.0},
        {"RRL 7-8 GHz STM-1 128QAM", 7.125, 8.5, 29.0, -71.0, 5.0},
        {"RRL 15 GHz 34 Mbit/s 16QAM", 14.4, 15.35, 26.0, -78.0, 6.0},
        {"RRL 23 GHz 34 Mbit/s 16QAM", 21.2, 23.6, 20.0, -76.0, 7.0},
    };
}

std::vector<WaveguideEntry> Waveguides() {
    return {
        {"Coax 1/2in 450 MHz", 0.0, 4.8},   {"Coax 1/2in 900 MHz", 0.0, 6.9},    {"Coax 7/8in 900 MHz", 0.0, 3.9},
        {"Coax 7/8in 1800 MHz", 0.0, 5.8},  {"Coax 1-5/8in 450 MHz", 0.0, 1.5},  {"Elliptical WG 7-8 GHz", 0.0, 4.3},
        {"Elliptical WG 15 GHz", 0.0, 9.9}, {"Elliptical WG 23 GHz", 0.0, 22.0},
    };
}

long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The file holds exactly its header and count records of the format's size.
bool CheckSize(const SdbFormat& format, int count) {
    const std::string path = GetFilePath(DirKind::Equipment, format.fileName);
    const long expected = static_cast<long>(format.HeaderSize() + static_cast<size_t>(count) * format.recordSize);
    if (FileSize(path) == expected) return true;
    std::fprintf(stderr, "mkdemoequip: %s has %ld bytes, expected %ld\n", path.c_str(), FileSize(path), expected);
    return false;
}

template <class Entry, class Add, class Find>
bool Fill(const std::vector<Entry>& entries, Add add, Find find, const char* what) {
    for (const Entry& e : entries) {
        if (!add(e).changed) return false;
        if (!(find(e.name) == e)) {
            std::fprintf(stderr, "mkdemoequip: %s %s reads back differently\n", what, e.name.c_str());
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else {
            std::fprintf(stderr, "usage: mkdemoequip --out DIR\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: mkdemoequip --out DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "mkdemoequip: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    gEquipmentDir = std::filesystem::absolute(out).string();
    ToolPrompts prompts;
    SetPrompts(&prompts);

    const auto antennas = Antennas();
    const auto transceivers = Transceivers();
    const auto waveguides = Waveguides();
    bool ok = CreateAntennaDatabase() && CreateTrxDatabase() && CreateWaveguideDatabase() &&
              Fill(antennas, AddAntenna, FindAntenna, "antenna") &&
              Fill(transceivers, AddTransceiver, FindTransceiver, "transceiver") &&
              Fill(waveguides, AddWaveguide, FindWaveguide, "waveguide");
    ok = ok && GetAntennaCount() == static_cast<int>(antennas.size()) + 1 &&
         GetTrxCount() == static_cast<int>(transceivers.size()) + 1 &&
         GetWaveguideCount() == static_cast<int>(waveguides.size()) + 1;
    ok = ok && CheckSize(kAntennaDatabase, GetAntennaCount()) && CheckSize(kTransceiverDatabase, GetTrxCount()) &&
         CheckSize(kWaveguideDatabase, GetWaveguideCount());
    SetPrompts(nullptr);
    if (!ok || prompts.count > 0) {
        std::fprintf(stderr, "mkdemoequip: failed\n");
        return 1;
    }
    std::printf("mkdemoequip: %zu antennas, %zu transceivers, %zu waveguides (and Default) in %s\n", antennas.size(),
                transceivers.size(), waveguides.size(), gEquipmentDir.c_str());
    return 0;
}
