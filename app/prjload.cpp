#include "app/prjload.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "app/prjold.h"
#include "areas/regions.h"
#include "equipment/standards.h"
#include "map/areafiles.h"
#include "map/layerfiles.h"
#include "map/palette.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "propagation/covheader.h"
#include "services/fileproblem.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"

namespace {
// ReadProjectFile compares these with the first blank-separated word of the file, so a format
// string must not contain a blank. The obsolete format is the one with the higher number, so the
// two cannot be ordered by version.
constexpr const char* kCurrentFormat = "ZEL_project_data(ver.1.01)";
constexpr const char* kObsoleteFormat = "ZEL_project_data(ver.2.00)";

// An empty line fails here under the name of the whole line, before a field reader could blame its
// first field.
std::string_view NeedLine(ProjectLines& lines, const char* message) {
    std::string_view line = lines.Line();
    lines.Need(!line.empty(), message);
    return line;
}

// The comparison is exact, case included. It also catches a wrong count in the section before:
// with one entry too many or too few, the line found here is not the header.
void NeedHeader(ProjectLines& lines, std::string_view header, const char* message) {
    lines.Need(lines.Line() == header, message);
}

// Field readers of one line: each takes the next field (or the rest of the line) and fails with
// the field's message when it is missing or does not read.
class Fields {
public:
    // The ProjectLines object is needed only to report failures; the fields themselves come from
    // the given line. It is held by reference and must outlive the reader.
    Fields(ProjectLines& lines, std::string_view line) : lines_(lines), fields_(line) {}
    std::string_view Text(const char* message) {
        std::string_view f;
        lines_.Need(fields_.Next(f), message);
        return f;
    }
    // For the last field of a line: whatever is left belongs to it, so a separator inside the text
    // does not cut it.
    std::string_view RestText(const char* message) {
        std::string_view f;
        lines_.Need(fields_.Rest(f), message);
        return f;
    }
    void Label(std::string_view label, const char* message) { lines_.Need(Text(message) == label, message); }
    // Common path of the number readers. The scan runs only when a field was found, and the value
    // is returned only after Need has accepted both steps, so the zero it starts with is never
    // mistaken for a read value. With rest set, the scan gets all that is left of the line, which
    // is how the last field is read.
    template <class T, class Scan>
    T Number(const char* message, bool rest, Scan scan) {
        std::string_view f;
        T value{};
        lines_.Need((rest ? fields_.Rest(f) : fields_.Next(f)) && scan(f, value), message);
        return value;
    }
    int32_t Int(const char* message, bool rest = false) { return Number<int32_t>(message, rest, ScanInt); }
    // Both limits are allowed values. A missing field, an unreadable one and one out of range give
    // the same message.
    int32_t IntIn(int32_t low, int32_t high, const char* message, bool rest = false) {
        int32_t v = Int(message, rest);
        lines_.Need(v >= low && v <= high, message);
        return v;
    }
    uint32_t Uint(const char* message, bool rest = false) { return Number<uint32_t>(message, rest, ScanUint); }
    double Real(const char* message, bool rest = false) { return Number<double>(message, rest, ScanReal); }
    // A NaN fails both comparisons, so it is refused like a value out of range.
    double RealIn(double low, double high, const char* message, bool rest = false) {
        double v = Real(message, rest);
        lines_.Need(v >= low && v <= high, message);
        return v;
    }
    int32_t Truncated(const char* message, bool rest = false) { return Number<int32_t>(message, rest, ScanTruncated); }
    uint8_t Flag(const char* message, bool rest = false) { return Number<uint8_t>(message, rest, ScanFlag); }
    // Keeps the low eight bits instead of refusing larger numbers: 204 stays 204, 256 becomes 0
    // and -1 becomes 255.
    uint8_t LowByte(const char* message) { return static_cast<uint8_t>(Int(message) & 0xFF); }

private:
    ProjectLines& lines_;
    LineFields fields_;
};

// A name of blanks alone comes out empty, so callers that need a name check for that after
// trimming.
std::string TrimmedName(std::string_view field) { return std::string(Trim(field)); }
}  // namespace

// Fixes the icon, which leaves a function of the text alone that can be handed to EquipmentCheck
// as its way to report.
void ReportReadingWarning(const std::string& text) { ReportWarning(text, kMbIconExclamation); }

// The conversion tells through the global gOutOfArea whether the point lies off the map, so the
// flag has to be looked at before another conversion changes it. A point outside ends the reading;
// it is not moved to the edge.
Point MapPointOf(ProjectLines& lines, double lon, double lat) {
    const Point p = GeoToMapPoint(lon, lat, true);
    lines.Need(!gOutOfArea, N_("Co-ordinate of site"));
    return p;
}

// ---------------------------------------------------------------------------------------------
// Header.

std::string ReadProjectBytes(const std::string& path) {
    std::string bytes;
    const FileRead read = ReadFileBytes(path, bytes);
    if (read == TextReadStatus::Ok) return bytes;
    throw ProjectLoadError(FileProblemText(path, read, StrPrintf("%s: %s", tr("File was not found..."), path.c_str())),
                           path, 0);
}

namespace {
// Empty until SetHeaderDirectoryChooser is called. Without a chooser OfferDirectory asks nothing,
// and an unusable directory becomes a load error at once.
HeaderDirectoryChooser gHeaderDirectoryChooser;

// Tries the real thing instead of looking at permission bits, so a missing directory and a
// read-only file system are both found out.
bool CanCreateFileIn(const std::string& dir) {
    // A file of a unique name: a file the user keeps in the directory is never touched.
    std::string probe = dir + "/.zelcheck.XXXXXX";
    // mkstemp writes the name it chose over the XXXXXX in place, so probe afterwards holds the
    // real name that unlink needs.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// A directory of a project file's header that is not usable here (a project from another
// machine names "C:\ZEL\MAP", say): the check's message, then the offer to choose a directory
// of this computer in its place. True when one was chosen; the setting then names it (the file
// itself changes only when the project is saved).
// A new project (path "dummy") has no file yet: the chooser starts in its project directory.
bool OfferDirectory(const std::string& path, const char* message, std::string& setting) {
    if (!gHeaderDirectoryChooser) return false;
    // An empty setting stands for the program's directory.
    const std::string shown = setting.empty() ? gProgramDir : setting;
    const std::string question =
        StrPrintf("%s\n%s\n%s", tr(message), shown.c_str(), tr("Choose the directory on this computer?"));
    if (AskQuestion(question, kMbYesNo) != kIdYes) return false;
    std::error_code ec;
    // Made absolute first, because a bare file name has an empty parent path. If that fails, the
    // path is used as it was given.
    const std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(path), ec);
    std::string chosen = path == "dummy" ? GetDirectory(DirKind::Project)
                                         : (ec ? std::filesystem::path(path) : file).parent_path().string();
    // The variable goes in as the starting directory and comes back as the choice. The setting is
    // touched only after a choice that is not empty, so a cancelled dialog leaves it as it was.
    if (!gHeaderDirectoryChooser(chosen) || chosen.empty()) return false;
    StripTrailingBackslash(chosen);
    setting = chosen;
    return true;
}
}  // namespace

// Bit 8 may be combined with a base of 0, 1, 2 or 4, which leaves 0, 1, 2, 4, 8, 9, 10 and 12. For
// example 12 without the bit is 4 and passes, while 11 without it is 3 and is refused.
bool IsStoredMapType(int32_t mapType) {
    const int32_t base = mapType & ~8;
    return mapType >= 0 && mapType <= 15 && (base == 0 || base == 1 || base == 2 || base == 4);
}

void SetHeaderDirectoryChooser(HeaderDirectoryChooser chooser) { gHeaderDirectoryChooser = std::move(chooser); }

namespace {
// The header's lines 2 to 4 taken as the map, equipment and project directory settings; only the
// first four lines of the bytes are looked at (decoded as the reader decodes them, line by line),
// so that a large project is not scanned once more for its header.
void ReadHeaderDirectories(const std::string& path, std::string_view bytes) {
    // Moves end past one newline per round and stops early when the text runs out. For "a\nb" it
    // becomes 2, then 3, the size, and the loop is over; the missing lines are noticed further
    // down.
    size_t end = 0;
    for (int k = 0; k < 4 && end < bytes.size(); ++k) {
        const size_t e = bytes.find('\n', end);
        end = e == std::string_view::npos ? bytes.size() : e + 1;
    }
    ProjectLines lines(std::string(bytes.substr(0, end)), path);
    lines.Need(!lines.AtEnd(), N_("Invalid project header"));
    // The format line is passed over unchecked here; ReadProjectFile judges it later.
    lines.Line();
    // All three names are collected before a setting is changed, so a header that breaks off
    // leaves the global directories as they were.
    std::string dirs[3];
    for (std::string& dir : dirs) {
        dir = std::string(lines.Line());
        // Files of the obsolete format that went through two converters end their lines in
        // CR CR LF; no directory name ends in a CR.
        while (!dir.empty() && dir.back() == '\r') dir.pop_back();
        lines.Need(!dir.empty(), N_("Invalid project header"));
    }
    gMapDir = dirs[0];
    gEquipmentDir = dirs[1];
    gProjectDir = dirs[2];
    // Three dots stand for the directory the project file lies in, so such a project can be moved
    // together with its files. For /data/p/a.prj the setting becomes "/data/p/".
    if (gProjectDir == "...") {
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(path), ec);
        gProjectDir = (ec ? std::filesystem::path(path) : file).parent_path().string() + "/";
    }
}

// Each loop asks for its directory again after every offer, since a chosen one may be just as
// unusable. It ends when the directory passes, or with an error when the offer is turned down or
// cannot be made.
void CheckHeaderDirectories(const std::string& path) {
    const int line = path == "dummy" ? 0 : 2;
    std::error_code ec;
    // The map directory must hold a map area: a directory without one (the program's own, for a
    // new project in a freshly started program) is offered to the chooser as a missing one.
    while (!HoldsMapArea(GetDirectory(DirKind::MapHeader)))
        if (!OfferDirectory(path, N_("Invalid map directory"), gMapDir))
            throw ProjectLoadError(tr("Invalid map directory"), path, line);
    // The error code overload does not throw, so a path that cannot be examined simply counts as
    // no directory.
    while (!std::filesystem::is_directory(GetDirectory(DirKind::Equipment), ec))
        if (!OfferDirectory(path, N_("Invalid equipment directory"), gEquipmentDir))
            throw ProjectLoadError(tr("Invalid equipment directory"), path, line ? 3 : 0);
    // It is not enough that the project directory exists: one in which no file can be created is
    // offered for replacement as well.
    while (!CanCreateFileIn(GetDirectory(DirKind::Project)))
        if (!OfferDirectory(path, N_("Invalid project directory"), gProjectDir))
            throw ProjectLoadError(tr("Invalid project directory"), path, line ? 4 : 0);
}
}  // namespace

void CheckProjectHeader(const std::string& path) {
    // For a new project there is no header to read, so the directory settings already in force are
    // the ones checked.
    if (path != "dummy") ReadHeaderDirectories(path, ReadProjectBytes(path));
    CheckHeaderDirectories(path);
}

// For a caller that already holds the file's bytes, which spares reading the file again. The path
// still serves for messages, for the "..." directory and as the chooser's starting point.
void CheckProjectHeader(const std::string& path, std::string_view bytes) {
    ReadHeaderDirectories(path, bytes);
    CheckHeaderDirectories(path);
}

// ---------------------------------------------------------------------------------------------
// Shared line types.

void ReadFontLine(ProjectLines& lines, LogFont& font) {
    // The fields have no names in the file, only positions, so the calls below must stay in the
    // order in which the line is written.
    Fields f(lines, NeedLine(lines, N_("Font data")));
    f.Label("Font", N_("Font"));
    // Read into a local value first: the caller's font changes only when the whole line was good.
    // The other line readers here work the same way.
    LogFont r;
    // The range takes both signs, because in a LOGFONT a negative height asks for a character
    // height and a positive one for a cell height.
    r.height = f.IntIn(-kMaxFontHeight, kMaxFontHeight, N_("font.lfHeight"));
    r.width = f.Int(N_("font.lfWidth"));
    r.escapement = f.Int(N_("font.lfEscapement"));
    r.orientation = f.Int(N_("font.lfOrientation"));
    r.weight = f.Int(N_("font.lfWeight"));
    r.italic = f.LowByte(N_("font.lfItalic"));
    r.underline = f.LowByte(N_("font.lfUnderline"));
    r.strikeOut = f.LowByte(N_("font.lfStrikeOut"));
    r.charset = f.LowByte(N_("font.lfCharSet"));
    r.outPrecision = f.LowByte(N_("font.lfOutPrecision"));
    r.clipPrecision = f.LowByte(N_("font.lfClipPrecision"));
    r.quality = f.LowByte(N_("font.lfQuality"));
    r.pitchAndFamily = f.LowByte(N_("font.lfPitchAndFamily"));
    // The face name stands last and takes the rest of the line, so a name such as "Times New
    // Roman" stays whole.
    r.face = std::string(f.RestText(N_("font.lfFaceName")));
    font = std::move(r);
}

void ReadIconDataLine(ProjectLines& lines, IconData& icon) {
    Fields f(lines, NeedLine(lines, N_("[IconData]")));
    // The label word shows at once when the reading is a line off, before numbers of another kind
    // of line could be taken for icon values.
    f.Label("IconData", N_("IconData"));
    IconData r;
    r.kind = f.Int(N_("Type"));
    r.size = f.Int(N_("Size"));
    r.thickness = f.Int(N_("Thickness"));
    r.transparent = f.Flag(N_("Transparent"));
    r.color = f.Uint(N_("Color"));
    r.background = f.Uint(N_("bkColor"), true);
    icon = r;
}

// Takes two lines from the file, the attributes and the font line after them, so a caller must not
// read the font itself.
void ReadLabelAttributesLines(ProjectLines& lines, TLabelAttributes& label) {
    Fields f(lines, NeedLine(lines, N_("LabelAttributes")));
    f.Label("LabelAttributes", N_("LabelAttributes"));
    TLabelAttributes r;
    r.text = std::string(f.Text(N_("Label text")));
    r.textColor = f.Uint(N_("Text color"));
    r.transparent = f.Flag(N_("Transparent"));
    r.shape = f.Int(N_("Shape"));
    r.background = f.Uint(N_("Label color"));
    r.frame = f.Flag(N_("Frame"));
    r.connector = f.Flag(N_("Attachment"));
    r.frameColor = f.Uint(N_("Frame color"));
    r.frameWidth = f.Int(N_("Frame width"));
    r.angle = f.Int(N_("Attachment angle"));
    r.reserved = f.Int(N_("to Icon"));
    r.position = f.Int(N_("to Label"));
    r.length = f.Int(N_("Attachment length"));
    r.visible = f.Flag(N_("Visible"), true);
    ReadFontLine(lines, r.font);
    label = std::move(r);
}

// Takes three lines in all: its own, then the two of the label.
void ReadLineDataLines(ProjectLines& lines, LineData& line) {
    Fields f(lines, NeedLine(lines, N_("LineData")));
    f.Label("LineData", N_("LineData"));
    LineData r;
    r.color = f.Uint(N_("LineColor"));
    r.style = f.IntIn(0, kMaxPenStyle, N_("LineStyle"));
    r.width = f.Int(N_("LineThickness"), true);
    ReadLabelAttributesLines(lines, r.label);
    line = std::move(r);
}

// Reads six lines: the header, the station line, the antenna, the transceiver and two feeders. The
// same block serves for the stations of sites and for the subscriber. With a null check the model
// names are taken without being looked up.
void ReadStationDataBlock(ProjectLines& lines, StationData& station, EquipmentCheck* check) {
    NeedHeader(lines, "[StationData]", N_("[StationData]"));
    // Starts from the caller's station, so members that the block does not carry keep their
    // values, and a failure half way leaves the station unchanged.
    StationData r = station;
    {
        // Unlike the lines that follow, this one has no label word; it starts directly with the
        // ID.
        Fields f(lines, NeedLine(lines, N_("StationData")));
        r.id = f.Int(N_("Station ID"));
        r.name = std::string(f.Text(N_("Station Name")));
        r.voiceActivity = f.Real(N_("Voice activity"), true);
    }
    {
        Fields f(lines, NeedLine(lines, N_("AntennaData")));
        f.Label("AntennaData", N_("AntennaData"));
        AntennaData& a = r.antenna;
        a.model = std::string(f.Text(N_("Antenna model")));
        // Looked up while reading, so a warning about the model may already have been shown when a
        // later field of the same line fails.
        if (check) check->WarnIfUnknownAntenna(a.model);
        a.height = f.RealIn(-kMaxHeightMagnitude, kMaxHeightMagnitude, N_("Antenna height"));
        a.downtilt = f.Int(N_("Antenna Downtilt"));
        a.azimuth = f.Int(N_("Antenna Azimuth"));
        a.polarization = f.Int(N_("Antenna Polarization"));
        a.frequencyDiversity = f.Real(N_("Antenna FrequencyDiversity"));
        a.spaceDiversity = f.Real(N_("Antenna SpaceDiversity"), true);
    }
    {
        Fields f(lines, NeedLine(lines, N_("TransceiverData")));
        f.Label("TransceiverData", N_("TransceiverData"));
        TransceiverData& t = r.transceiver;
        t.model = std::string(f.Text(N_("Transceiver model")));
        t.power = f.Real(N_("Transceiver power"));
        t.channelsPerBandwidth = f.Truncated(N_("Transceiver channels per BW"));
        t.threshold = f.Real(N_("Transceiver Threshold"));
        t.realThreshold = f.Real(N_("Transceiver real threshold"));
        t.channel = f.Int(N_("Transceiver FreqGroup"), true);
        if (check) check->WarnIfUnknownTransceiver(t.model);
    }
    // Nothing in the two lines tells the feeders apart except their order: the first is the
    // transmitting one, the second the receiving one. Swapping the list would exchange them
    // without an error.
    for (HardwareLossData* h : {&r.txFeeder, &r.rxFeeder}) {
        Fields f(lines, NeedLine(lines, N_("HardwareData")));
        f.Label("HardwareData", N_("HardwareData"));
        h->model = std::string(f.Text(N_("Waveguide model")));
        h->length = f.Int(N_("Waveguide length"));
        h->otherLoss = f.Real(N_("Hardware Other"));
        h->hardwareLoss = f.Real(N_("Hardware Loss"), true);
        if (check) check->CheckWaveguide(h->model);
    }
    station = std::move(r);
}

void ReadSiteDataBlock(ProjectLines& lines, SiteData& site) {
    NeedHeader(lines, "[SiteData]", N_("[SiteData]"));
    // As with the station, members that are not in the block keep the caller's values.
    SiteData r = site;
    Fields f(lines, NeedLine(lines, N_("SiteData")));
    r.id = f.Int(N_("Site ID"));
    r.name = std::string(f.Text(N_("Site Name")));
    double lon = f.Real(N_("Site longitude"));
    double lat = f.Real(N_("Site latitude"), true);
    // Only the map point is stored from the two coordinates, so it depends on the map in use. A
    // site off that map ends the loading of the project.
    r.mapPosition = MapPointOf(lines, lon, lat);
    ReadIconDataLine(lines, r.icon);
    ReadLabelAttributesLines(lines, r.label);
    site = std::move(r);
}

// ---------------------------------------------------------------------------------------------
// Result files of the project directory.

// The names of the files in the project directory, listed once (the result files of every owner
// are looked for).
bool ProjectResultFiles::ProjectFileExists(const std::string& name) {
    // Marked as listed before the listing, so a directory that cannot be read is not tried again
    // for each file; the files then simply count as missing. Files that appear after the first
    // question are not noticed by this object.
    if (!listed_) {
        listed_ = true;
        std::error_code ec;
        // Both the opening and the stepping use the error code forms, since a plain ++ would throw
        // when the directory goes away in the middle.
        for (std::filesystem::directory_iterator it(GetDirectory(DirKind::Project), ec), end; !ec && it != end;
             it.increment(ec))
            files_.insert(AsciiLower(it->path().filename().string()));
    }
    // Files copied from a case-blind system ("N1S1.LEV") are found as their readers find them.
    return files_.count(AsciiLower(name)) > 0;
}

// Whether a coverage file of the owner can be read and is centred on the owner's site. A file is
// tried once (a damaged one is reported once, though both passes may try it).
bool ProjectResultFiles::Accepted(const std::string& path, const TSite& site) {
    // The verdict is kept under the path alone. That works because the callers build the path from
    // the network number and the owner, and pass the site of that same owner.
    auto known = coverageChecks_.find(path);
    if (known != coverageChecks_.end()) return known->second;
    CoverageHeader header;
    std::string problem;
    const int read = ReadCoverageHeader(path, header, problem);
    if (!problem.empty()) ReportWarning(problem, kMbIconExclamation);
    // The order of the conditions matters: the centre is used only when the header was read, and
    // gOutOfArea is looked at only after the conversion of that centre has set it. Centre and site
    // are compared as map points, not as degrees.
    bool accepted =
        read == kCoverageHeaderRead && GeoToMapPoint(header.centre, true) == site.GetData().mapPosition && !gOutOfArea;
    coverageChecks_.emplace(path, accepted);
    return accepted;
}

namespace {
// In a relay network a coverage belongs to a station and the owner is a station ID; in the other
// kinds it is a site ID. Null means that no such station or site exists, or that the station has
// no site.
const TSite* OwnerSite(const TNetwork& network, int32_t owner) {
    if (network.GetData().kind == kRelay) {
        const TStation* s = network.FindStation(owner);
        return s ? s->GetSite() : nullptr;
    }
    return network.FindSite(owner);
}
}  // namespace

void ProjectResultFiles::AddCoverageEntry(TNetwork& network, int32_t owner, int32_t kind) {
    const TSite* site = OwnerSite(network, owner);
    // An entry whose owner is not in the network is dropped without a message.
    if (!site) return;
    const int32_t number = network.GetData().number;
    // These are the paths for opening the files and for the message. The names looked up in the
    // directory listing come from the network's own CoverageFileName below.
    const std::string lev = CoverageFileName(number, owner), los = LosFileName(number, owner);
    const bool hasLev = ProjectFileExists(network.CoverageFileName(owner, "lev"));
    const bool hasLos = ProjectFileExists(network.CoverageFileName(owner, "los"));
    if (!hasLev && !hasLos) {
        ReportWarning(StrPrintf("%s %s %s %s", tr("File was not found..."), los.c_str(), tr("or"), lev.c_str()),
                      kMbIconExclamation);
        return;
    }
    bool accepted = false;
    switch (kind) {
        // Kind 0 is content with either file. The lev file is tried first, and the los header is
        // read only when the lev file is absent or refused. Kinds 1 and 2 need the los file and
        // kind 3 the lev file; an entry of any other kind is dropped.
        case 0: accepted = (hasLev && Accepted(lev, *site)) || (hasLos && Accepted(los, *site)); break;
        case 1:
        case 2: accepted = hasLos && Accepted(los, *site); break;
        case 3: accepted = hasLev && Accepted(lev, *site); break;
        default: break;
    }
    if (accepted) network.AddCoverage(owner, kind);
}

// Takes up coverage files that lie in the project directory although the project does not list
// them, as kind 0. It must run after the listed entries, because an owner that already has a
// coverage is passed over.
void ProjectResultFiles::AdoptCoverages(TNetwork& network) {
    const int32_t number = network.GetData().number;
    for (const auto& site : network.Sites()) {
        std::vector<int32_t> owners;
        if (network.GetData().kind == kRelay)
            for (const auto& station : site->Stations()) owners.push_back(station->GetId());
        else
            owners.push_back(site->GetId());
        for (int32_t owner : owners) {
            // An owner whose entry was turned down still has no coverage and gets another try
            // here. For example, an entry of kind 3 with only a los file present is not added as
            // kind 3, but that los file can still be adopted as kind 0.
            if (network.GetCoverageKind(owner) >= 0) continue;
            std::string path;
            // One file at most is tried for each owner: when a lev file exists, the los file is
            // not looked at, even if the lev file is then refused.
            if (ProjectFileExists(network.CoverageFileName(owner, "lev")))
                path = CoverageFileName(number, owner);
            else if (ProjectFileExists(network.CoverageFileName(owner, "los")))
                path = LosFileName(number, owner);
            if (!path.empty() && Accepted(path, *site)) network.AddCoverage(owner, 0);
        }
    }
}

namespace {
// A region whose header does not read stays in the project as the project file gave it, without
// rectangle and sites: a header on a disk that is away today is there again at the next opening,
// and the region goes only when the user deletes it.
void KeepUnreadRegion(TNetwork& network, RegionData data, const std::string& warning) {
    ReportWarning(warning + "\n" +
                      StrPrintf(tr("The region \"%s\" is kept in the project as it was read, without its rectangle "
                                   "and sites."),
                                data.name.c_str()),
                  kMbIconExclamation);
    // State 0 fits a region without sites, since AddRegion gives a region that was read the number
    // of its sites as state.
    auto region = std::make_unique<TRectRegion>(0, std::move(data));
    region->MarkUnread();
    network.AddRegion(std::move(region));
}
}  // namespace

// The project line gives only name, type and visibility; the rectangle and the site IDs come from
// the region's own .rg0 file. Each way out adds a region to the network, either complete or marked
// as unread.
void ProjectResultFiles::AddRegion(TNetwork& network, RegionData data) {
    // The name becomes a file name: one that could lead out of the project directory is not
    // followed.
    if (!IsSafeFileName(data.name)) {
        KeepUnreadRegion(network, std::move(data), tr("Invalid region"));
        return;
    }
    const std::string path = RegionFilePath(data.name, ".rg0");
    std::string text;
    if (const FileRead read = ReadFileBytes(ResolveExistingPath(path), text); read != TextReadStatus::Ok) {
        KeepUnreadRegion(network, std::move(data),
                         FileProblemText(path, read, std::string(tr("File was not found...")) + path));
        return;
    }
    RegionHeader header;
    bool valid = ParseRegionHeader(text, header) == RegionHeaderStatus::Ok;
    // One unknown site ID makes the whole region invalid. The network's sites must therefore be in
    // place before its regions are read.
    for (size_t k = 0; valid && k < header.siteIds.size(); ++k) valid = network.FindSite(header.siteIds[k]) != nullptr;
    // The rectangle is kept as stored, also when it is empty or leaves the map area: the analyses
    // and the drawing take the part of it on the area, and the next save keeps it.
    if (!valid) {
        KeepUnreadRegion(network, std::move(data), tr("Invalid region"));
        return;
    }
    data.rect = header.rect;
    data.siteIds = header.siteIds;
    const auto state = static_cast<int32_t>(data.siteIds.size());
    network.AddRegion(std::make_unique<TRectRegion>(state, std::move(data)));
}

// ---------------------------------------------------------------------------------------------
// Sections.

namespace {
// Reads one project in the current format, front to back, into a model that the caller owns.
// Sections are stored as they are read, so after a failure the model holds the sections before it
// and is not a complete project.
class ProjectReader {
public:
    ProjectReader(ProjectLines& lines, ProjectModel& model) : lines_(lines), model_(model) {}

    // The order is that of the file. Sections cannot be skipped or exchanged, because each begins
    // with a check of its own header at the current position.
    void ReadProjectSections() {
        ReadProjectionSection();
        ReadTerrainSection();
        ReadMapVectorSection();
        ReadMapTextSection();
        ReadPreferencesSection();
        ReadSubscriberSection();
        ReadGeneralOptionsSection();
        ReadSiteGeneralSection();
        ReadLineGeneralSection();
        ReadObstacleGeneralSection();
        ReadObstaclesSection();
        ReadTraceGeneralSection();
        ReadNetworksSection();
        ReadMainWindowSection();
    }

private:
    // The values are only checked and passed over; none of them goes into the model. The number of
    // lines varies: the zone line is there only for UTM, and the line of four numbers only when
    // the meridian value is not 0. UTM with a meridian value of 0 therefore takes four lines, the
    // header included.
    void ReadProjectionSection() {
        NeedHeader(lines_, "[Projection]", N_("[Projection]"));
        std::string_view name = NeedLine(lines_, N_("Projection"));
        if (name == "UTM") Fields(lines_, lines_.Line()).Int(N_("UTM zone"), true);
        if (Fields(lines_, lines_.Line()).Int(N_("Use meridian"), true) != 0) {
            std::string_view rest = lines_.Line();
            double v = 0;
            // Each call takes its number off the front of rest, so the four numbers must stand on
            // one line. The value itself is overwritten each time.
            for (int i = 0; i < 4; ++i) lines_.Need(TakeFiniteDouble(rest, v), N_("Central meridian"));
        }
    }

    // The land types are already in the model; the section only changes the properties of those it
    // names. Types the file does not name keep theirs, and if a name comes twice the later line
    // wins.
    void ReadTerrainSection() {
        NeedHeader(lines_, "[Terrain]", N_("[Terrain]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of land types"), true);
        lines_.Need(count >= 1, N_("Zero number of land types"));
        for (int32_t i = 0; i < count; ++i) {
            Fields f(lines_, NeedLine(lines_, N_("Land property line")));
            std::string name(f.Text(N_("Land name")));
            // The name is cut to the length limit before it is compared, so an overlong name in
            // the file still finds its type. The warning below shows it uncut.
            const std::string key = Utf8Truncate(name, kMaxLandTypeNameChars);
            LandType* type = nullptr;
            for (int k = 0; k < model_.landTypeCount && !type; ++k)
                if (model_.landTypes[static_cast<size_t>(k)].name == key)
                    type = &model_.landTypes[static_cast<size_t>(k)];
            if (!type) {
                ReportWarning(StrPrintf("%s: %s", tr("Undefined land name"), name.c_str()), kMbIconExclamation);
                // The rest of the line is left unread, so bad values after an unknown name do not
                // stop the loading.
                continue;
            }
            LandType t = *type;
            t.permittivity = f.Real(N_("Permittivity"));
            t.conductivity = f.Real(N_("Conductivity"));
            t.extraLoss = f.Real(N_("Extra loss"));
            t.extraHeight = f.IntIn(-kMaxHeightMagnitude, kMaxHeightMagnitude, N_("Extra height"));
            t.traffic = f.Real(N_("Traffic"));
            t.colorGrades = f.IntIn(1, kMaxPaletteLandEntries, N_("Color grade"));
            // Adds up the grades of all types, with the new value in place of the old one for this
            // type and at least 1 for each other type. If the types have 4, 0 and 6 grades and
            // this line sets the first to 8, the total is 8 + 1 + 6 = 15. Types whose lines come
            // later count with their present value. The sum is a long long so that it cannot
            // overflow.
            long long total = 0;  // the palette must hold every type's colour grades
            for (int k = 0; k < model_.landTypeCount; ++k)
                total += &model_.landTypes[static_cast<size_t>(k)] == type
                             ? t.colorGrades
                             : std::max(1, model_.landTypes[static_cast<size_t>(k)].colorGrades);
            lines_.Need(total <= kMaxPaletteLandEntries, N_("Color grade"));
            t.darkColor = f.Uint(N_("Dark color"));
            t.lightColor = f.Uint(N_("Light color"));
            t.visible = f.Flag(N_("Visible"), true);
            *type = std::move(t);
        }
    }

    void ReadMapVectorSection() {
        NeedHeader(lines_, "[MapVector]", N_("MapVector"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of vector objects"), true);
        // With a count of zero or below the loop does not run, and the next line must then be the
        // following section's header. The other lists without a lower limit on their count behave
        // the same way.
        for (int32_t i = 0; i < count; ++i) {
            std::string_view line = lines_.Line();
            VectorLayerSettings settings;
            std::string name;
            // The parser gives back null for a good line and otherwise the message to fail with.
            if (const char* message = ParseMapVectorLine(line, settings, name)) lines_.Fail(message);
            ApplyVectorLayerSettings(model_.vectorLayers, name, settings);
        }
    }

    void ReadMapTextSection() {
        NeedHeader(lines_, "[MapText]", N_("MapText"));
        // Each text object takes two lines, its settings and then a font line, so the count is
        // half the number of lines that follow.
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of text objects"), true);
        for (int32_t i = 0; i < count; ++i) {
            std::string_view line = lines_.Line();
            TextLayerSettings settings;
            std::string name;
            if (const char* message = ParseMapTextLine(line, settings.visible, name, settings.color))
                lines_.Fail(message);
            ReadFontLine(lines_, settings.font);
            ApplyTextLayerSettings(model_.textLayers, name, settings);
        }
    }

    void ReadPreferencesSection() {
        NeedHeader(lines_, "[Preferences]", N_("Preferences"));
        Fields f(lines_, NeedLine(lines_, N_("Preferences line")));
        // Works on a copy, which goes back only after the last field was read; preferences that
        // are not in the line keep their values.
        Preferences p = model_.preferences;
        p.temperature = f.Int(N_("Annual temp."));
        p.rainZone = f.IntIn(0, kMaxRainZone, N_("Rain zone"));
        p.climateZone = f.IntIn(0, kMaxClimateZone, N_("Climate zone"));
        p.atmosphericLoss = f.Real(N_("Atm. loss per km"));
        p.kFactor = f.RealIn(kMinKFactor, kMaxKFactor, N_("K_factor"));
        p.rainIntensity = f.Real(N_("Rain intensity"));
        p.climateKQ = f.Real(N_("Climate_KQ"));
        p.climateC = f.Real(N_("Climate_C"));
        p.frequencyExponent = f.Real(N_("F_exp"));
        p.distanceExponent = f.Real(N_("D_exp"));
        p.bitRate = f.Real(N_("Bitrate"));
        p.subscriberOnRoof = f.Flag(N_("Antenna position"), true);
        model_.preferences = p;
    }

    void ReadSubscriberSection() {
        NeedHeader(lines_, "[Subscriber]", N_("[Subscriber]"));
        // A complete station block follows, with its own [StationData] header below the
        // [Subscriber] line.
        ReadStationDataBlock(lines_, model_.subscriber, &equipment_);
    }

    // Reads a label and then as many values as the table has places, a number the compiler takes
    // from the array. A line with fewer values fails, and fields beyond the last place are not
    // looked at. The table is replaced only when all its values were read.
    template <size_t N, class T, class Scan>
    void ReadTableLine(std::array<T, N>& values, std::string_view label, const char* lineMessage,
                       const char* labelMessage, const char* valueMessage, Scan scan) {
        LineFields f(NeedLine(lines_, lineMessage));
        std::string_view field;
        lines_.Need(f.Next(field) && field == label, labelMessage);
        std::array<T, N> read{};
        for (T& v : read) lines_.Need(f.Next(field) && scan(field, v), valueMessage);
        values = read;
    }

    void ReadGeneralOptionsSection() {
        NeedHeader(lines_, "[GeneralOptions]", N_("[GeneralOptions]"));
        // The data line, the ten tables and the font line are gathered in this copy, so the model
        // gets all of the general options or none.
        GeneralOptions o = model_.generalOptions;
        {
            Fields f(lines_, NeedLine(lines_, N_("GeneralOptions data")));
            o.infoBackground = f.Uint(N_("InfoBackground"));
            o.infoText = f.Uint(N_("InfoTxtColor"));
            o.scaleBar = f.Flag(N_("scalebar"));
            o.currentLegend = f.IntIn(0, kMaxLegend, N_("currentlegend"), true);
        }
        ReadTableLine(o.losColors, "LOS_colors", N_("GeneralOptions LOS_colors"), N_("LOS_colors"), N_("LOSColor"),
                      ScanUint);
        ReadTableLine(o.signalColors, "Signal_colors", N_("GeneralOptions Signal_colors"), N_("Signal_colors"),
                      N_("SIGColor"), ScanUint);
        ReadTableLine(o.erpColors, "ERP_colors", N_("GeneralOptions ERP_colors"), N_("ERP_colors"), N_("ERPColor"),
                      ScanUint);
        ReadTableLine(o.ciColors, "C/I_colors", N_("GeneralOptions C/I_colors"), N_("C/I_colors"), N_("C/IColor"),
                      ScanUint);
        ReadTableLine(o.balanceColors, "Link_Balance_colors", N_("GeneralOptions Link_Balance_colors"),
                      N_("Link_Balance_colors"), N_("Link_Balance_Color"), ScanUint);
        ReadTableLine(o.serviceColors, "Service_colors", N_("GeneralOptions Service_colors"), N_("Service_colors"),
                      N_("Service_Color"), ScanUint);
        ReadTableLine(o.handoffColors, "Handoff_colors", N_("GeneralOptions Handoff_colors"), N_("Handoff_colors"),
                      N_("Handoff_Color"), ScanUint);
        // The level tables are read as signed numbers, the colour tables above as unsigned ones.
        ReadTableLine(o.signalLevels, "Signal_levels", N_("GeneralOptions Signal_levels"), N_("Signal_levels"),
                      N_("levels"), ScanInt);
        ReadTableLine(o.erpLevels, "ERP_levels", N_("GeneralOptions ERP_levels"), N_("ERP_levels"), N_("erp_levels"),
                      ScanInt);
        // The labels must match letter for letter, and this one has no slash, unlike "C/I_colors"
        // above.
        ReadTableLine(o.ciLevels, "CI_levels", N_("GeneralOptions CI_levels"), N_("CI_levels"), N_("ci_levels"),
                      ScanInt);
        ReadFontLine(lines_, o.font);
        model_.generalOptions = std::move(o);
    }

    void ReadSiteGeneralSection() {
        NeedHeader(lines_, "[SiteGeneral]", N_("[SiteGeneral]"));
        ReadIconDataLine(lines_, model_.siteGeneral.icon);
        ReadLabelAttributesLines(lines_, model_.siteGeneral.label);
    }

    void ReadLineGeneralSection() {
        NeedHeader(lines_, "[LineGeneral]", N_("[LineGeneral]"));
        ReadLineDataLines(lines_, model_.lineGeneral);
    }

    void ReadObstacleGeneralSection() {
        NeedHeader(lines_, "[ObstacleGeneral]", N_("[ObstacleGeneral]"));
        ReadIconDataLine(lines_, model_.obstacleGeneral);
    }

    void ReadObstaclesSection() {
        NeedHeader(lines_, "[Obstacles]", N_("[Obstacles]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of obstacles"), true);
        for (int32_t i = 0; i < count; ++i) {
            ObstacleData d;
            d.icon = IconData();
            Fields f(lines_, NeedLine(lines_, N_("Obstacle data")));
            f.Label("ObstacleData", N_("ObstacleData"));
            d.id = f.Int(N_("Obstacle ID"));
            d.name = std::string(f.Text(N_("Obstacle Name")));
            double lon = f.Real(N_("Obstacle longitude"));
            double lat = f.Real(N_("Obstacle latitude"));
            // As with sites, an obstacle off the map ends the loading.
            d.mapPosition = MapPointOf(lines_, lon, lat);
            d.length = f.Int(N_("Obstacle length"));
            d.width = f.Int(N_("Obstacle width"));
            d.height = f.IntIn(-kMaxHeightMagnitude, kMaxHeightMagnitude, N_("Obstacle height"));
            d.conductivity = f.Real(N_("Obstacle conductivity"));
            d.permittivity = f.Real(N_("Obstacle permittivity"), true);
            ReadIconDataLine(lines_, d.icon);
            // Added to what the model already holds; the list is not emptied first, so the reader
            // counts on a model without obstacles.
            model_.obstacles.push_back(std::make_unique<TObstacle>(d));
        }
    }

    void ReadTraceGeneralSection() {
        lines_.Need(lines_.Word() == "[TraceGeneral]", N_("[TraceGeneral]"));
        Fields f(lines_, lines_.Line());
        TTraceViewMode m;
        m.name = TrimmedName(f.Text(N_("Name")));
        // Checked after trimming, so a name made of blanks is refused as a missing one is.
        lines_.Need(!m.name.empty(), N_("Name"));
        m.color = f.Uint(N_("TraceColor"));
        m.style = f.IntIn(0, kMaxPenStyle, N_("TraceStyle"));
        m.width = f.Int(N_("TraceThickness"));
        m.visible = f.Flag(N_("TraceVisibility"), true);
        model_.traceGeneral = m;
    }

    void ReadNetworksSection() {
        NeedHeader(lines_, "[Networks]", N_("[Networks]"));
        Fields f(lines_, NeedLine(lines_, N_("Networks data")));
        int32_t count = f.Int(N_("Number of networks"));
        // At least one network is required, since otherwise no active index could be valid.
        lines_.Need(count >= 1, N_("Number of networks"));
        int32_t active = f.Int(N_("Active network index"));
        // The index counts from 0: with three networks 0, 1 and 2 are accepted.
        lines_.Need(active >= 0 && active < count, N_("Active network index"));
        model_.lastNetworkId = f.Int(N_("Last net ID"), true);
        // The networks are appended in file order, and the active index counts in that order. It
        // fits only if the model had no networks before.
        for (int32_t i = 0; i < count; ++i) model_.networks.push_back(ReadNetwork());
        model_.currentNetwork = active;
    }

    std::unique_ptr<TNetwork> ReadNetwork() {
        NeedHeader(lines_, "[NetData]", N_("[NetData]"));
        // The relay kind is just a value to start with; the kind field of the line replaces it.
        NetworkData d(kRelay);
        {
            Fields f(lines_, NeedLine(lines_, N_("Network Data")));
            d.number = f.Int(N_("NetworkData ID"));
            d.name = std::string(f.Text(N_("NetworkData name")));
            d.kind = f.IntIn(0, kMaxNetworkKind, N_("NetworkData type"));
            d.subscriberKind = f.Truncated(N_("NetworkData Mobile"));
            d.modulation = f.Int(N_("NetworkData modulation"));
            d.channelsPerBandwidth = f.Int(N_("NetworkData channels per BW"));
            d.bandwidth = f.Real(N_("NetworkData chnnel band"));
            d.duplex = f.Real(N_("NetworkData delta_f"));
            d.cni = f.Real(N_("NetworkData C_NI"));
            d.lowerFreq = f.Real(N_("NetworkData f_min"));
            d.upperFreq = f.Real(N_("NetworkData f_max"));
            d.channelCount = f.Int(N_("NetworkData number of channels"));
            d.externalInterference = f.Real(N_("NetworkData ext. interf"));
            d.mFactor = f.Int(N_("NetworkData mfactor"));
            d.frequencyGroups = f.Int(N_("NetworkData numFreqGroup"));
            d.bitRate = f.Real(N_("NetworkData bit rate"), true);
        }
        auto network = std::make_unique<TNetwork>(d);
        // The sites come first because the later sections refer to them: links join them by ID,
        // coverages and regions look up their owners and sites in the network. Until it is
        // returned, the network belongs to this function and goes away if a section fails.
        ReadSitesSection(*network);
        ReadLinksSection(*network);
        ReadCoveragesSection(*network);
        ReadRegionsSection(*network);
        ReadTracesSection(*network);
        return network;
    }

    void ReadSitesSection(TNetwork& network) {
        NeedHeader(lines_, "[Sites]", N_("[Sites]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of sites"), true);
        for (int32_t i = 0; i < count; ++i) {
            // Starts from default data in each round, because ReadSiteDataBlock keeps what the
            // block does not carry; reusing one object could hand values of one site on to the
            // next.
            SiteData data;
            ReadSiteDataBlock(lines_, data);
            TSite* site = network.AddSite(data);
            // A site that the network does not take ends the loading, since its stations and the
            // links to it would have nothing to hang on.
            lines_.Need(site != nullptr, N_("Create site"));
            // Each site is followed at once by its own station list, and the header is there even
            // when the count is 0.
            NeedHeader(lines_, "[Stations]", N_("[Stations]"));
            int32_t stations = Fields(lines_, lines_.Line()).Int(N_("Number of stations"), true);
            for (int32_t k = 0; k < stations; ++k) {
                StationData station;
                ReadStationDataBlock(lines_, station, &equipment_);
                site->AddStation(station);
            }
        }
    }

    void ReadLinksSection(TNetwork& network) {
        NeedHeader(lines_, "[Links]", N_("[Links]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of links"), true);
        for (int32_t i = 0; i < count; ++i) {
            std::string_view line = NeedLine(lines_, N_("[Link]"));
            std::vector<std::string_view> words = SplitWhitespace(line);
            int32_t idA = 0, idB = 0;
            // "%d%d": the first number must end where its word ends, or the second cannot follow.
            lines_.Need(words.size() >= 3 && ParseInt32(words[1], idA) && ScanInt(words[2], idB), N_("Link IDs"));
            // Checked after the IDs, so a line with a wrong word and bad numbers is reported for
            // its numbers.
            lines_.Need(words[0] == "Link", N_("Link"));
            LineData data;
            ReadLineDataLines(lines_, data);
            // Both ends are given by ID, and a link that the network cannot make ends the loading.
            lines_.Need(network.AddLine(idA, idB, data) != nullptr, N_("Create line"));
        }
    }

    void ReadCoveragesSection(TNetwork& network) {
        NeedHeader(lines_, "[Coverages]", N_("[Coverages]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of Coverages"), true);
        for (int32_t i = 0; i < count; ++i) {
            Fields f(lines_, NeedLine(lines_, N_("CoverageData")));
            f.Label("CoverageData", N_("CoverageData"));
            int32_t owner = f.Int(N_("CoverageData ID"));
            int32_t kind = f.Int(N_("CoverageData mode"), true);
            results_.AddCoverageEntry(network, owner, kind);
        }
        // Runs once for each network, after its last listed entry and also when the list is empty.
        results_.AdoptCoverages(network);
    }

    void ReadRegionsSection(TNetwork& network) {
        NeedHeader(lines_, "[Regions]", N_("[Regions]"));
        int32_t count = Fields(lines_, lines_.Line()).Int(N_("Number of Regions"), true);
        for (int32_t i = 0; i < count; ++i) {
            RegionData data;
            {
                Fields f(lines_, NeedLine(lines_, N_("RegionData")));
                f.Label("RegionData", N_("RegionData"));
                data.name = std::string(f.Text(N_("RegionData name")));
                data.type = f.Int(N_("RegionData FunctionID"));
                data.shown = f.Flag(N_("RegionData visible"), true);
            }
            // A region whose file cannot be used does not stop the loading: AddRegion warns and
            // keeps what this line gave.
            results_.AddRegion(network, std::move(data));
        }
    }

    void ReadTracesSection(TNetwork& network) {
        lines_.Need(lines_.Word() == "[Traces]", N_("[Traces]"));
        int32_t count = 0;
        lines_.Need(ScanInt(lines_.Word(), count), N_("Number of traces"));
        for (int32_t i = 0; i < count; ++i) {
            auto trace = std::make_unique<TTrace>(TraceData());
            // The ID is assigned with respect to the network before the trace is added to it at
            // the end of the round.
            trace->AssignId(network);
            Fields f(lines_, NeedLine(lines_, N_("[TraceData]")));
            // Both references point into the trace object, so the fields read below are set in the
            // trace directly. They stay usable until the trace is handed to the network.
            TraceData& data = trace->GetData();
            TTraceViewMode& mode = trace->ViewMode();
            data.name = TrimmedName(f.Text(N_("TraceName")));
            lines_.Need(!data.name.empty(), N_("TraceName"));
            data.visible = f.Flag(N_("TraceVisibility"));
            mode.color = f.Uint(N_("TraceColor"));
            mode.style = f.IntIn(0, kMaxPenStyle, N_("TraceStyle"));
            mode.width = f.Int(N_("TraceThickness"));
            mode.visible = f.Flag(N_("TraceVisibility"), true);
            // The project line holds only the name and the look of a trace; nodes and sites come
            // from the trace's own file. On failure the specific problem is shown first, if there
            // is one, and then the general warning follows in any case. The trace is added to the
            // network either way.
            if (std::string problem; !trace->ReadFile(problem)) {
                if (!problem.empty()) ReportWarning(problem, kMbIconExclamation);
                // Kept as the project file gave it, without nodes and sites, until the user deletes
                // it: its file may be on a disk that is away today.
                data.nodes.clear();
                data.siteIds.clear();
                trace->MarkUnread();
                ReportWarning(StrPrintf(tr("Fail to load trace %s"), data.name.c_str()) + "\n" +
                                  StrPrintf(tr("The trace \"%s\" is kept in the project as it was read, without its "
                                               "nodes and sites."),
                                            data.name.c_str()),
                              kMbIconExclamation);
            }
            network.AddTrace(std::move(trace));
        }
    }

    void ReadMainWindowSection() {
        NeedHeader(lines_, "[MainWindow]", N_("[MainWindow]"));
        Fields f(lines_, NeedLine(lines_, N_("MainWindow line")));
        MainWindowState m;
        m.left = f.Int(N_("Area left"));
        m.top = f.Int(N_("Area top"));
        m.zoom = f.IntIn(-kMaxZoomMagnitude, kMaxZoomMagnitude, N_("Map scale"));
        m.mapType = f.Int(N_("Map mode"));
        // Checked separately because the allowed values are not one range: 4 and 8 are accepted,
        // while 3 and 5 to 7 are not.
        lines_.Need(IsStoredMapType(m.mapType), N_("Map mode"));
        m.elevationMin = f.Int(N_("Line_first"));
        m.elevationStep = f.Int(N_("Line dist"));
        m.elevationMax = f.Int(N_("Line last"), true);
        model_.mainWindow = m;
    }

    ProjectLines& lines_;
    ProjectModel& model_;
    // One object serves the subscriber and the stations of all networks, and its warnings go
    // through ReportReadingWarning.
    EquipmentCheck equipment_{ReportReadingWarning};
    // Shared by all networks, so the project directory is listed once and each coverage file is
    // judged once during the whole loading.
    ProjectResultFiles results_;
};
}  // namespace

void ReadProjectFile(ProjectLines& lines, ProjectModel& model) {
    // Only the first word counts, so text after it on the format line is ignored. An empty line
    // gives an empty format, which is treated as not current.
    std::vector<std::string_view> words = SplitWhitespace(lines.Line());
    const std::string_view format = words.empty() ? std::string_view() : words[0];
    // The three directory lines are passed over unread; CheckProjectHeader is what turns them into
    // settings. The format is a view of the first line and is still used after these calls, so
    // Line() must return text that outlives the next call.
    for (int i = 0; i < 3; ++i) lines.Line();
    if (format != kCurrentFormat) {
        // The question comes for each format other than the current one. A yes leads on only with
        // the obsolete format; any other word then fails as an invalid version.
        if (AskQuestion(tr("Obsolete project file\nProceed with loading?"), kMbYesNo) != kIdYes)
            throw ProjectLoadError(tr("Obsolete project file"), lines.Path(), 0);
        if (format != kObsoleteFormat)
            throw ProjectLoadError(tr("Invalid version of ZEL project file"), lines.Path(), 0);
        ReadObsoleteProject(lines, model);
        return;
    }
    ProjectReader(lines, model).ReadProjectSections();
}
