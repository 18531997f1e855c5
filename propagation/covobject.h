#pragma once
// The coverage entry of a network as a map object: its id text and geometry, its hit test from the
// header of its result file, and its information report ("Coverage Info"). The owner (the station
// in a relay network, the site otherwise) is looked up in the network; an owner that has gone, or a
// site without stations, gives no report.
#include <memory>
#include <string>

class TCoverage;
class TNetwork;
class ZelReport;

// The path of the file a coverage entry shows: its line-of-sight file for kinds 1 and 2, its
// level file otherwise.
std::string CoverageObjectFile(const TCoverage& coverage, const TNetwork& network);
// The "Coverage Info" report, or null when there is none to show.
std::unique_ptr<ZelReport> BuildCoverageReport(const TCoverage& coverage, const TNetwork& network);
