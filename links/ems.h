#pragma once
// Electromagnetic coexistence: from all stations of all networks of the project the planner picks
// receivers and transmitters; for every receiver the report gives the level that each picked
// transmitter produces at it, for every pair whose channel bands overlap. Each station's band
// comes from its own network's channel plan, and so does the frequency of its path.
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "services/report.h"

class Run;
class TNetwork;
class TStation;

// One station of the pool.
struct TRx_info {
    int index = 0;  // position in the pool
    const TStation* station = nullptr;
    const TNetwork* network = nullptr;  // the station's own
    std::string label;                  // "Name (Site)", shown in the lists
    std::string siteName;
    Point sitePosition;
    double lo = 0, hi = 0;  // the channel band in the station's own network, GHz
};

// Every station of every network of the project, networks -> sites -> stations. Each station's
// antenna and transceiver are looked up, so that a database that cannot be read says so (each
// distinct warning once).
std::vector<TRx_info> BuildEmsPool();

// The bands overlap: they share more than an edge (equal bands overlap; a transmitter band inside
// the receiver's overlaps too).
bool EmsBandsOverlap(const TRx_info& receiver, const TRx_info& transmitter);
// A pair the report leaves out, cheapest test first: one station, one site position, no overlap.
bool EmsPairSkipped(const TRx_info& receiver, const TRx_info& transmitter);

// The picking lists of a page: pool indexes. Moves the entries at the highlighted positions of
// `from`, highest position first, to the end of `to` (so entries moved together arrive lower
// position last).
void MoveEmsEntries(std::vector<int>& from, std::vector<int>& to, std::vector<int> highlighted);

// The received level of transmitter t at receiver r, on t's channel in t's own network. Throws
// ZelError ("Error: Path load", "Error: Out of memory") when the path cannot be built.
double EmsLevel(const TRx_info& receiver, const TRx_info& transmitter);

// The report "Electromagnetic coexistence" of 80 columns over the receivers and transmitters
// picked (pool indexes); the paths' warnings go to run. Throws as EmsLevel; null when a report
// line could not be added.
std::unique_ptr<ZelReport> BuildEmsReport(const std::vector<TRx_info>& pool, const std::vector<int>& receivers,
                                          const std::vector<int>& transmitters, Run& run);
