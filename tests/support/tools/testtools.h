#pragma once
// The stand-ins of the two outside tools that the tests build as shared libraries: each has the
// tool's entry, plus TestSetup (what the next call does) and TestReport (what the calls received).
// A test loads the library itself (the loader then hands the program the same library) to set it
// up before the command runs and to read the report after the command has unloaded it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "equipment/toolabi.h"

struct DravikReport {
    int calls = 0;
    std::string path;
    std::string east, west, north, south;
};
// result: what RunDravik returns; content: what it writes to the exchange file first, unless
// write is 0.
using DravikSetupFn = void (*)(int32_t result, const char* content, size_t size, int32_t write);
using DravikReportFn = const DravikReport* (*)();

// What the certificate tool received, copied deeply during the call, as a real tool must.
struct HealthReport {
    int calls = 0;
    std::array<int32_t, 4> counts{};                       // stations, antennas, transceivers, waveguides
    std::array<bool, 4> nullArrays{};                      // which arrays came as null
    std::vector<HealthStation> stations;                   // text pointers cleared
    std::vector<std::array<std::string, 4>> stationTexts;  // transceiver, antenna, waveguide, name
    std::vector<HealthAntenna> antennas;                   // pointers cleared
    std::vector<std::string> antennaNames;
    // Per antenna the four tables in the order horizontal co, horizontal cross, vertical co,
    // vertical cross, 361 points each.
    std::vector<std::array<std::vector<HealthPatternPoint>, 4>> tables;
    std::vector<HealthTransceiver> transceivers;
    std::vector<std::string> transceiverNames;
    std::vector<HealthWaveguide> waveguides;
    std::vector<std::string> waveguideNames;
};
using HealthSetupFn = void (*)(int32_t result);
using HealthReportFn = const HealthReport* (*)();
