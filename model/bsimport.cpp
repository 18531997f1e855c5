/*
 * Runs the outside import tool and turns the exchange file it leaves into sites of the current
 * network. RunImportTool passes the map edges to the tool, ReadImportFile and ParseImportFile
 * split its output into stations, and CreateImportedStations picks how new stations are numbered.
 * CreateSites then does the work for each network kind: it adds the first site, lets the sheet
 * edit it, and clones the outcome for the rest of the list. The order matters, because the clones
 * are taken from the state that the sheet and the azimuth spread leave behind.
 */
#include "model/bsimport.h"

#include <algorithm>
#include <cstdio>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "model/sitesheets.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/objlist.h"
#include "services/texts.h"

namespace {
// The hemisphere bytes of the exchange file (CP1251 "з" of "зап." and "ю" of "юж.").
constexpr unsigned char kWestByte = 0xE7;
constexpr unsigned char kSouthByte = 0xFE;

// "%d%c%d%c%d%c%c%c" of a coordinate text: degrees, minutes, seconds and the eighth conversion.
bool ScanCoordinate(std::string_view text, int32_t& degrees, int32_t& minutes, int32_t& seconds,
                    unsigned char& letter) {
    // Which byte separates the numbers is not checked. The lambda holds text by reference, so it
    // and TakeLeadingInt32 advance the same view.
    const auto skipOne = [&text] {
        if (text.empty()) return false;
        text.remove_prefix(1);
        return true;
    };
    if (!TakeLeadingInt32(text, degrees) || !skipOne()) return false;
    if (!TakeLeadingInt32(text, minutes) || !skipOne()) return false;
    if (!TakeLeadingInt32(text, seconds) || text.size() < 3) return false;
    // The cast to unsigned matters where plain char is signed: 0xE7 would be negative there and
    // would not equal kWestByte.
    letter = static_cast<unsigned char>(text[2]);
    return true;
}

// The cells of an import are numbered within their site; relay stations across the network.
enum class Numbering { Network, Site };

// running holds the highest id in use, so from 7 the first call gives 8 and the next 9.
int64_t NextId(int64_t& running) { return ++running; }

int CreateSites(TNetwork& network, const std::vector<ImportedStation>& list, const FirstSiteSheet& sheet,
                Numbering numbering) {
    if (list.empty()) return -1;
    int64_t siteMax = MaxObjectId(network.Sites());

    SiteData first;
    first.icon = gSiteGeneralOptions.icon;
    first.label = gSiteGeneralOptions.label;
    first.id = static_cast<int32_t>(NextId(siteMax));
    first.name = list.front().name;
    first.label.text = first.name;
    first.mapPosition = ParseImportedPosition(list.front().longitude, list.front().latitude);
    first.geoPosition = MapPointToGeo(first.mapPosition);
    TSite* site = network.AddSite(first);

    StationData station;
    if (numbering == Numbering::Network) {
        station.id = static_cast<int32_t>(static_cast<int64_t>(network.GetMaxStationId()) + 1);
        station.name = StrPrintf("Station#%d", station.id);
    } else {
        station = NewCellRecord(*site, 0);  // "Cell#1", id 1
    }
    site->AddStation(station);

    // startCell begins at -1, so a sheet that leaves spread alone asks for no spreading.
    AzimuthSpread spread;
    const int result = sheet(*site, spread);
    if (result == kFirstSiteCancel) {
        network.RemoveSite(site);
        return kFirstSiteCancel;
    }
    // The sheet may have changed the network: take the site again by its id.
    site = network.FindSite(first.id);
    // Without the first site there is nothing to clone, so the sheet's answer goes back and the
    // remaining stations are not created.
    if (!site) return result;
    // Done before the copies below are taken, so that the cloned sites inherit the spread
    // azimuths.
    if (numbering == Numbering::Site) SpreadCellAzimuths(*site, spread);

    const SiteData pattern = site->GetData();
    std::vector<StationData> stations;
    for (const auto& s : site->Stations()) stations.push_back(s->GetData());
    // Both maxima are read after the sheet, which may have added sites or stations with new ids.
    siteMax = MaxObjectId(network.Sites());
    int64_t stationMax = network.GetMaxStationId();
    for (size_t k = 1; k < list.size(); ++k) {
        SiteData data = pattern;
        data.id = static_cast<int32_t>(NextId(siteMax));
        data.name = list[k].name;
        data.label.text = data.name;
        data.mapPosition = ParseImportedPosition(list[k].longitude, list[k].latitude);
        data.geoPosition = MapPointToGeo(data.mapPosition);
        TSite* copy = network.AddSite(data);
        // s is a copy, so the template stays unchanged between sites. With template stations 5 and
        // 6, and 6 the highest id in the network, the second site gets 7 and 8 and the third 9 and
        // 10; in Site numbering the template's ids are kept.
        for (StationData s : stations) {
            // A cell keeps its position in the site as its id, which its sheet relies on.
            if (numbering == Numbering::Network) s.id = static_cast<int32_t>(NextId(stationMax));
            s.name = StrPrintf("Station#%d", s.id);
            copy->AddStation(s);
        }
    }
    return result;
}
}  // namespace

// Parses as far as the text goes and leaves the rest at zero: "N 5" gives "N 005-00-00", and an
// empty text gives a blank letter with zeros.
std::string FormatImportEdge(std::string_view text) {
    text = text.substr(0, text.find('.'));
    char letter = ' ';
    int32_t degrees = 0, minutes = 0, seconds = 0;
    if (!text.empty()) {
        letter = text.front();
        text.remove_prefix(std::min<size_t>(2, text.size()));  // the letter and the blank
        if (TakeLeadingInt32(text, degrees) && !text.empty()) {
            text.remove_prefix(1);
            if (TakeLeadingInt32(text, minutes) && !text.empty()) {
                text.remove_prefix(1);
                TakeLeadingInt32(text, seconds);
            }
        }
    }
    char edge[20];
    std::snprintf(edge, sizeof edge, "%c %03d-%02d-%02d", letter, degrees, minutes, seconds);
    return edge;
}

void FillDravikArgs(DravikArgs& args, const char* path) {
    args = DravikArgs{};
    args.path = path;
    // The last point of the area on each axis: a width of 1000 and a height of 800 give (999,
    // 799).
    const GeoPoint southEast = MapPointToGeo({gAreaWidth - 1, gAreaHeight - 1});
    const GeoPoint northWest = MapPointToGeo({0, 0});
    const auto put = [](char(&field)[20], const std::string& text) {
        std::snprintf(field, sizeof field, "%s", FormatImportEdge(text).c_str());
    };
    put(args.east, FormatLongitude(southEast));
    put(args.west, FormatLongitude(northWest));
    put(args.north, FormatLatitude(northWest));
    put(args.south, FormatLatitude(southEast));
}

std::vector<ImportedStation> ParseImportFile(std::string_view bytes) {
    std::vector<ImportedStation> out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a line feed has end == npos, where end + 1 would wrap to 0, remove
        // nothing and loop forever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        out.push_back({DecodeText(line.substr(0, tab1)), std::string(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                       std::string(line.substr(tab2 + 1))});
    }
    return out;
}

std::vector<ImportedStation> ReadImportFile(const std::string& path, const ToolNotice& notice) {
    notice(path, NoticeKind::Warning);
    std::string bytes;
    if (const FileRead read = ReadFileBytes(path, bytes); read != TextReadStatus::Ok)
        throw ZelError(FileProblemText(path, read, StrPrintf("%s: %s", tr("File was not found..."), path.c_str())),
                       "dravik", __LINE__);
    return ParseImportFile(bytes);
}

PositionTexts ImportedPositionTexts(std::string_view longitude, std::string_view latitude) {
    PositionTexts t;
    int32_t d1, m1, s1, d2, m2, s2;
    unsigned char lonLetter = 0, latLetter = 0;
    if (!ScanCoordinate(longitude, d1, m1, s1, lonLetter) || !ScanCoordinate(latitude, d2, m2, s2, latLetter)) return t;
    // A letter other than kWestByte counts as east, and below one other than kSouthByte as north,
    // so an unknown letter does not fail the line.
    t.longitude = StrPrintf("%c %d-%d-%d.00", lonLetter == kWestByte ? 'W' : 'E', d1, m1, s1);
    t.latitude = StrPrintf("%c %d-%d-%d.00", latLetter == kSouthByte ? 'S' : 'N', d2, m2, s2);
    t.ok = true;
    return t;
}

Point ParseImportedPosition(std::string_view longitude, std::string_view latitude) {
    const PositionTexts t = ImportedPositionTexts(longitude, latitude);
    if (!t.ok) {
        // (0, 0) is also a real corner of the area, so the flag is what tells a failure apart.
        gOutOfArea = true;
        return {0, 0};
    }
    return ParseMapPoint(t.longitude, t.latitude);
}

void SpreadCellAzimuths(TSite& site, const AzimuthSpread& spread) {
    const int64_t n = site.GetStationCount();
    if (spread.startCell == -1 || n <= 0) return;
    // Integer division: 7 cells get a step of 51, and the gap from the last back to the first is
    // 54. The n <= 0 test above keeps this from dividing by zero.
    const int64_t step = 360 / n;
    int64_t azimuth = spread.startAzimuth;
    for (int64_t i = 0; i < n; ++i) {
        // Maps the 1-based start cell to a cyclic index; adding n brings a negative remainder back
        // into range. With 3 cells, start 2 and azimuth 30, the cells at index 1, 2 and 0 get 30,
        // 150 and 270.
        const int64_t index = ((i + spread.startCell - 1) % n + n) % n;
        site.GetStation(static_cast<int>(index))->GetData().antenna.azimuth = static_cast<int32_t>(azimuth);
        azimuth = (azimuth + step) % 360;
    }
}

int CreateImportedSites(TNetwork& network, const std::vector<ImportedStation>& stations, const FirstSiteSheet& sheet) {
    return CreateSites(network, stations, sheet, Numbering::Network);
}

int CreateImportedCells(TNetwork& network, const std::vector<ImportedStation>& stations, const FirstSiteSheet& sheet) {
    return CreateSites(network, stations, sheet, Numbering::Site);
}

int CreateImportedCDMASites(TNetwork& network, const std::vector<ImportedStation>& stations,
                            const FirstSiteSheet& sheet) {
    return CreateSites(network, stations, sheet, Numbering::Site);
}

int CreateImportedStations(TNetwork& network, const std::vector<ImportedStation>& stations,
                           const FirstSiteSheet& sheet) {
    switch (network.GetData().kind) {
        case kCellular: return CreateImportedCells(network, stations, sheet);
        case kCDMA: return CreateImportedCDMASites(network, stations, sheet);
        default: return CreateImportedSites(network, stations, sheet);
    }
}

ImportRun RunImportTool(const std::string& programDirectory, const std::string& projectDirectory,
                        const FirstSiteSheet& sheet, const ToolCallGuard& guard, const ToolNotice& notice) {
    ImportRun run;
    Library library;
    if (!library.LoadBeside(programDirectory, "Dravik.dll")) {
        notice(tr("Failed to load library"), NoticeKind::Error);
        return run;
    }
    const auto entry = reinterpret_cast<RunDravikEntry>(library.Symbol("RunDravik"));
    if (!entry) {
        notice(tr("Failed to load function."), NoticeKind::Error);
        return run;
    }
    const std::string path = projectDirectory + "/" + kImportFileName;
    // A file left by an earlier import must not be read again as this one's choice.
    std::remove(path.c_str());
    DravikArgs args;
    FillDravikArgs(args, path.c_str());
    // Starts at 0 so that a guarded call that ends without the assignment reads as no import.
    int32_t result = 0;
    RunGuarded(guard, [&] { result = entry(&args); });
    library.Unload();
    // The tool may have let the user close the project meanwhile.
    if (result == 0 || !gCurrentNetwork) return run;
    const std::vector<ImportedStation> list = ReadImportFile(path, notice);
    // Not reached if the read throws. A file with no usable line still counts as read, and sites
    // becomes -1.
    run.listRead = true;
    run.sites = CreateImportedStations(*gCurrentNetwork, list, sheet);
    return run;
}
