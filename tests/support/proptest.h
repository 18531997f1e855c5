#pragma once
// Fixtures of the propagation tests: small map areas whose terrain is given by a function, a
// project with one network, its sites and stations, a private equipment directory with a few
// antennas, and scripted message boxes.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "propagation/coverage.h"
#include "propagation/covheader.h"
#include "propagation/levfile.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/support/testutil.h"

inline const bool kPropagationAreaEchoOff = [] {
    SetAreaMessageEcho(false);
    return true;
}();

// One block of width x height points of cellLon x cellLat arc-seconds whose north-west corner is
// at (lon0, lat0) arc-seconds; cell(x, y) gives every cell (height in the low 12 bits, land type
// above them).
struct TestAreaShape {
    int width = 200;
    int height = 200;
    double cellLon = 2.8;  // about 50 m at 55 degrees north
    double cellLat = 1.6;
    double lon0 = 131520;  // E 36-32-0
    double lat0 = 198960;  // N 55-16-0
};

inline void WriteTestArea(const std::string& dir, const TestAreaShape& shape,
                          const std::function<uint16_t(int, int)>& cell) {
    WriteFile(dir + "/format", StrPrintf("12\n%d\n%d\n", shape.width, shape.height));
    WriteFile(dir + "/projection", "Krassovsky\n\nll\n");
    WriteFile(dir + "/index", StrPrintf("A %.4f %.4f %.4f %.4f\n", shape.lon0, shape.lon0 + shape.cellLon * shape.width,
                                        shape.lat0 - shape.cellLat * shape.height, shape.lat0));
    WriteFile(dir + "/menu", "0 Open\n1 Water\n2 Forest\n3 Town\n");
    std::string bytes;
    bytes.reserve(static_cast<size_t>(shape.width) * static_cast<size_t>(shape.height) * 2);
    for (int x = 0; x < shape.width; ++x)
        for (int y = shape.height - 1; y >= 0; --y) {
            const uint16_t c = cell(x, y);
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    WriteFile(dir + "/A", bytes);
}

inline uint16_t TestCell(int height, int land = 0) { return static_cast<uint16_t>((land << 12) | (height & 0xFFF)); }

// An open test area; closed (and the land types' clutter heights reset) when it goes.
class TestArea {
public:
    TestArea(const TestAreaShape& shape, const std::function<uint16_t(int, int)>& cell) {
        WriteTestArea(dir.Path(), shape, cell);
        OpenMapArea(dir.Path());
    }
    ~TestArea() {
        CloseMapArea();
        ResetLandTypeDefaults(gLandTypes);
    }
    TestArea(const TestArea&) = delete;
    TestArea& operator=(const TestArea&) = delete;
    TempDir dir;
};

// A project: its directory (result files), an equipment directory with antenna.sdb, scripted
// message boxes, default preferences and subscriber, one current network of the given kind.
class TestProject {
public:
    explicit TestProject(int kind = kRelay) {
        gProjectDir = projectDir.Path();
        gEquipmentDir = equipmentDir.Path();
        GetDefaultPreferences(gPreferences);
        InitSubscriberDefaults();
        gObstacles.clear();
        CreateAntennaDatabase();
        NetworkData d;
        d.number = 2;
        d.name = "Net";
        d.kind = kind;
        d.lowerFreq = 0.89;
        d.upperFreq = 0.91;
        d.bandwidth = 0.0002;
        d.channelCount = 100;
        gNetworks.clear();
        gNetworks.push_back(std::make_unique<TNetwork>(d));
        gCurrentNetwork = gNetworks.back().get();
        OpenProjectLog(projectDir.File("test.log"));
    }
    ~TestProject() {
        CloseProjectLog();
        gCurrentNetwork = nullptr;
        gNetworks.clear();
        gObstacles.clear();
        GetDefaultPreferences(gPreferences);
        InitSubscriberDefaults();
    }
    TestProject(const TestProject&) = delete;
    TestProject& operator=(const TestProject&) = delete;

    TNetwork& Network() { return *gCurrentNetwork; }

    // A site at a map point with stations of the given azimuths (one station for a relay site).
    TSite* AddSite(int id, Point at, std::vector<int> azimuths = {0}, double height = 30,
                   const std::string& antenna = "Default") {
        SiteData s;
        s.id = id;
        s.name = StrPrintf("Site%d", id);
        s.mapPosition = at;
        TSite* site = Network().AddSite(s);
        for (size_t k = 0; k < azimuths.size(); ++k) {
            StationData st;
            st.id = Network().GetData().kind == kRelay ? id * 10 + static_cast<int>(k) : static_cast<int>(k) + 1;
            st.name = StrPrintf("St%d", st.id);
            st.antenna.azimuth = azimuths[k];
            st.antenna.height = height;
            st.antenna.model = antenna;
            st.transceiver.channel = 50;
            site->AddStation(st);
        }
        return site;
    }

    std::string File(const std::string& name) const { return projectDir.File(name); }

    // The level and line-of-sight records of the project's log.
    struct Record {
        int32_t id;
        Point centre;
        double hb, hm, radius;
        std::string network, file;
    };
    std::vector<Record> Registrations() const {
        std::vector<Record> out;
        if (!gProjectLog) return out;
        for (const auto& r : gProjectLog->Records())
            if (const auto* c = dynamic_cast<const TLosLevLogRecord*>(r.get()))
                out.push_back({c->id, c->centre, c->hr, c->ht, c->distance, c->networkName, c->fileName});
        return out;
    }
    ScopedPathSettings keepPaths;
    TempDir projectDir;
    TempDir equipmentDir;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
};

// An antenna with a vertical pattern whose every whole degree has its own value (so that a wrong
// index shows) and an omni horizontal pattern, or a sector pattern when sector is set.
inline Antenna_Data TestAntenna(const std::string& name, float gain, bool sector) {
    Antenna_Data a;
    a.name = name;
    a.gain = gain;
    a.horizontalCo.clear();
    a.verticalCo.clear();
    for (int angle = -180; angle <= 180; ++angle) {
        const float h = sector ? (std::abs(angle) <= 30 ? 1.0f : (std::abs(angle) <= 90 ? 0.3f : 0.05f)) : 1.0f;
        a.horizontalCo.push_back({static_cast<int16_t>(angle), h});
        const float v = 1.0f - 0.004f * static_cast<float>(std::abs(angle)) - 0.0001f * static_cast<float>(angle + 180);
        a.verticalCo.push_back({static_cast<int16_t>(angle), v});
    }
    a.horizontalCross = a.horizontalCo;
    a.verticalCross = a.verticalCo;
    return a;
}

// A level file of the largest side around `centre` whose rows are all empty but the given ones:
// one run each, at its row and start column, or a row table entry that points beyond the file.
struct StoredRun {
    int row, start;
    std::string bytes;  // empty: the entry points past the end of the file
};
inline std::string SparseLevelFile(GeoPoint centre, int32_t id, const std::vector<StoredRun>& rows) {
    CoverageHeader h;
    h.side = kMaxCoverageSide;
    h.id = id;
    h.centre = centre;
    h.maxDistance = 100;
    const auto head = EncodeCoverageHeader(h);
    std::string table, records;
    auto put32 = [](std::string& to, uint32_t v) {
        for (int k = 0; k < 4; ++k) to.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    const uint32_t body = kCoverageHeaderSize + 4 * kMaxCoverageSide;
    for (int32_t r = 0; r < kMaxCoverageSide; ++r) {
        auto it = std::find_if(rows.begin(), rows.end(), [r](const StoredRun& s) { return s.row == r; });
        if (it == rows.end()) {
            put32(table, static_cast<uint32_t>(-1));
        } else if (it->bytes.empty()) {
            put32(table, body + 1000000);
        } else {
            put32(table, body + static_cast<uint32_t>(records.size()));
            put32(records, 1);
            put32(records, static_cast<uint32_t>(it->bytes.size()) | (static_cast<uint32_t>(it->start) << 16));
            records += it->bytes;
        }
    }
    return std::string(head.begin(), head.end()) + table + records;
}
