#pragma once
// The coverage entry of a network as a map object: its id text and geometry, its hit test from the
// header of its result file, its information report ("Coverage Info") and the sector load of a
// site's level coverage. The owner (the station in a relay network, the site otherwise) is looked up
// in the network; an owner that has gone, or a site without stations, gives no report.
#include <memory>
#include <string>
#include <vector>

#include "map/coords.h"

class ReportHost;
class TCoverage;
class TNetwork;
class ZelReport;

// The "Coverage Info" report, or null when there is none to show. A file that is there but cannot
// be read says so in problem ("Read Error <path>", "Damaged coverage file <path>"), for the
// command to show before anything else; problem is empty otherwise.
std::unique_ptr<ZelReport> BuildCoverageReport(const TCoverage& coverage, const TNetwork& network,
                                               std::string& problem);

// The sector load of a site's level coverage: per stored cell (254 and empty cells aside) the level
// received from the serving sector, power + gain - loss - horizontal pattern loss of the site's
// composite pattern toward the cell; a cell whose level lies above the subscriber's threshold adds
// the traffic density of its land type (Erlang per km2) to its sector. The load of a sector is
// that sum times the area of a map cell.
struct SectorLoad {
    std::string siteName;
    std::string idText;
    GeoPoint centre;
    std::vector<double> loads;  // Erlang, one per station of the site
};
// False (and nothing to show) for a coverage of a relay network, an owner that has gone, a site
// without stations, a level file that cannot be read or whose centre lies off the map area.
bool ComputeSectorLoad(const TCoverage& coverage, const TNetwork& network, SectorLoad& out);
// "Sector Load": the site, the centre, the number of sectors and each sector's load.
std::unique_ptr<ZelReport> BuildSectorLoadReport(const SectorLoad& load);
