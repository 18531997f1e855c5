/*
 * Reads the older project format into a ProjectModel, section by section in the order the file
 * holds them. Everything comes from one ProjectLines stream, by single tokens or by whole lines,
 * so a reader has to leave the position exactly where the next one starts; values without a place
 * in the model are still read, then dropped. Need ends the load with the message of the item that
 * is wrong. The line readers fill copies or locals first and store them last, while ObsoleteReader
 * runs the sections and keeps the display defaults that sites and links copy later.
 */
#include "app/prjold.h"

#include <algorithm>
#include <cctype>

#include "app/prjload.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "platform/tokens.h"
#include "services/texts.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Items of the stream.

std::string_view Token(ProjectLines& lines) { return lines.Token(); }

// A missing label needs no test of its own: when the stream has no more items the token is empty,
// which equals none of the labels asked for, so the same message ends the load.
void Label(ProjectLines& lines, std::string_view label, const char* message) {
    lines.Need(Token(lines) == label, message);
}

// The next token as a number; fails with the message when it does not read.
template <class T, class Scan>
T Number(ProjectLines& lines, const char* message, Scan scan) {
    // The zero start value does not reach a caller as a result: when the scan refuses the token,
    // Need ends the load before the return.
    T v{};
    lines.Need(scan(Token(lines), v), message);
    return v;
}

int32_t Int(ProjectLines& lines, const char* message) { return Number<int32_t>(lines, message, ScanInt); }
uint32_t Uint(ProjectLines& lines, const char* message) { return Number<uint32_t>(lines, message, ScanUint); }
double Real(ProjectLines& lines, const char* message) { return Number<double>(lines, message, ScanReal); }

// A number that must also lie in [low, high].
template <class T>
T InRange(ProjectLines& lines, T v, T low, T high, const char* message) {
    // Both bounds are allowed values. The test is written as what must hold, so a NaN, which
    // compares false with everything, fails it as well.
    lines.Need(v >= low && v <= high, message);
    return v;
}

int32_t IntIn(ProjectLines& lines, int32_t low, int32_t high, const char* message) {
    return InRange(lines, Int(lines, message), low, high, message);
}

double RealIn(ProjectLines& lines, double low, double high, const char* message) {
    return InRange(lines, Real(lines, message), low, high, message);
}

// Files may hold any integer here, and the model gets 0 or 1: 5 and -1 both become 1.
uint8_t Flag(ProjectLines& lines, const char* message) { return Int(lines, message) != 0 ? 1 : 0; }

// A label and a number read together ("#Sites: 2"): the read message when either does not read,
// the label message when the label differs.
int32_t LabelledCount(ProjectLines& lines, std::string_view label, const char* readMessage, const char* labelMessage) {
    // The word is kept and judged only after the number, which fixes the message that wins: "Foo:
    // x" gives the read message, "Foo: 2" the label message. The count itself is not checked here;
    // a caller that minds a negative one tests it, and for the others the loop simply does not
    // run.
    const std::string word(Token(lines));
    const int32_t count = Int(lines, readMessage);
    lines.Need(!word.empty(), readMessage);
    lines.Need(word == label, labelMessage);
    return count;
}

// The next line without any CR before its end: a file that went through more than one converter
// ends its lines in CR CR LF, and a CR kept on a name would make it another name.
std::string_view LineWithoutCRs(ProjectLines& lines) {
    std::string_view line = lines.Line();
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A whole line; its "no line" message only at the end of the file.
std::string_view WholeLine(ProjectLines& lines, const char* noLine) {
    // A blank line counts as a line and passes this test; the caller's first token then fails with
    // its own message.
    lines.Need(!lines.AtEnd(), noLine);
    return LineWithoutCRs(lines);
}

// The rest of the current line without the blanks before it and the CRs after it.
std::string RestOfLine(ProjectLines& lines) {
    // Blanks inside the text stay, so a model or obstacle name may have several words. The result
    // is empty when the line holds nothing more, and each caller decides whether that is an error.
    std::string_view rest = LineWithoutCRs(lines);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return std::string(rest);
}

// A label line of a table: "LOS_colors: 65280 255".
template <size_t N, class T, class Scan>
void ReadTableLine(ProjectLines& lines, std::array<T, N>& values, std::string_view label, const char* noLine,
                   const char* labelMessage, const char* valueMessage, Scan scan) {
    // The length N of the caller's array sets how many numbers the line must give, so resizing a
    // table of GeneralOptions also changes which files are accepted. For a table of two,
    // "LOS_colors: 65280 255" fills both places, a line with one number fails with the value
    // message, and tokens after the second are not looked at.
    Tokens t(WholeLine(lines, noLine));
    std::string_view token;
    lines.Need(t.Next(token) && token == label, labelMessage);
    // The numbers go into a separate array so that a bad one leaves the caller's table as it was.
    std::array<T, N> read{};
    for (T& v : read) lines.Need(t.Next(token) && scan(token, v), valueMessage);
    values = read;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Line readers.

void ReadObsoleteFontLine(ProjectLines& lines, LogFont& font) {
    // Index i names both the i-th number of the line and its message, so this list, the array v
    // and the assignments below must keep the same order.
    static const char* const kMessages[13] = {
        N_("font.lfHeight"),         N_("font.lfWidth"),        N_("font.lfEscapement"),    N_("font.lfOrientation"),
        N_("font.lfWeight"),         N_("font.lfItalic"),       N_("font.lfUnderline"),     N_("font.lfStrikeOut"),
        N_("font.lfCharSet"),        N_("font.lfOutPrecision"), N_("font.lfClipPrecision"), N_("font.lfQuality"),
        N_("font.lfPitchAndFamily"),
    };
    Tokens t(WholeLine(lines, N_("Font data")));
    std::string_view token;
    lines.Need(t.Next(token) && token == "Font:", N_("Font"));
    int32_t v[13] = {};
    for (int i = 0; i < 13; ++i) lines.Need(t.Next(token) && ScanInt(token, v[i]), kMessages[i]);
    // Only the height is limited, and on both sides of zero, as a font height may be negative. The
    // test uses the message of the height field, the same one a height that does not read gives.
    lines.Need(v[0] >= -kMaxFontHeight && v[0] <= kMaxFontHeight, kMessages[0]);
    LogFont r;
    r.height = v[0];
    r.width = v[1];
    r.escapement = v[2];
    r.orientation = v[3];
    r.weight = v[4];
    uint8_t* bytes[8] = {&r.italic,       &r.underline,     &r.strikeOut, &r.charset,
                         &r.outPrecision, &r.clipPrecision, &r.quality,   &r.pitchAndFamily};
    // The eight byte-sized fields take numbers 5 to 12 in file order, and only the low eight bits
    // are kept: 204 stays 204, 256 becomes 0 and -1 becomes 255. The order of the pointers above
    // is therefore part of the format.
    for (int i = 0; i < 8; ++i) *bytes[i] = static_cast<uint8_t>(v[5 + i] & 0xFF);
    // The face: the rest after the one blank that ends the last integer, blanks inside kept; a
    // line that ends there has none (the current format reads an empty face as the default).
    std::string_view face = t.Rest();
    if (!face.empty()) face.remove_prefix(1);
    r.face = std::string(face);
    font = std::move(r);
}

void ReadObsoleteImageLine(ProjectLines& lines, IconData& icon) {
    // All four words are fetched before the first is judged, so a truncated entry is reported as a
    // missing image description and not as a wrong label. The earlier views are used after later
    // Token calls and must stay valid until then.
    std::string_view words[4];
    for (std::string_view& w : words) w = Token(lines);
    lines.Need(!words[3].empty(), N_("ImageDescription"));
    lines.Need(words[0] == "Image_Data:", N_("Image_Data:"));
    // The size is the number between "(" and the next "x" of the fourth word. For "(32x32)" the
    // bracket is at 0 and the x at 3, so the two characters from 1 are scanned and give 32; what
    // follows the x is not looked at. Only the icon's size is changed, so a caller's other icon
    // settings survive.
    const size_t open = words[3].find('(');
    lines.Need(open != std::string_view::npos, N_("ImageSize("));
    const size_t x = words[3].find('x', open + 1);
    lines.Need(x != std::string_view::npos, N_("ImageSize x"));
    int32_t size = 0;
    lines.Need(ScanInt(words[3].substr(open + 1, x - open - 1), size), N_("ImageSize"));
    icon.size = size;
}

void ReadObsoleteLabelAttributes(ProjectLines& lines, TLabelAttributes& label) {
    // The work is done on a copy, so a failure anywhere down to the font line leaves the caller's
    // label unchanged, and fields the file does not give, such as the text, keep the caller's
    // values.
    TLabelAttributes r = label;
    // The label is compared exactly as spelled here. Correcting the spelling would make the files
    // that carry it fail to load.
    Label(lines, "Label_attrbiutes:", N_("LabelAttributes"));
    r.frameColor = Uint(lines, N_("RectBorderColor"));
    // Dropped values such as this one still have to be read: the items are known only by their
    // position, and leaving one out would shift all that follow.
    Uint(lines, N_("AttachColor"));
    r.background = Uint(lines, N_("RectColor"));
    r.textColor = Uint(lines, N_("TextColor"));
    r.frameWidth = Int(lines, N_("BorderThickness"));
    Int(lines, N_("AttachThickness"));
    Int(lines, N_("RoundRectRadiusX"));
    Int(lines, N_("RoundRectRadiusY"));
    Label(lines, "Label_Options:", N_("LabelOptions"));
    r.visible = Flag(lines, N_("LabelOptions data"));
    Int(lines, N_("LabelOptions data"));
    // The font reader takes a whole line. Without this call it would get the tail of the options
    // line and fail for want of "Font:".
    lines.Line();  // the rest of the line is not used
    ReadObsoleteFontLine(lines, r.font);
    label = std::move(r);
}

// Takes over the visibility alone; the hidden mode and the second option are read and dropped. The
// label is changed after the last number has been read, so a bad line leaves it as it was.
void ReadObsoleteVisualOptions(ProjectLines& lines, TLabelAttributes& label) {
    Label(lines, "VisualOptions:", N_("VisualOptions"));
    Int(lines, N_("VisualOptions HiddenMode"));
    Label(lines, "Label_Options:", N_("LabelOptions"));
    const uint8_t visible = Flag(lines, N_("LabelOptions data"));
    Int(lines, N_("LabelOptions data"));
    label.visible = visible;
}

void ReadObsoleteLineOptions(ProjectLines& lines, LineData& line) {
    // The three numbers are read before the label is judged, so a line that does not read as
    // numbers gives "LineOptions" and a readable line under another label gives "Line_Options".
    // The style must lie in 0 to kMaxPenStyle because it indexes a table; the width is taken as it
    // comes.
    const std::string label(Token(lines));
    const uint32_t color = Uint(lines, N_("LineOptions"));
    const int32_t style = IntIn(lines, 0, kMaxPenStyle, N_("LineOptions"));
    const int32_t width = Int(lines, N_("LineOptions"));
    lines.Need(!label.empty(), N_("LineOptions"));
    lines.Need(label == "Line_Options:", N_("Line_Options"));
    line.color = color;
    line.style = style;
    line.width = width;
}

void ReadObsoleteLineVisualOptions(ProjectLines& lines, LineData& line) {
    // Starting from a copy keeps the label's text, font and colours that the caller put there;
    // colour, style, width and visibility are all that the file replaces.
    LineData r = line;
    Label(lines, "Line_Visual_Options:", N_("LineData"));
    Int(lines, N_("LineData HiddenMode"));
    ReadObsoleteLineOptions(lines, r);
    Label(lines, "Label_Options:", N_("LabelOptions"));
    r.label.visible = Flag(lines, N_("LabelOptions data"));
    Int(lines, N_("LabelOptions data"));
    line = std::move(r);
}

void ReadObsoleteAntennaLine(ProjectLines& lines, AntennaData& antenna) {
    // Six numbers come first and the model name is everything after them on the line. "Antenna: 30
    // 0 90 1 0 0 Dish 3 m" gives height 30, azimuth 90 and the model "Dish 3 m". The numbers must
    // therefore be taken as tokens and the name as the rest of the line, in that order, and a line
    // without a name fails.
    AntennaData r = antenna;
    const std::string label(Token(lines));
    r.height = RealIn(lines, -kMaxHeightMagnitude, kMaxHeightMagnitude, N_("Station Antenna Data"));
    r.downtilt = Int(lines, N_("Station Antenna Data"));
    r.azimuth = Int(lines, N_("Station Antenna Data"));
    r.polarization = Int(lines, N_("Station Antenna Data"));
    r.frequencyDiversity = Real(lines, N_("Station Antenna Data"));
    r.spaceDiversity = Real(lines, N_("Station Antenna Data"));
    lines.Need(label == "Antenna:", N_("Station Antenna"));
    r.model = RestOfLine(lines);
    lines.Need(!r.model.empty(), N_("Antenna Model"));
    antenna = std::move(r);
}

void ReadObsoleteTransceiverLine(ProjectLines& lines, TransceiverData& transceiver) {
    // Same pattern as the antenna line: power, threshold and channel, then a model name that may
    // contain blanks but may not be empty.
    TransceiverData r = transceiver;
    const std::string label(Token(lines));
    r.power = Real(lines, N_("Station Transceiver Data"));
    r.threshold = Real(lines, N_("Station Transceiver Data"));
    r.channel = Int(lines, N_("Station Transceiver Data"));
    lines.Need(label == "Transceiver:", N_("Station Transceiver"));
    r.model = RestOfLine(lines);
    lines.Need(!r.model.empty(), N_("Transceiver Model"));
    // The file has no real threshold: it starts as the threshold, as every station editor sets it
    // (the CDMA analyses use it).
    r.realThreshold = r.threshold;
    transceiver = std::move(r);
}

void ReadObsoleteHardwareLine(ProjectLines& lines, HardwareLossData& hardware) {
    // The second number of the line has no field here and is passed over, so the losses are the
    // third and fourth numbers.
    HardwareLossData r = hardware;
    const std::string label(Token(lines));
    r.length = Int(lines, N_("Station Hardware Data"));
    Real(lines, N_("Station Hardware Data"));
    r.otherLoss = Real(lines, N_("Station Hardware Data"));
    r.hardwareLoss = Real(lines, N_("Station Hardware Data"));
    lines.Need(label == "Hardware:", N_("Station Hardware"));
    r.model = RestOfLine(lines);
    lines.Need(!r.model.empty(), N_("Hardware Model"));
    hardware = std::move(r);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Reads one file into one model: it holds both by reference, so they must outlive it, and it is
// used for a single call of Read.
class ObsoleteReader {
public:
    ObsoleteReader(ProjectLines& lines, ProjectModel& model) : lines_(lines), model_(model) {}

    // The order is that of the file and cannot be changed. Some sections also need earlier ones:
    // the text layers take the font of the general options, sites and links copy the labels and
    // line settings of the display defaults, and the network section starts after a label that the
    // icon lists have consumed.
    void Read() {
        // Records the file gives only in part start from the start-up defaults, not from the
        // project that was open before.
        model_.subscriber = DefaultSubscriber();
        model_.siteGeneral = DefaultSiteGeneralOptions();
        model_.lineGeneral = DefaultLineGeneral();
        model_.obstacleGeneral = DefaultObstacleGeneral();
        model_.traceGeneral = TTraceViewMode();
        ReadAreaDescription();
        ReadLandTypes();
        ReadParameters();
        ReadEquipmentDefaults();
        ReadSubscriber();
        ReadGeneralOptions();
        ReadDisplayDefaults();
        ReadTextLayers();
        ReadVectorLayers();
        ReadIconLists();
        ReadNetworks();
        ReadObstacles();
    }

private:
    // Nothing of this section enters the model; it is read only to get past it. Its length varies:
    // "UTM" is followed by a zone number and other projections are not, and a meridian flag other
    // than 0 is followed by four more numbers. For "UTM 33 0" the section ends at the 0.
    void ReadAreaDescription() {
        Label(lines_, "Area_Data:", N_("Area_Data"));
        const std::string_view projection = Token(lines_);
        lines_.Need(!projection.empty(), N_("Projection"));
        if (projection == "UTM") Int(lines_, N_("UTM zone"));
        if (Int(lines_, N_("Use meridian")) != 0)
            for (int i = 0; i < 4; ++i) Real(lines_, N_("Central meridian"));
    }

    void ReadLandTypes() {
        // The model must already hold its land types, as the file only changes the properties of
        // existing ones. A file with fewer types than the model is accepted and the remaining
        // types keep their values; one with more would index beyond the types in use and is
        // refused.
        const int32_t count = Int(lines_, N_("Number of land types"));
        lines_.Need(count >= 1, N_("Zero number of land types"));
        lines_.Need(count <= model_.landTypeCount, N_("Number of Land types does not match the project"));
        for (int32_t i = 0; i < count; ++i) {
            LandType& type = model_.landTypes[static_cast<size_t>(i)];
            // Each type is read into a copy and stored once its line is complete, so members the
            // file does not give stay as they are.
            LandType t = type;
            const char* message = N_("Invalid land property");
            t.permittivity = Real(lines_, message);
            t.conductivity = Real(lines_, message);
            t.extraLoss = Real(lines_, message);
            t.extraHeight = IntIn(lines_, -kMaxHeightMagnitude, kMaxHeightMagnitude, message);
            t.traffic = Real(lines_, message);
            t.colorGrades = IntIn(lines_, 1, kMaxPaletteLandEntries, message);
            // The sum takes the new grade count for type i and the model's for the others, each
            // counted as at least 1. With stored grades 4, 0 and 2 and a new 5 for the first type
            // it is 5 + 1 + 2 = 8. Types before i already carry this file's values, those after it
            // what the model held. The wide type keeps a sum of many large counts from
            // overflowing.
            long long total = 0;  // the palette must hold every type's colour grades
            for (int k = 0; k < model_.landTypeCount; ++k)
                total += k == i ? t.colorGrades : std::max(1, model_.landTypes[static_cast<size_t>(k)].colorGrades);
            lines_.Need(total <= kMaxPaletteLandEntries, message);
            t.visible = Flag(lines_, message);
            t.darkColor = Uint(lines_, message);
            t.lightColor = Uint(lines_, message);
            type = std::move(t);
        }
    }

    void ReadParameters() {
        Label(lines_, "ZEL_parameters:", N_("ZEL_parameters:"));
        // Preferences that the file does not give keep the values the model had. The record is
        // stored only after all its numbers were read.
        Preferences p = model_.preferences;
        const char* message = N_("ZEL_parameters");
        p.temperature = Int(lines_, message);
        p.rainZone = IntIn(lines_, 0, kMaxRainZone, message);
        p.climateZone = IntIn(lines_, 0, kMaxClimateZone, message);
        p.atmosphericLoss = Real(lines_, message);
        p.kFactor = RealIn(lines_, kMinKFactor, kMaxKFactor, message);
        p.rainIntensity = Real(lines_, message);
        p.climateKQ = Real(lines_, message);
        p.climateC = Real(lines_, message);
        p.frequencyExponent = Real(lines_, message);
        p.distanceExponent = Real(lines_, message);
        p.bitRate = Real(lines_, message);
        p.subscriberOnRoof = 0;  // on the ground
        model_.preferences = p;

        Label(lines_, "Map_data:", N_("Map_data:"));
        MainWindowState m;
        message = N_("Main window parameters");
        m.left = Int(lines_, message);
        m.top = Int(lines_, message);
        m.zoom = IntIn(lines_, -kMaxZoomMagnitude, kMaxZoomMagnitude, message);
        m.mapType = Int(lines_, message);
        // The valid map types are not one range, so a bounds check would not do: relief with
        // elevation lines is stored as 4 + 8 = 12, while 3 is no type.
        lines_.Need(IsStoredMapType(m.mapType), message);
        m.elevationMin = Int(lines_, message);
        m.elevationStep = Int(lines_, message);
        m.elevationMax = Int(lines_, message);
        model_.mainWindow = m;
    }

    // Steps over one antenna pattern: count pairs of an integer and a real. A count of 2 takes
    // four items, and a count of 0 takes none.
    void ReadPattern(int32_t count, const char* message) {
        for (int32_t i = 0; i < count; ++i) {
            Int(lines_, message);
            Real(lines_, message);
        }
    }

    void ReadEquipmentDefaults() {
        Label(lines_, "DefaultAntenna", N_("DefaultAntenna"));
        // No value of this section is kept, but the four counts matter, since they say how many
        // pairs of each pattern must be skipped before "DefaultTRX" can be found. They all stand
        // before the first pattern and have to be read together.
        int32_t counts[4] = {};
        for (int i = 0; i < 4; ++i) Real(lines_, N_("Default antenna parameters"));
        for (int32_t& c : counts) c = Int(lines_, N_("Default antenna parameters"));
        ReadPattern(counts[0], N_("Default antenna Vert.Pattern"));
        ReadPattern(counts[1], N_("Default antenna Horz.Pattern"));
        ReadPattern(counts[2], N_("Default antenna xVert.Pattern"));
        ReadPattern(counts[3], N_("Default antenna xHorz.Pattern"));
        Label(lines_, "DefaultTRX", N_("DefaultTRX"));
        for (int i = 0; i < 5; ++i) Real(lines_, N_("Default TRX parameters"));
        Label(lines_, "DefaultWaveguide", N_("DefaultWaveguide"));
        for (int i = 0; i < 2; ++i) Real(lines_, N_("Default Waveguide parameters"));
    }

    void ReadSubscriber() {
        Label(lines_, "UserStation", N_("UserStation"));
        // Read has just set this record to its defaults, and the file replaces only the height,
        // the polarization, the power and the two thresholds. The single threshold of the file
        // serves as the real threshold too, as it does for the stations of a network.
        StationData& s = model_.subscriber;
        const char* message = N_("Default UserStation parameters");
        const double height = RealIn(lines_, -kMaxHeightMagnitude, kMaxHeightMagnitude, message);
        const int32_t polarization = Int(lines_, message);
        const double power = Real(lines_, message);
        const double threshold = Real(lines_, message);
        s.antenna.height = height;
        s.antenna.polarization = polarization;
        s.transceiver.power = power;
        s.transceiver.threshold = threshold;
        s.transceiver.realThreshold = threshold;
    }

    void ReadGeneralOptions() {
        Label(lines_, "General_Options:", N_("GeneralOptions"));
        lines_.Line();  // the rest of the line is not used
        // All tables and the font are read into this copy, so a failure in any of them leaves the
        // model's options whole. The tables must be read in the order of their lines, as each read
        // takes the next line and insists on its label.
        GeneralOptions o = model_.generalOptions;
        {
            Tokens t(WholeLine(lines_, N_("GeneralOptions data")));
            std::string_view token;
            lines_.Need(t.Next(token) && ScanUint(token, o.infoBackground), N_("InfoBackground"));
            lines_.Need(t.Next(token) && ScanUint(token, o.infoText), N_("InfoTxtColor"));
            lines_.Need(t.Next(token) && ScanFlag(token, o.scaleBar), N_("scalebar"));
            int32_t legend = 0;  // the last value reaches to the line end
            lines_.Need(ScanInt(t.Rest(), legend) && legend >= 0 && legend <= kMaxLegend, N_("currentlegend"));
            o.currentLegend = legend;
        }
        ReadTableLine(lines_, o.losColors, "LOS_colors:", N_("GeneralOptions LOS_colors"), N_("LOS_colors"),
                      N_("LOSColor"), ScanUint);
        ReadTableLine(lines_, o.signalColors, "Signal_colors:", N_("GeneralOptions Signal_colors"), N_("Signal_colors"),
                      N_("SIGColor"), ScanUint);
        ReadTableLine(lines_, o.erpColors, "ERP_colors:", N_("GeneralOptions ERP_colors"), N_("ERP_colors"),
                      N_("ERPColor"), ScanUint);
        ReadTableLine(lines_, o.ciColors, "C/I_colors:", N_("GeneralOptions C/I_colors"), N_("C/I_colors"),
                      N_("C/IColor"), ScanUint);
        ReadTableLine(lines_, o.balanceColors, "Link_Balance_colors:", N_("GeneralOptions Link_Balance_colors"),
                      N_("Link_Balance_colors"), N_("Link_Balance_Color"), ScanUint);
        ReadTableLine(lines_, o.serviceColors, "Service_colors:", N_("GeneralOptions Service_colors"),
                      N_("Service_colors"), N_("Service_Color"), ScanUint);
        ReadTableLine(lines_, o.handoffColors, "Handoff_colors:", N_("GeneralOptions Handoff_colors"),
                      N_("Handoff_colors"), N_("Handoff_Color"), ScanUint);
        ReadTableLine(lines_, o.signalLevels, "Signal_levels:", N_("GeneralOptions Signal_levels"), N_("Signal_levels"),
                      N_("levels"), ScanInt);
        ReadTableLine(lines_, o.erpLevels, "ERP_levels:", N_("GeneralOptions ERP_levels"), N_("ERP_levels"),
                      N_("erp_levels"), ScanInt);
        ReadTableLine(lines_, o.ciLevels, "CI_levels:", N_("GeneralOptions CI_levels"), N_("CI_levels"),
                      N_("ci_levels"), ScanInt);
        ReadObsoleteFontLine(lines_, o.font);
        model_.generalOptions = std::move(o);
    }

    void ReadDisplayDefaults() {
        Label(lines_, "Site_General_Options:", N_("SiteGeneral"));
        // Set before the image line is read into the same icon; that reader changes only the size,
        // so the flag stays.
        model_.siteGeneral.icon.transparent = Flag(lines_, N_("TransparentIcons"));
        lines_.Line();  // the rest of the line is not used
        ReadObsoleteImageLine(lines_, model_.siteGeneral.icon);
        ReadObsoleteLabelAttributes(lines_, model_.siteGeneral.label);

        Label(lines_, "Line_General_Options:", N_("LineGeneral"));
        ReadObsoleteLineOptions(lines_, model_.lineGeneral);
        ReadObsoleteLabelAttributes(lines_, model_.lineGeneral.label);

        Label(lines_, "Obstacle_General_Options:", N_("ObstacleGeneral"));
        model_.obstacleGeneral.transparent = Flag(lines_, N_("ObstaclesTransparentIcons"));
        ReadObsoleteImageLine(lines_, model_.obstacleGeneral);
    }

    void ReadTextLayers() {
        // The layers start from the area's defaults in the display font this file has just given.
        model_.textLayers = MakeDefaultTextLayers();
        for (auto& layer : model_.textLayers) layer->font = model_.generalOptions.font;
        Label(lines_, "MapText:", N_("MapText"));
        const int32_t count = Int(lines_, N_("Number of text objects"));
        // The entries are read as whole lines, so the rest of the count's line has to be consumed
        // first; otherwise it would be taken for the first entry.
        lines_.Line();
        for (int32_t i = 0; i < count; ++i) {
            std::string_view line = WholeLine(lines_, N_("MapText data"));
            // "%d", one character, then the description.
            size_t pos = 0;
            while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
            // The number is cut out by hand because exactly one character separates it from a
            // description that may contain blanks. In "1 Main roads" the digits end at index 1 and
            // the name starts at 2. For a line of just "1" the start would be 2 in a text of
            // length 1, so it is limited to the size, and the empty name fails.
            size_t end = pos;
            if (end < line.size() && (line[end] == '-' || line[end] == '+')) ++end;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            int32_t visible = 0;
            lines_.Need(ScanInt(line.substr(pos, end - pos), visible), N_("MapText visible"));
            const std::string name(line.substr(std::min(end + 1, line.size())));
            lines_.Need(!name.empty(), N_("MapText description"));
            // An entry is two lines, so its font is read even when the model has no layer of that
            // name; the entry is then passed over without a warning.
            LogFont font;
            ReadObsoleteFontLine(lines_, font);
            if (TMapText* layer = FindTextLayer(model_.textLayers, name)) {
                layer->visible = visible != 0 ? 1 : 0;
                layer->font = std::move(font);
            }
        }
    }

    void ReadVectorLayers() {
        model_.vectorLayers = MakeDefaultVectorLayers();
        Label(lines_, "MapVector:", N_("MapVector"));
        const int32_t count = Int(lines_, N_("Number of vector objects"));
        lines_.Line();
        for (int32_t i = 0; i < count; ++i) {
            Tokens t(WholeLine(lines_, N_("MapVector data")));
            std::string_view token;
            // The entry's values go into a fresh record and reach the layers only when the whole
            // line was good. The style is held to 0 to kMaxPenStyle, the width and colour only
            // have to read as numbers.
            VectorLayerSettings s;
            int32_t visible = 0;
            lines_.Need(t.Next(token) && ScanInt(token, visible), N_("MapVector visible"));
            s.visible = visible != 0 ? 1 : 0;
            lines_.Need(t.Next(token) && ScanInt(token, s.style) && s.style >= 0 && s.style <= kMaxPenStyle,
                        N_("MapVector Style"));
            lines_.Need(t.Next(token) && ScanInt(token, s.width), N_("MapVector Thickness"));
            lines_.Need(t.Next(token) && ScanUint(token, s.color), N_("MapVector color"));
            // The name is the rest of the line and may contain blanks. Blanks before it are
            // removed here; the casts to unsigned char are needed because isspace is undefined for
            // negative character values.
            std::string_view name = t.Rest();
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
            lines_.Need(!Trim(name).empty(), N_("MapVector description"));
            ApplyVectorLayerSettings(model_.vectorLayers, name, s);
        }
    }

    // Skips the icon names, which the model does not take, by looking for the label of the next
    // section. The test for an empty token ends the search when that label is missing; without it
    // the loop would not stop at the end of the file.
    void ReadIconLists() {
        Label(lines_, "Site_Icons:", N_("SiteIcons"));
        for (std::string_view t = Token(lines_);; t = Token(lines_)) {
            lines_.Need(!t.empty(), N_("SiteIcons skip"));
            if (t == "Obstacle_Icons:") break;
        }
        for (std::string_view t = Token(lines_);; t = Token(lines_)) {
            lines_.Need(!t.empty(), N_("ObstacleIcons skip"));
            if (t == "Networks:") break;
        }
    }

    // The "Networks:" label is gone already, as the icon lists were skipped up to and including
    // it, so this starts directly with the numbers.
    void ReadNetworks() {
        const int32_t count = Int(lines_, N_("Networks"));
        const int32_t current = Int(lines_, N_("Networks"));
        model_.lastNetworkId = Int(lines_, N_("Networks"));
        // A project has at least one network, and one of them is current.
        lines_.Need(count >= 1 && current >= 0 && current < count, N_("Networks"));
        // The networks are appended, while current counts from 0 within this file, so the index
        // fits only if the model's list was empty before. A network joins the list after all its
        // parts were read.
        for (int32_t i = 0; i < count; ++i) model_.networks.push_back(ReadNetwork());
        model_.currentNetwork = current;
    }

    std::unique_ptr<TNetwork> ReadNetwork() {
        // The kind is not known yet, so the record starts as a relay network and gets its real
        // kind below. Fields the file does not give keep these starting values whatever the kind.
        NetworkData d(kRelay);
        {
            const char* message = N_("Network Data");
            const std::string_view name = Token(lines_);
            lines_.Need(!name.empty(), message);
            d.name = std::string(name);
            d.number = Int(lines_, message);
            // The obsolete numbering knows no trunk networks: 0 relay, 1 cellular, 2 CDMA.
            const int32_t kind = IntIn(lines_, 0, 2, message);
            // The current numbering has one more kind after relay, so the others move up by one: 1
            // becomes 2 and 2 becomes 3.
            d.kind = kind == 0 ? kRelay : kind + 1;
            Int(lines_, message);
            d.modulation = Int(lines_, message);
            d.lowerFreq = Real(lines_, message);
            d.upperFreq = Real(lines_, message);
            d.bandwidth = Real(lines_, message);
            d.duplex = Real(lines_, message);
            d.channelCount = Int(lines_, message);
            d.frequencyGroups = Int(lines_, message);
            d.channelsPerBandwidth = Int(lines_, message);
            d.cni = Real(lines_, message);
            d.externalInterference = Real(lines_, message);
            d.mFactor = Int(lines_, message);
            d.bitRate = Real(lines_, message);
        }
        // The parts follow in file order, and that order is also needed: links, coverages and
        // regions refer to sites or stations, which must be in the network by then.
        auto network = std::make_unique<TNetwork>(d);
        ReadSites(*network);
        ReadLinks(*network);
        ReadCoverages(*network);
        ReadRegions(*network);
        return network;
    }

    void ReadSites(TNetwork& network) {
        const int32_t count = LabelledCount(lines_, "#Sites:", N_("Network Site"), N_("Network #Sites"));
        for (int32_t i = 0; i < count; ++i) {
            SiteData d;
            Label(lines_, "Site_Data:", N_("Network SiteData"));
            d.id = Int(lines_, N_("Network SiteData"));
            const double lon = Real(lines_, N_("Network SiteData"));
            const double lat = Real(lines_, N_("Network SiteData"));
            const std::string_view name = Token(lines_);
            lines_.Need(!name.empty(), N_("Network SiteData"));
            d.name = std::string(name);
            d.mapPosition = MapPointOf(lines_, lon, lat);
            // The image reader sets only the size, so everything else of the icon is the plain
            // default and not the general site icon.
            d.icon = IconData();
            ReadObsoleteImageLine(lines_, d.icon);
            // The label starts as the general site label, of which the file's line changes only
            // the visibility; the text is then made from the site's name.
            d.label = model_.siteGeneral.label;
            ReadObsoleteVisualOptions(lines_, d.label);
            // The name as the first save keeps it (a comma becomes a blank): a comma in a label
            // text would end the label's field and leave the converted file unreadable.
            d.label.text = FieldText(d.name, true);
            TSite* site = network.AddSite(d);
            // The network may refuse a site, and the load ends there, since the stations that
            // follow would have no site to go to.
            lines_.Need(site != nullptr, N_("Create site"));
            const int32_t stations =
                LabelledCount(lines_, "#Stations:", N_("Network Stations"), N_("Network #Stations"));
            for (int32_t k = 0; k < stations; ++k) site->AddStation(ReadStation(network));
        }
    }

    StationData ReadStation(const TNetwork& network) {
        StationData s;
        Label(lines_, "Station:", N_("Site Station"));
        s.id = Int(lines_, N_("Site Station"));
        const std::string_view name = Token(lines_);
        lines_.Need(!name.empty(), N_("Site Station"));
        s.name = std::string(name);
        ReadObsoleteAntennaLine(lines_, s.antenna);
        ReadObsoleteTransceiverLine(lines_, s.transceiver);
        equipment_.WarnIfUnknownTransceiver(s.transceiver.model);
        ReadObsoleteHardwareLine(lines_, s.txFeeder);
        equipment_.CheckWaveguide(s.txFeeder.model);
        // The file has one hardware line for each station, and it serves for both directions. The
        // copy must come after that line was read.
        s.rxFeeder = s.txFeeder;
        // Not given for the station itself; it comes from the network, whose own data was read
        // before its sites.
        s.transceiver.channelsPerBandwidth = network.GetData().channelsPerBandwidth;
        Int(lines_, N_("Site Station LOS/SLP"));
        Int(lines_, N_("Site Station LOS/SLP"));
        return s;
    }

    void ReadLinks(TNetwork& network) {
        const int32_t count = LabelledCount(lines_, "#Links:", N_("Network Links"), N_("Network #Links"));
        for (int32_t i = 0; i < count; ++i) {
            const std::string label(Token(lines_));
            const int32_t a = Int(lines_, N_("Network Link Data"));
            const int32_t b = Int(lines_, N_("Network Link Data"));
            lines_.Need(!label.empty(), N_("Network Link Data"));
            lines_.Need(label == "Line_Data:", N_("Network Line_Data"));
            // Each link starts as a copy of the general line settings, so what its entry does not
            // give, such as the label's font and colours, follows the project's defaults.
            LineData data = model_.lineGeneral;
            ReadObsoleteLineVisualOptions(lines_, data);
            TLine* line = network.AddLine(a, b, data);
            lines_.Need(line != nullptr, N_("Create line"));
            // The text can be made only now, because the stations are reached through the line
            // that the network has created. Stations North and South give "North-South"; FieldText
            // treats the text as it does a site's name.
            line->GetData().label.text =
                FieldText(line->GetStationA()->GetData().name + "-" + line->GetStationB()->GetData().name, true);
        }
    }

    void ReadCoverages(TNetwork& network) {
        const int32_t count = LabelledCount(lines_, "#Coverage:", N_("Network Coverage"), N_("Network #Coverage"));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t owner = Int(lines_, N_("Network Coverage data"));
            const int32_t kind = Int(lines_, N_("Network Coverage data"));
            // Entries of owners the network lacks are passed over; the others are taken in as the
            // current reader takes them, by their files.
            results_.AddCoverageEntry(network, owner, kind);
        }
        // This must stay after the loop: it takes in result files whose owners have no entry,
        // which is known only when all entries were added.
        results_.AdoptCoverages(network);
    }

    void ReadRegions(TNetwork& network) {
        const int32_t count = LabelledCount(lines_, "#Regions:", N_("Network Regions"), N_("Network #Regions"));
        lines_.Need(count >= 0, N_("Network Number of Regions"));
        for (int32_t i = 0; i < count; ++i) {
            RegionData data;
            const std::string_view name = Token(lines_);
            lines_.Need(!name.empty(), N_("Network Region data"));
            data.name = std::string(name);
            data.shown = Flag(lines_, N_("Network Region data"));  // shown before type, unlike the current line
            data.type = Int(lines_, N_("Network Region data"));
            // A comma cannot stay in a saved region name, which would then name another file.
            if (data.name.find(',') != std::string::npos) {
                ReportReadingWarning(tr("Invalid region"));
                // The three items of the entry have been read by now, so the stream stands at the
                // next one and the remaining regions are not disturbed.
                continue;
            }
            results_.AddRegion(network, std::move(data));
        }
    }

    void ReadObstacles() {
        const int32_t count = LabelledCount(lines_, "#Obstacles:", N_("Obstacles"), N_("#Obstacles"));
        lines_.Need(count >= 0, N_("Network Number of Obstacles"));
        for (int32_t i = 0; i < count; ++i) {
            ObstacleData d;
            const std::string label(Token(lines_));
            const double lon = Real(lines_, N_("ObstacleData"));
            const double lat = Real(lines_, N_("ObstacleData"));
            lines_.Need(label == "Obstacle_Data:", N_("ObstacleData"));
            d.mapPosition = MapPointOf(lines_, lon, lat);
            d.id = Int(lines_, N_("Obstacle ID"));
            // The name ends the first line of the entry and may contain blanks. Unlike a model
            // name it may also be empty, and then the obstacle simply has none. The numbers after
            // it are taken as tokens again.
            d.name = RestOfLine(lines_);
            const char* message = N_("Obstacle Data2");
            d.length = Int(lines_, message);
            d.width = Int(lines_, message);
            d.height = IntIn(lines_, -kMaxHeightMagnitude, kMaxHeightMagnitude, message);
            d.conductivity = Real(lines_, message);
            d.permittivity = Real(lines_, message);
            Int(lines_, message);
            d.icon = IconData();
            ReadObsoleteImageLine(lines_, d.icon);
            model_.obstacles.push_back(std::make_unique<TObstacle>(d));
        }
    }

    ProjectLines& lines_;
    ProjectModel& model_;
    // Unknown models are reported as warnings through this function and do not end the load.
    EquipmentCheck equipment_{ReportReadingWarning};
    // One object serves all networks of the file, so the file names and coverage checks it holds
    // are not tied to a single network.
    ProjectResultFiles results_;
};
}  // namespace

// The stream must already stand behind the file's header, as the first item expected is
// "Area_Data:". Sections are stored as they are read and nothing is rolled back, so after a
// failure the model holds the sections before it.
void ReadObsoleteProject(ProjectLines& lines, ProjectModel& model) { ObsoleteReader(lines, model).Read(); }
