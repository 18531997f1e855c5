#pragma once
// The project file reader: a project file of the current format ("ZEL_project_data(ver.1.01)")
// read into a project model. Every defect of the file is thrown as a ProjectLoadError carrying
// the message of the field or line that is wrong; problems that do not prevent reading (an
// unknown land type or equipment model, a missing or damaged result file, a region or trace
// that cannot be rebuilt) are warnings, and reading goes on.
//
// Reading needs the project's directories (CheckProjectHeader) and its map area open, since
// positions are kept as map points of the area and checked against it; coverage, region and
// trace files are looked for in the project directory.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/prjequip.h"
#include "app/prjlines.h"
#include "app/project.h"

// The limits that the readers of both formats put on values that index tables, divide or size
// things; a value outside them fails the load with the message of its field.
// Largest values of a few fields that index tables or colour ramps.
inline constexpr int32_t kMaxPenStyle = 4;
inline constexpr int32_t kMaxRainZone = 14;
inline constexpr int32_t kMaxClimateZone = 6;
inline constexpr int32_t kMaxLegend = kLegendCI;
inline constexpr int32_t kMaxNetworkKind = kCDMA;
// A zoom index beyond this is no view at all (a damaged file), not a view of another window.
inline constexpr int32_t kMaxZoomMagnitude = 1 << 20;
// Antenna, obstacle and clutter heights in metres beyond any real one: the terrain profiles add
// them to ground heights in 32-bit integers, which a damaged file must not overflow.
inline constexpr int32_t kMaxHeightMagnitude = 100000;
// A font height in logical units beyond any readable text; the font code scales heights between
// resolutions in 32-bit integers.
inline constexpr int32_t kMaxFontHeight = 10000;
// The effective-earth factor's range as the preferences accept it; 0 would divide the earth's
// bulge by zero.
inline constexpr double kMinKFactor = 0.001;
inline constexpr double kMaxKFactor = 1000;
// A map type as files store it: 0 no map, 1 terrain, 2 height, 4 relief, each with 8 added while
// elevation lines are shown.
bool IsStoredMapType(int32_t mapType);

// Checks the header of a project file (or, for the path "dummy", only the directories of the
// current settings): takes lines 2, 3 and 4 as the map, equipment and project directory
// settings ("..." is the file's own directory), then checks that the map directory holds a map
// area (HoldsMapArea), that the equipment directory exists and that a file can be created in the
// project directory. Throws
// ProjectLoadError: "File was not found...: <path>", "Invalid project header", "Invalid map
// directory", "Invalid equipment directory", "Invalid project directory". The settings stay
// changed when a directory check fails.
// A directory of the header that does not exist here (or takes no file, or holds no map area) is
// offered, after the question "<message>\n<setting>\nChoose the directory on this computer?", to
// the header directory chooser when one is set; a directory chosen there takes the setting's
// place. So is a directory of the current settings for a new project.
void CheckProjectHeader(const std::string& path);
// The same check of a project file whose bytes are read already (the loader reads them once):
// only their first four lines are looked at.
void CheckProjectHeader(const std::string& path, std::string_view bytes);
// The chooser of a directory in place of one a project header names: it gets a start directory
// (the project file's, or a new project's directory) and returns true with the directory chosen
// in it.
using HeaderDirectoryChooser = std::function<bool(std::string& directory)>;
void SetHeaderDirectoryChooser(HeaderDirectoryChooser chooser);

// The bytes of a project file; throws ProjectLoadError "File was not found...: <path>" when
// nothing is there, else what every reader says of a file that does not read
// (services/fileproblem.h: not a file, the system's reason, too large, "Read Error <path>").
std::string ReadProjectBytes(const std::string& path);

// Reads a whole project file (header and sections) into the model. A first word other than the
// current format's asks "Obsolete project file\nProceed with loading?" first.
void ReadProjectFile(ProjectLines& lines, ProjectModel& model);

// The result files of the project directory as the readers of both formats take them in, with
// the reader's warnings: coverage entries accepted by their files, files without an entry
// adopted hidden, and regions rebuilt from their ".rg0" headers. Needs the open map area.
class ProjectResultFiles {
public:
    // One coverage entry (owner id, kind) of the network: dropped silently when the network has no
    // such owner (a station in a relay network, else a site), with the warning "File was not
    // found... <los> or <lev>" when neither file exists, and silently when the file that the kind
    // names does not read or is centred elsewhere.
    void AddCoverageEntry(TNetwork& network, int32_t owner, int32_t kind);
    // After the entries: the result files of owners without an entry are taken in, hidden.
    void AdoptCoverages(TNetwork& network);
    // A region from its ".rg0" header. When there is none ("File was not found...<path>"), one
    // that is there and does not read (services/fileproblem.h), or for a name that cannot be a file
    // name, a header that does not read or a site the network
    // lacks ("Invalid region"), the region is kept as read, without rectangle and sites
    // (TRectRegion::IsUnread), and the warning says so.
    void AddRegion(TNetwork& network, RegionData data);

private:
    bool ProjectFileExists(const std::string& name);
    bool Accepted(const std::string& path, const TSite& site);
    bool listed_ = false;
    std::unordered_set<std::string> files_;  // names in lower case
    std::unordered_map<std::string, bool> coverageChecks_;
};

// A warning of the project's reading, in a box as the reader's own (the reading holds its boxes
// until it is over): the obsolete format's reader says its warnings through it.
void ReportReadingWarning(const std::string& text);

// A position read from a project file as the map point it lies on; a position off the area fails
// the load ("Co-ordinate of site").
Point MapPointOf(ProjectLines& lines, double lon, double lat);

// The shared line types, each reading its lines into the record (the record is changed only
// when all its lines read).
void ReadFontLine(ProjectLines& lines, LogFont& font);
void ReadIconDataLine(ProjectLines& lines, IconData& icon);
void ReadLabelAttributesLines(ProjectLines& lines, TLabelAttributes& label);
void ReadLineDataLines(ProjectLines& lines, LineData& line);
// Looks the station's models up through check when one is given (warnings only).
void ReadStationDataBlock(ProjectLines& lines, StationData& station, EquipmentCheck* check);
void ReadSiteDataBlock(ProjectLines& lines, SiteData& site);
