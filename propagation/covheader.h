#pragma once
// Coverage result files: a level file (.lev) or a line-of-sight file (.los) per owner (the
// station in a relay network, the site in the other kinds), in the project directory, named
// "n<network number>s<owner id>.<extension>".
//
// Both begin with the same 48-byte header, little-endian, IEEE doubles:
//   offset 0 int32 grid side, 4 int32 owner id, 8 double centre longitude, 16 double centre
//   latitude (arc-seconds, east and north positive), 24 double base antenna height (m), 32 double
//   subscriber antenna height (m), 40 double maximum distance (km).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/coords.h"

struct CoverageHeader {
    int32_t side = 0;             // cells per row and rows, 2n + 1
    int32_t id = 0;               // owner id
    GeoPoint centre;              // of the centre cell, arc-seconds
    double baseHeight = 0;        // m (the log keeps it as Hr)
    double subscriberHeight = 0;  // m (Ht)
    double maxDistance = 0;       // km
    friend bool operator==(const CoverageHeader&, const CoverageHeader&) = default;
};

inline constexpr size_t kCoverageHeaderSize = 48;

// Full paths of an owner's level and line-of-sight files.
std::string CoverageFileName(int32_t network, int32_t owner);
std::string LosFileName(int32_t network, int32_t owner);

std::array<uint8_t, kCoverageHeaderSize> EncodeCoverageHeader(const CoverageHeader& header);
// False when the bytes are shorter than a header.
bool DecodeCoverageHeader(std::string_view bytes, CoverageHeader& header);

// Results of ReadCoverageHeader.
enum : int { kCoverageHeaderRead = 0, kCoverageFileMissing = 3, kCoverageHeaderUnusable = 4 };
// Reads the header of a coverage file. kCoverageHeaderRead when it was read and its centre lies
// in the open map area; kCoverageFileMissing when nothing is there (no problem); and
// kCoverageHeaderUnusable when the file is there and does not open
// (problem: what every reader says of it, services/fileproblem.h), is shorter than its header
// (problem "Read Error <path>"), its side is impossible (problem "Damaged coverage file <path>")
// or its centre lies outside the map area (no problem).
// The caller shows the problem as a warning; it is empty whenever there is none. A file of
// another letter case is found for reading.
int ReadCoverageHeader(const std::string& path, CoverageHeader& header, std::string& problem);
