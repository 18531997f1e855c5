#pragma once
// Base-station import, free of windows: the edges of the map area handed to the outside import
// tool, the exchange file it writes (one station a line: name, longitude, latitude, separated by
// tabs; see equipment/toolabi.h), the positions of its lines, and the sites made from them. The
// first site is set up by the user in the network kind's site sheet; every further station
// becomes a site like it, with copies of its stations or cells.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/toolabi.h"
#include "model/toolnotice.h"
#include "platform/geometry.h"
#include "platform/library.h"

class TNetwork;
class TSite;

// The name of the exchange file in the project directory.
inline constexpr const char* kImportFileName = "tmp_bsdb.out";

// "E 037-02-48" from a position text as FormatLongitude and FormatLatitude write it
// ("E 37-2-48.00"): the seconds' decimals are dropped, not rounded.
std::string FormatImportEdge(std::string_view text);

// The tool's record: the exchange file's path and the edges of the open map area (east and
// south of its south-east corner, west and north of its north-west corner).
void FillDravikArgs(DravikArgs& args, const char* path);

// One line of the exchange file. The name is decoded (UTF-8, else CP1251); the coordinates are
// kept as the raw bytes whose hemisphere letters are CP1251 bytes.
struct ImportedStation {
    std::string name;
    std::string longitude;
    std::string latitude;
};

// The lines of an exchange file: split at line feeds, one carriage return before a line feed
// dropped, empty lines and lines without two tabs skipped. The latitude runs to the line's end,
// further tabs included. Nothing is cut, however long.
std::vector<ImportedStation> ParseImportFile(std::string_view bytes);
// Gives notice the path (a warning), then reads the file; a missing file throws
// ZelError("File was not found...: <path>"), one that is there and does not read what every
// reader says of it (services/fileproblem.h).
std::vector<ImportedStation> ReadImportFile(const std::string& path, const ToolNotice& notice);

// The position texts of a line ("W 37-15-30.00", "N 55-45-20.00"): degrees, a separator byte,
// minutes, a separator byte, whole seconds and three bytes of which the third is the hemisphere
// letter, 0xE7 west and 0xFE south. ok is false when a text does not hold all of that, or a
// number beyond int32.
struct PositionTexts {
    std::string longitude;
    std::string latitude;
    bool ok = false;
};
PositionTexts ImportedPositionTexts(std::string_view longitude, std::string_view latitude);
// The map point of a line; (0, 0) with gOutOfArea set for a position outside the area or texts
// that are no position.
Point ParseImportedPosition(std::string_view longitude, std::string_view latitude);

// What the sheet of the first site asked for its cells: the cell at which to start spreading
// their azimuths evenly (1..N; -1 for none) and its azimuth.
struct AzimuthSpread {
    int startCell = -1;
    int startAzimuth = 0;
};
// The answers of the first site's sheet, the dialog's own codes.
enum FirstSiteAnswer : int { kFirstSiteOk = 1, kFirstSiteCancel = 2 };
// Runs the site sheet of the network's kind on the new first site: kFirstSiteOk or
// kFirstSiteCancel.
using FirstSiteSheet = std::function<int(TSite& site, AzimuthSpread& spread)>;

// The sites of an import in a network: -1 for an empty list, 2 when the first site's sheet was
// cancelled (the first site is removed again and nothing else is made), else the sheet's result.
// Relay and trunk networks get relay sites whose stations are numbered network-wide; cellular and
// CDMA sites take cells numbered within their site, and the spread asked in the sheet.
int CreateImportedSites(TNetwork& network, const std::vector<ImportedStation>& stations, const FirstSiteSheet& sheet);
int CreateImportedCells(TNetwork& network, const std::vector<ImportedStation>& stations, const FirstSiteSheet& sheet);
int CreateImportedCDMASites(TNetwork& network, const std::vector<ImportedStation>& stations,
                            const FirstSiteSheet& sheet);
// The one of the three that fits the network's kind.
int CreateImportedStations(TNetwork& network, const std::vector<ImportedStation>& stations,
                           const FirstSiteSheet& sheet);

// The spread of a sheet on a site's cells: the cell at position start - 1 gets the azimuth, the
// next ones (cyclically) the azimuth plus 360 / N each. Nothing without a requested start or cells.
void SpreadCellAzimuths(TSite& site, const AzimuthSpread& spread);

// The whole import for the current network: libDravik.so loaded beside the program (the error
// "Failed to load library" when it cannot be; "Failed to load function." when its entry RunDravik
// is missing), a leftover exchange file removed, the tool called inside the guard with the file's
// path in the project directory and the map area's edges, the library unloaded, then, when the
// tool returned nonzero and a network is still current, the file read (its path to notice first;
// it throws when it is missing) and the sites made. The texts go to notice.
struct ImportRun {
    bool listRead = false;  // the exchange file was read for a current network
    int sites = 0;          // the site procedure's result (-1, 1, 2) when it was
};
ImportRun RunImportTool(const std::string& programDirectory, const std::string& projectDirectory,
                        const FirstSiteSheet& sheet, const ToolCallGuard& guard, const ToolNotice& notice);
