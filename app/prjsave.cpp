/*
 * Builds the whole project file as one string in memory from the open project's global objects.
 * WriteProjectFile sets up the number conventions and hands an empty string to a ProjectWriter,
 * which appends section after section in a fixed order, descending from networks to sites to
 * stations. Lists are preceded by their count, and the free functions at the end produce the line
 * shapes that several sections share. Saving is not read-only: it cleans names in the open
 * objects, may replace a station's antenna model and may stop to ask the user. Nothing is put on
 * disk here; the caller gets the text.
 */
#include "app/prjsave.h"

#include <filesystem>
#include <map>

#include "app/prjequip.h"
#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/project.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/clocale.h"
#include "platform/strutil.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
// The line end is spelled out as two characters, so the finished string has to be stored in binary
// mode; a text mode stream on Windows would turn each LF into another CR LF.
void Line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

// Yields two fields, x first, already joined by their comma: x 12.3456 and y 45.6 give
// "12.35,45.60". Anything finer than two decimals is lost on saving.
std::string Position(Point mapPoint) {
    GeoPoint g = MapPointToGeo(mapPoint);
    return StrPrintf("%0.2lf,%0.2lf", g.x, g.y);
}

// Whether the project file lies in its project directory under the project's name.
bool FileIsInProjectDirectory() {
    namespace fs = std::filesystem;
    // The comparison is purely lexical: "a/./b" equals "a/b", but links are not resolved and the
    // disk is not consulted.
    return fs::path(GetProjectPath()).lexically_normal() == fs::path(GetProjectFilePath("pro")).lexically_normal();
}

// One writer serves one save. It holds only a reference to the output, which must outlive it,
// while the equipment check and the user's answers last as long as the writer does.
class ProjectWriter {
public:
    explicit ProjectWriter(std::string& out) : out_(out) {}

    void WriteProjectFile() {
        WriteProjectHeader();
        WriteProjectionSection();
        WriteTerrainSection();
        WriteMapVectorSection();
        WriteMapTextSection();
        WritePreferencesSection();
        // Has to come before the networks: writing the subscriber strips the commas from its
        // antenna model, and CheckAntenna later copies that model into stations without cleaning
        // it again.
        WriteSubscriberSection();
        WriteGeneralOptionsSection();
        WriteSiteGeneralSection();
        WriteLineGeneralSection();
        WriteObstacleGeneralSection();
        WriteObstaclesSection();
        WriteTraceGeneralSection();
        WriteNetworksSection();
        WriteMainWindowSection();
    }

private:
    void WriteProjectHeader() {
        // The current format carries the lower version number; 2.00 is the mark of the obsolete
        // one.
        Line(out_, "ZEL_project_data(ver.1.01)");
        Line(out_, FieldText(GetDirectory(DirKind::MapHeader), false));
        Line(out_, FieldText(GetDirectory(DirKind::Equipment), false));
        // For a file in its own project directory the three dots stand in for the path, so the
        // directory's location does not appear in the file.
        Line(out_, FileIsInProjectDirectory() ? std::string("...") : FieldText(GetDirectory(DirKind::Project), false));
    }

    // These lines are constants and depend on nothing in the open project.
    void WriteProjectionSection() {
        Line(out_, "[Projection]");
        Line(out_, "ULL");
        Line(out_, "0");
    }

    void WriteTerrainSection() {
        Line(out_, "[Terrain]");
        Line(out_, StrPrintf("%d", gLandTypeCount));
        // gLandTypeCount both sets the written count and bounds the loop, so the two agree; table
        // entries beyond it are not saved.
        for (int i = 0; i < gLandTypeCount; ++i) {
            const LandType& t = gLandTypes[static_cast<size_t>(i)];
            Line(out_,
                 FieldText(t.name, false) + StrPrintf(",%0.2lf,%0.3lf,%0.2lf,%d,%0.4lf,%d,%u,%u,%d", t.permittivity,
                                                      t.conductivity, t.extraLoss, t.extraHeight, t.traffic,
                                                      t.colorGrades, t.darkColor, t.lightColor, t.visible ? 1 : 0));
        }
    }

    void WriteMapVectorSection() {
        Line(out_, "[MapVector]");
        Line(out_, StrPrintf("%d", static_cast<int>(gVectorLayers.size())));
        for (const auto& layer : gVectorLayers) Line(out_, FieldText(FormatMapVectorLine(*layer), false));
    }

    void WriteMapTextSection() {
        Line(out_, "[MapText]");
        Line(out_, StrPrintf("%d", static_cast<int>(gTextLayers.size())));
        for (const auto& layer : gTextLayers) {
            // The name is cleaned in a copy, so the open layer keeps its commas, unlike sites,
            // stations and obstacles, whose own names are changed.
            TMapText copy = *layer;
            MakeFieldText(copy.name, ' ');
            Line(out_, FormatMapTextLine(copy));
            WriteFontLine(out_, layer->font);
        }
    }

    void WritePreferencesSection() {
        const Preferences& p = gPreferences;
        Line(out_, "[Preferences]");
        // K with two decimals, unless they would make it a factor the reader refuses (below 0.005).
        std::string k = StrPrintf("%0.2lf", p.kFactor);
        // The test looks at the printed text, not at the factor itself: 0.004 prints as 0.00,
        // reads back as 0 and is therefore written exactly, while 0.006 prints as 0.01 and stays
        // short.
        if (double read = 0; ParseFiniteDouble(k, read) && read < kMinKFactor) k = FormatExact(p.kFactor, "%0.2lf");
        Line(out_, StrPrintf("%d,%d,%d,%0.2lf,", p.temperature, p.rainZone, p.climateZone, p.atmosphericLoss) + k +
                       StrPrintf(",%0.2lf,", p.rainIntensity) + FormatLf(p.climateKQ) + "," + FormatLf(p.climateC) +
                       "," + FormatLf(p.frequencyExponent) +
                       StrPrintf(",%0.2lf,%0.2lf,%d", p.distanceExponent, p.bitRate, p.subscriberOnRoof ? 1 : 0));
    }

    void WriteSubscriberSection() {
        Line(out_, "[Subscriber]");
        // The subscriber goes through the same block as a network's station, so its names are
        // cleaned and its antenna is checked too.
        WriteStationDataBlock(gSubscriber);
    }

    // The format brings its own leading comma, so values 9 and 12 after CI_levels give
    // "CI_levels,9,12". No count is written: the array's size alone decides the number of fields,
    // and changing it changes the file format. The format must also suit the element type, %u for
    // colours and %d for levels.
    template <class Array>
    void WriteTable(const char* label, const Array& values, const char* format) {
        std::string line = label;
        for (auto v : values) line += StrPrintf(format, v);
        Line(out_, line);
    }

    void WriteGeneralOptionsSection() {
        const GeneralOptions& o = gGeneralOptions;
        Line(out_, "[GeneralOptions]");
        Line(out_, StrPrintf("%u,%u,%d,%d", o.infoBackground, o.infoText, o.scaleBar ? 1 : 0, o.currentLegend));
        WriteTable("LOS_colors", o.losColors, ",%u");
        WriteTable("Signal_colors", o.signalColors, ",%u");
        WriteTable("ERP_colors", o.erpColors, ",%u");
        WriteTable("C/I_colors", o.ciColors, ",%u");
        WriteTable("Link_Balance_colors", o.balanceColors, ",%u");
        WriteTable("Service_colors", o.serviceColors, ",%u");
        WriteTable("Handoff_colors", o.handoffColors, ",%u");
        WriteTable("Signal_levels", o.signalLevels, ",%d");
        WriteTable("ERP_levels", o.erpLevels, ",%d");
        WriteTable("CI_levels", o.ciLevels, ",%d");
        WriteFontLine(out_, o.font);
    }

    void WriteSiteGeneralSection() {
        Line(out_, "[SiteGeneral]");
        WriteIconDataLine(out_, gSiteGeneralOptions.icon);
        WriteLabelAttributesLines(out_, gSiteGeneralOptions.label);
    }

    void WriteLineGeneralSection() {
        Line(out_, "[LineGeneral]");
        WriteLineDataLines(out_, gLineGeneral);
    }

    void WriteObstacleGeneralSection() {
        Line(out_, "[ObstacleGeneral]");
        WriteIconDataLine(out_, gObstacleGeneral);
    }

    void WriteObstaclesSection() {
        Line(out_, "[Obstacles]");
        Line(out_, StrPrintf("%d", static_cast<int>(gObstacles.size())));
        for (const auto& obstacle : gObstacles) {
            // A reference to the live data, so the cleaned name stays in the open project after
            // the save.
            ObstacleData& d = obstacle->GetData();
            MakeFieldText(d.name, ' ');
            Line(out_,
                 StrPrintf("ObstacleData,%d,", d.id) + d.name + "," + Position(d.mapPosition) +
                     StrPrintf(",%d,%d,%d,%0.3lf,%0.3lf", d.length, d.width, d.height, d.conductivity, d.permittivity));
            WriteIconDataLine(out_, d.icon);
        }
    }

    void WriteTraceGeneralSection() {
        Line(out_, "[TraceGeneral]");
        TTraceViewMode& m = gTraceGeneral;
        MakeFieldText(m.name, ' ');
        Line(out_, m.name + StrPrintf(",%u,%d,%d,%d", m.color, m.style, m.width, m.visible ? 1 : 0));
    }

    void WriteNetworksSection() {
        Line(out_, "[Networks]");
        Line(out_, StrPrintf("%d,%d,%d", static_cast<int>(gNetworks.size()), GetNetworkIndex(gCurrentNetwork),
                             gLastNetworkId));
        for (const auto& network : gNetworks) {
            Line(out_, "[NetData]");
            const NetworkData& d = network->GetData();
            Line(out_, StrPrintf("%d,", d.number) + FieldText(d.name, true) +
                           StrPrintf(",%d,%d,%d,%d,", d.kind, d.subscriberKind, d.modulation, d.channelsPerBandwidth) +
                           FormatLf(d.bandwidth) + "," + FormatLf(d.duplex) + "," + FormatLf(d.cni) + "," +
                           FormatLf(d.lowerFreq) + "," + FormatLf(d.upperFreq) + StrPrintf(",%d,", d.channelCount) +
                           FormatLf(d.externalInterference) + StrPrintf(",%d,%d,", d.mFactor, d.frequencyGroups) +
                           FormatLf(d.bitRate));
            // Sites go first because links name their ends by station id; those stations then
            // already stand earlier in the file.
            WriteSitesSection(*network);
            WriteLinksSection(*network);
            WriteCoveragesSection(*network);
            WriteRegionsSection(*network);
            WriteTracesSection(*network);
        }
    }

    void WriteSitesSection(TNetwork& network) {
        Line(out_, "[Sites]");
        Line(out_, StrPrintf("%d", network.GetSiteCount()));
        for (const auto& site : network.Sites()) {
            WriteSiteDataBlock(site->GetData());
            Line(out_, "[Stations]");
            Line(out_, StrPrintf("%d", site->GetStationCount()));
            for (const auto& station : site->Stations()) WriteStationDataBlock(station->GetData());
        }
    }

    void WriteLinksSection(TNetwork& network) {
        Line(out_, "[Links]");
        Line(out_, StrPrintf("%d", network.GetLineCount()));
        for (const auto& link : network.Lines()) {
            const TStation* a = link->GetStationA();
            const TStation* b = link->GetStationB();
            // The ends are separated by blanks, not commas, and 0 is written for an end without a
            // station.
            Line(out_, StrPrintf("Link %d %d", a ? a->GetId() : 0, b ? b->GetId() : 0));
            WriteLineDataLines(out_, link->GetData());
        }
    }

    void WriteCoveragesSection(TNetwork& network) {
        Line(out_, "[Coverages]");
        Line(out_, StrPrintf("%d", network.GetCoverageCount()));
        // Only the owner and the kind are kept; no computed coverage values go into the file.
        for (const auto& c : network.Coverages())
            Line(out_, StrPrintf("CoverageData,%d,%d", c->GetOwnerId(), c->GetKind()));
    }

    void WriteRegionsSection(TNetwork& network) {
        Line(out_, "[Regions]");
        Line(out_, StrPrintf("%d", network.GetRegionCount()));
        for (const auto& region : network.Regions()) {
            const auto* r = dynamic_cast<const TRectRegion*>(region.get());
            // A region of another class still gets a line, filled from a default RegionData, so
            // the lines match the count written above.
            const RegionData data = r ? r->GetData() : RegionData();
            Line(out_, "RegionData," + FieldText(data.name, true) + StrPrintf(",%d,%d", data.type, data.shown ? 1 : 0));
        }
    }

    void WriteTracesSection(TNetwork& network) {
        Line(out_, "[Traces]");
        Line(out_, StrPrintf("%d", network.GetTraceCount()));
        for (const auto& object : network.Traces()) {
            auto* trace = dynamic_cast<TTrace*>(object.get());
            if (!trace) continue;
            TraceData& d = trace->GetData();
            MakeFieldText(d.name, ' ');
            const TTraceViewMode& m = trace->ViewMode();
            // Two separate flags are written: the trace's own visibility right after the name, and
            // that of its view mode at the end.
            Line(out_, d.name + StrPrintf(",%d,%u,%d,%d,%d", trace->IsVisible() ? 1 : 0, m.color, m.style, m.width,
                                          m.visible ? 1 : 0));
        }
    }

    void WriteMainWindowSection() {
        Line(out_, "[MainWindow]");
        // Needs an existing map area, since gAreaView is used unchecked. The elevation step stands
        // between the minimum and the maximum.
        Line(out_, StrPrintf("%d,%d,%d,%d,%d,%d,%d", gAreaView->view.left, gAreaView->view.top, gAreaView->zoom,
                             gMapType, gElevationMin, gElevationStep, gElevationMax));
    }

    void WriteSiteDataBlock(SiteData& d) {
        Line(out_, "[SiteData]");
        MakeFieldText(d.name, ' ');
        Line(out_, StrPrintf("%d,", d.id) + d.name + "," + Position(d.mapPosition));
        WriteIconDataLine(out_, d.icon);
        WriteLabelAttributesLines(out_, d.label);
    }

    // The antenna model that a station is written with: the subscriber's when the user accepts
    // it for a model the database lacks.
    void CheckAntenna(std::string& model) {
        // Only a definite false leads to the question; any other result leaves the model as it is.
        if (equipment_.AntennaKnown(model) != false) return;
        auto answer = answers_.find(model);
        if (answer == answers_.end()) {
            const std::string question =
                StrPrintf("%s \"%s\".\n %s", tr("Unknown antenna"), model.c_str(), tr("Set to default?"));
            // A No is remembered as well as a Yes, so ten stations with the same missing model
            // cause one question. The key is a copy and survives the change of model below.
            answer = answers_.emplace(model, AskQuestion(question, kMbYesNo) == kIdYes).first;
        }
        if (answer->second) model = gSubscriber.antenna.model;
    }

    void WriteStationDataBlock(StationData& s) {
        MakeFieldText(s.name, ' ');
        // The letter replaces each comma, so "AB,1" becomes "ABU1".
        MakeFieldText(s.antenna.model, 'U');
        MakeFieldText(s.transceiver.model, ' ');
        MakeFieldText(s.txFeeder.model, ' ');
        MakeFieldText(s.rxFeeder.model, ' ');
        // Runs after the cleaning, so the database lookup, the question and the file all use the
        // same spelling. The model is passed by reference, and a replacement stays in the open
        // station.
        CheckAntenna(s.antenna.model);
        Line(out_, "[StationData]");
        Line(out_, StrPrintf("%d,", s.id) + s.name + StrPrintf(",%0.1lf", s.voiceActivity));
        const AntennaData& a = s.antenna;
        Line(out_, "AntennaData," + a.model +
                       StrPrintf(",%0.2lf,%d,%d,%d,", a.height, a.downtilt, a.azimuth, a.polarization) +
                       FormatLf(a.frequencyDiversity) + "," + FormatLf(a.spaceDiversity));
        const TransceiverData& t = s.transceiver;
        Line(out_, "TransceiverData," + t.model +
                       StrPrintf(",%0.3lf,%d,%0.3lf,%0.3lf,%d", t.power, t.channelsPerBandwidth, t.threshold,
                                 t.realThreshold, t.channel));
        // Both feeders carry the same label, so only their order tells them apart: transmit first,
        // then receive.
        for (const HardwareLossData* h : {&s.txFeeder, &s.rxFeeder})
            Line(out_,
                 "HardwareData," + h->model + StrPrintf(",%d,%0.2lf,%0.2lf", h->length, h->otherLoss, h->hardwareLoss));
    }

    std::string& out_;
    EquipmentCheck equipment_{[](const std::string& text) { ReportWarning(text, kMbIconExclamation); }};
    // Maps a cleaned antenna model to the user's answer; true means the subscriber's model is used
    // instead.
    std::map<std::string, bool> answers_;
};
}  // namespace

// The format ends in a comma and the face name closes the line, after thirteen numbers.
void WriteFontLine(std::string& out, const LogFont& f) {
    Line(out, StrPrintf("Font,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,", f.height, f.width, f.escapement, f.orientation,
                        f.weight, f.italic, f.underline, f.strikeOut, f.charset, f.outPrecision, f.clipPrecision,
                        f.quality, f.pitchAndFamily) +
                  FieldText(f.face, false));
}

// Shared by the site and obstacle defaults, each obstacle and each site, so a change of field
// order here affects all of them.
void WriteIconDataLine(std::string& out, const IconData& i) {
    Line(out, StrPrintf("IconData,%d,%d,%d,%d,%u,%u", i.kind, i.size, i.thickness, i.transparent ? 1 : 0, i.color,
                        i.background));
}

// Produces two lines, the attributes and then the label's font. The reserved value is written as
// well, which keeps the fields after it in place.
void WriteLabelAttributesLines(std::string& out, const TLabelAttributes& l) {
    Line(out, "LabelAttributes," + FieldText(l.text, true) +
                  StrPrintf(",%u,%d,%d,%u,%d,%d,%u,%d,%d,%d,%d,%d,%d", l.textColor, l.transparent ? 1 : 0, l.shape,
                            l.background, l.frame ? 1 : 0, l.connector ? 1 : 0, l.frameColor, l.frameWidth, l.angle,
                            l.reserved, l.position, l.length, l.visible ? 1 : 0));
    WriteFontLine(out, l.font);
}

// Produces three lines in all, as the label adds two. The link defaults and each link use it.
void WriteLineDataLines(std::string& out, const LineData& d) {
    Line(out, StrPrintf("LineData,%u,%d,%d", d.color, d.style, d.width));
    WriteLabelAttributesLines(out, d.label);
}

std::string WriteProjectFile() {
    // Must stay in force until the text is complete: under a locale with a decimal comma, 0.25
    // would print as "0,25" and split into two fields.
    ScopedCNumbers c;
    std::string out;
    out.reserve(1 << 16);
    // The writer is a temporary, so the remembered answers end with this statement and the next
    // save asks again about models still missing.
    ProjectWriter(out).WriteProjectFile();
    return out;
}
