#pragma once
// The site sheets' and pickers' work on the model, free of windows: which links the link picker
// offers; the records of new sites, stations and cells; the relay channel plan, the transceiver
// checks and the feeder losses of the station pages; the texts of the site and station pages
// and their way back into the records; the spread of cell azimuths; the candidates and the
// making of relay links.
//
// A sheet works on the edited site's own network (SheetNetwork), whatever network is current:
// its channel plan, frequency groups, station ids and link list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/transceiver.h"
#include "model/network.h"
#include "platform/canvas.h"

// The positions in the network's link list of the links between the sites of ids a and b, in
// either direction, in list order; every link when a or b is 0 ("any site"). A link with an end
// station missing joins no two sites: it is offered only for "any".
std::vector<int> QualifyingLinks(const TNetwork& network, int32_t siteA, int32_t siteB);

// The network a sheet of the site works on: the site's own, the current one for a site that
// belongs to none.
TNetwork* SheetNetwork(const TSite* site);

// ---------------------------------------------------------------------------------------------
// New sites, stations and cells.

inline constexpr int kMaxRelayStations = 10;
// The numbers of cells a cellular, trunk or CDMA site may be given, in the order of the list.
inline constexpr std::array<int, 6> kCellCounts = {1, 2, 3, 4, 6, 12};
// The list position of a number of cells; -1 for a number the list does not offer.
int CellCountIndex(int cells);

// A new site of the network at a map point: id = NewSiteId, named "Site#<id>", symbol and label
// from the project's site defaults with the label text set to the name, the geographic position
// of the map point.
SiteData NewSiteRecord(const TNetwork& network, Point mapPoint);
// A new site added to the network with its first station: a relay network's gets the default
// station with id NewStationId named "Station#<id>"; the other kinds' the default cell 1
// "Cell#1" (NewCellRecord).
TSite* CreateSite(TNetwork& network, Point mapPoint);

// Why a relay site takes no further station ("Too many stations"), null when it does.
const char* NewStationRefusal(const TSite& site);
// Why a relay site's station may not be deleted ("Can not delete the only station"), null when
// it may.
const char* DeleteStationRefusal(const TSite& site);
// A further station of a relay site: a copy of station 0's stored record (the default record
// for a site without stations) with id NewStationId and the name "Station#<id>". Null when the
// site has its maximum.
TStation* AddRelayStation(TSite& site, const TNetwork& network);
// Deletes the relay station at a position with its link (the far station stays, unlinked) and
// its coverage entry (its result files stay). False for a position outside the list, or when
// it is the site's only station.
bool RemoveRelayStation(TSite& site, TNetwork& network, int position);

// The plain record a site's first cell starts from; in a CDMA network it counts the network's
// channels per bandwidth.
StationData DefaultCellRecord(const TSite& site);
// The record of cell `position` (from 0) added to a site: a copy of cell 0's stored record
// (DefaultCellRecord for a site without cells) with id position + 1 and the name "Cell#<id>".
StationData NewCellRecord(const TSite& site, int position);
// Gives the site that many cells: the last ones go, or copies of cell 0 are added. True when
// the number changed.
bool ResizeCells(TSite& site, int cells);

// The azimuths that a spread gives the cells, by position: the cell at position startPos1 - 1
// gets azimuth, each next cell (cyclically) 360 div cells degrees more (mod 360). An azimuth
// outside 0..360 (read from a file) is first brought into 0..359. Empty for no cells.
std::vector<int> SpreadTargets(int cells, int startPos1, int azimuth);

// ---------------------------------------------------------------------------------------------
// The relay channel plan and the transceiver checks.

struct ChannelPlanEntry {
    std::string text;  // "F1: 7439.000 MHz", "R1: 7278.000 MHz"
    int32_t channel;   // +i forward, -i reverse
};
// The forward channels 1..n, then the reverse channels 1..n (one duplex offset away), n the
// network's channel count of its band and bandwidth (none for a bandwidth that is not positive).
std::vector<ChannelPlanEntry> ChannelPlan(const TNetwork& network);
// The position of a channel in the plan; -1 when it has none.
int ChannelPlanIndex(const std::vector<ChannelPlanEntry>& plan, int32_t channel);

// The band edges (GHz) a station's transceiver must cover: the lower edge is lower + duplex
// when that is not above lower, else lower; the upper edge is upper + duplex when that is not
// below upper, else upper.
struct BandEdges {
    double lower_GHz, upper_GHz;
};
BandEdges TransceiverBandEdges(const NetworkData& network);
// The record a station's transceiver settings are checked against, among the records of the
// database as a sheet read it: the first of that name; the Default entry with an empty name when
// none has it (as FindTransceiver gives); none when the first of that name is damaged (the sheet
// named it when it read the database, and its figures are unknown).
std::optional<TransceiverEntry> CheckedTransceiver(const SdbListing<TransceiverEntry>& database,
                                                   const std::string& model);
// The warnings (message texts, untranslated) of what the user changed of a station's transceiver
// settings (`station` against the record as it was, `before`), checked against the transceiver's
// record: a new model "Invalid Transceiver bandwidth" for each band edge it does not cover; a new
// model or power "TRx power does not match database settings"; a new model or threshold "TRx
// threshold does not match database settings". Settings left as they were say nothing, whatever
// the database says of them now, and without a record nothing is checked.
std::vector<const char*> TransceiverWarnings(const StationData& station, const StationData& before,
                                             const NetworkData& network, const std::optional<TransceiverEntry>& record);

// dB: length x 0.01 x loss per 100 m + other loss.
double FeederLoss_dB(int32_t length_m, double otherLoss_dB, double lossPer100m_dB);

// ---------------------------------------------------------------------------------------------
// The station and cell pages.

enum class StationPageKind { Relay, Cell, CDMA };

// The texts and choices of a station or cell page.
struct StationFields {
    std::string name;  // relay stations
    std::string height, downtilt, azimuth;
    bool horizontal = false;
    std::string spaceDiversity, frequencyDiversity;  // relay stations
    std::string power, threshold;
    std::string group;          // cells: the frequency group
    std::string channelsPerBw;  // CDMA cells
    std::string txLength, txOther, rxLength, rxOther;
    // The entries chosen in the lists; empty when nothing is chosen (a model the database lacks,
    // a channel outside the plan): the stored value stays.
    std::optional<std::string> antenna, transceiver, txWaveguide, rxWaveguide;
    std::optional<int32_t> channel;  // relay stations: the channel chosen in the plan
};

// The texts that show a station's record (numbers as the pages format them, a stored value kept
// exactly when the format would round it); the list choices are the stored names and channel.
StationFields LoadStationFields(const StationData& station);

// Reads a CDMA cell's channels per bandwidth as "%d" reads it: the network's value when the
// text holds no number ("", "abc"), else the number at its start ("12abc" is 12). False when
// that number lies outside 1..1000 (or outside int).
bool ReadChannelsPerBandwidth(std::string_view text, int32_t networkValue, int32_t& value);
// "Channels per BW must be in the range 1 - 1000", translated.
std::string ChannelsPerBandwidthMessage();

// The page's fields into a station record (the fields were accepted by their validators):
// `work` is the record the page started from and receives the fields; `stored` is the station's
// record now. Derived fields: channels per bandwidth from the network (CDMA cells: from their
// field), the real threshold follows the threshold only when the threshold changed (an estimated
// real threshold stays otherwise), the partner channel of a relay station is minus its channel,
// and each feeder's hardware loss is computed from its waveguide (kept with the stored one when
// no waveguide is chosen).
void StoreStationFields(StationPageKind kind, const StationFields& fields, const NetworkData& network,
                        const StationData& stored, StationData& work);

// ---------------------------------------------------------------------------------------------
// The site pages.

struct SiteFields {
    std::string name, longitude, latitude;
};
// The name and the position texts of the site's map position.
SiteFields LoadSiteFields(const SiteData& site);

// Which position text is wrong, if any.
enum class PositionFault { None, Longitude, Latitude };
// The map point of the page's position texts: the stored point when both texts are as they were
// shown, else the point they name, which must lie in the map area.
PositionFault ReadSitePosition(const SiteFields& shown, const std::string& longitude, const std::string& latitude,
                               Point stored, Point& mapPoint);

// A new name into the site record: when the name was typed and the label text equals the
// previous name, the label follows the new name (and the previous name becomes it); a label text
// made different from the name is kept.
void StoreSiteName(SiteData& work, std::string& previousName, const std::string& typed, bool typedByUser);

// The preview of a site page: the symbol centred on `centre`, and when the label is shown the
// connector and the label at its end.
void PaintSitePreview(Canvas& canvas, Point centre, const SiteData& site);

// ---------------------------------------------------------------------------------------------
// Relay links made in the connections dialog.

// The stations without a link of every other site of the network, in list order.
std::vector<TStation*> ConnectCandidates(const TStation& station, const TNetwork& network);
// Links station A to station B in the network with the project's link defaults and the label
// text "<name A>-<name B>". Null, and nothing changes, when they cannot be linked.
TLine* ConnectStations(TNetwork& network, TStation* a, TStation* b);
