// A stand-in of the radiation-safety certificate tool: it copies everything it is given, as a
// real tool must (the program frees it all when the call returns). Built without its entry
// (ZEL_TOOL_NO_ENTRY) it stands for a library that is not the tool.
#include <string>

#include "tests/support/tools/testtools.h"

namespace {
HealthReport gReport;
int32_t gResult = 0;

// A null pointer is recorded as "<null>", which keeps it apart from an empty text. Nothing calls
// this when the entry is left out, hence maybe_unused.
[[maybe_unused]] std::string Text(const char* text) { return text ? std::string(text) : std::string("<null>"); }

// Null gives an empty table; otherwise exactly ZEL_HEALTH_TABLE points are read, so the caller's
// array must hold that many.
[[maybe_unused]] std::vector<HealthPatternPoint> Table(const HealthPatternPoint* points) {
    if (!points) return {};
    return std::vector<HealthPatternPoint>(points, points + ZEL_HEALTH_TABLE);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void TestSetup(int32_t result) {
    // RunHealth only appends to the lists, so this reset separates one test's data from the next.
    // Without it, two calls with 2 stations each leave 4 entries in stations, while counts still
    // says 2.
    gReport = HealthReport();
    gResult = result;
}

// The pointer is to the live report: later calls change what it shows, and it must not be used
// once the library is unloaded.
extern "C" __attribute__((visibility("default"))) const HealthReport* TestReport() { return &gReport; }

#ifndef ZEL_TOOL_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int32_t RunHealth(const HealthStation* stations, int32_t ns,
                                                                    const HealthAntenna* antennas, int32_t na,
                                                                    const HealthTransceiver* transceivers, int32_t nt,
                                                                    const HealthWaveguide* waveguides, int32_t nw) {
    HealthReport& r = gReport;
    ++r.calls;
    r.counts = {ns, na, nt, nw};
    // Kept apart from the counts, since a null array with count 0 is skipped by its loop just as
    // an empty one is.
    r.nullArrays = {stations == nullptr, antennas == nullptr, transceivers == nullptr, waveguides == nullptr};
    for (int32_t i = 0; i < ns; ++i) {
        HealthStation s = stations[i];
        r.stationTexts.push_back({Text(s.transceiver), Text(s.antenna), Text(s.waveguide), Text(s.name)});
        // Only the local copy is cleared, after its texts are taken, so the report holds no
        // pointers into memory the caller will free.
        s.transceiver = s.antenna = s.waveguide = s.name = nullptr;
        r.stations.push_back(s);
    }
    for (int32_t i = 0; i < na; ++i) {
        HealthAntenna a = antennas[i];
        r.antennaNames.push_back(Text(a.name));
        // The tables must be copied before the pointers are cleared below.
        r.tables.push_back(
            {Table(a.horizontalCo), Table(a.horizontalCross), Table(a.verticalCo), Table(a.verticalCross)});
        a.name = nullptr;
        a.horizontalCo = a.horizontalCross = a.verticalCo = a.verticalCross = nullptr;
        r.antennas.push_back(a);
    }
    for (int32_t i = 0; i < nt; ++i) {
        HealthTransceiver t = transceivers[i];
        r.transceiverNames.push_back(Text(t.name));
        t.name = nullptr;
        r.transceivers.push_back(t);
    }
    for (int32_t i = 0; i < nw; ++i) {
        HealthWaveguide w = waveguides[i];
        r.waveguideNames.push_back(Text(w.name));
        w.name = nullptr;
        r.waveguides.push_back(w);
    }
    return gResult;
}
#endif
