#include "app/project.h"

#include <algorithm>
#include <filesystem>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "propagation/covdraw.h"
#include "services/earth.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/run.h"
#include "services/texts.h"

namespace {
// The path settings as they were; put back unless Keep() was called.
class PathSettingsGuard {
public:
    PathSettingsGuard()
        : map_(gMapDir),
          equipment_(gEquipmentDir),
          project_(gProjectDir),
          name_(gProjectName),
          file_(gProjectFile),
          path_(gProjectPath) {}
    ~PathSettingsGuard() {
        if (keep_) return;
        gMapDir = map_;
        gEquipmentDir = equipment_;
        gProjectDir = project_;
        gProjectName = name_;
        gProjectFile = file_;
        gProjectPath = path_;
    }
    void Keep() { keep_ = true; }

private:
    std::string map_, equipment_, project_, name_, file_, path_;
    bool keep_ = false;
};

// An area taken out of the globals while another one is opened, put back unless Keep().
class AreaGuard {
public:
    AreaGuard() : saved_(TakeMapArea()) {}
    ~AreaGuard() {
        if (!keep_) RestoreMapArea(std::move(saved_));
    }
    void Keep() { keep_ = true; }

private:
    SavedMapArea saved_;
    bool keep_ = false;
};

void ClearProjectLists() {
    gCurrentNetwork = nullptr;
    gObstacles.clear();
    gNetworks.clear();
}

// The limits of the map view (see the zoom commands): no zoom in beyond 3 pixels of client per
// step, no zoom out beyond the first zoom whose view spans the whole area, the origin on the map.
void PlaceView(const MainWindowState& m, Size client) {
    int zoom = m.zoom;
    const int w = client.width, h = client.height;
    if (w > 0 && h > 0) {
        if (zoom > 0) zoom = std::min(zoom, std::min(w, h) / 3);
        if (gAreaWidth > 0 && gAreaHeight > 0) {
            const long long spanX = (gAreaWidth + w - 1) / w, spanY = (gAreaHeight + h - 1) / h;
            const long long lowest = 1 - std::max(spanX, spanY);
            if (zoom < lowest) zoom = static_cast<int>(lowest);
        }
    }
    const int left = std::clamp(m.left, 0, std::max(0, gAreaWidth - 1));
    const int top = std::clamp(m.top, 0, std::max(0, gAreaHeight - 1));
    gAreaView->zoom = zoom;
    gAreaView->view = Rect{left, top, left + std::max(0, w), top + std::max(0, h)};
}
}  // namespace

ProjectModel MakeProjectModel() {
    ProjectModel m;
    m.landTypes = gLandTypes;
    m.landTypeCount = gLandTypeCount;
    m.vectorLayers = MakeDefaultVectorLayers();
    m.textLayers = MakeDefaultTextLayers();
    m.preferences = gPreferences;
    m.subscriber = gSubscriber;
    m.generalOptions = gGeneralOptions;
    m.siteGeneral = gSiteGeneralOptions;
    m.lineGeneral = gLineGeneral;
    m.obstacleGeneral = gObstacleGeneral;
    m.traceGeneral = gTraceGeneral;
    m.lastNetworkId = gLastNetworkId;
    m.mainWindow.left = gAreaView->view.left;
    m.mainWindow.top = gAreaView->view.top;
    m.mainWindow.zoom = gAreaView->zoom;
    m.mainWindow.mapType = gMapType;
    m.mainWindow.elevationMin = gElevationMin;
    m.mainWindow.elevationStep = gElevationStep;
    m.mainWindow.elevationMax = gElevationMax;
    return m;
}

void CommitProjectModel(ProjectModel model, Size client) {
    CloseProjectLog();
    ClearProjectLists();
    gLandTypes = model.landTypes;
    gLandTypeCount = model.landTypeCount;
    InstallVectorLayers(std::move(model.vectorLayers));
    InstallTextLayers(std::move(model.textLayers));
    gPreferences = model.preferences;
    // Derived from the factor that was read, not stored.
    gPreferences.effectiveRadius = gPreferences.kFactor * gEarthRadius;
    gSubscriber = model.subscriber;
    gGeneralOptions = model.generalOptions;
    gSiteGeneralOptions = model.siteGeneral;
    gLineGeneral = model.lineGeneral;
    gObstacleGeneral = model.obstacleGeneral;
    gObstacles = std::move(model.obstacles);
    gTraceGeneral = model.traceGeneral;
    gNetworks = std::move(model.networks);
    gCurrentNetwork = model.currentNetwork >= 0 && model.currentNetwork < static_cast<int>(gNetworks.size())
                          ? gNetworks[static_cast<size_t>(model.currentNetwork)].get()
                          : (gNetworks.empty() ? nullptr : gNetworks.front().get());
    gLastNetworkId = model.lastNetworkId;
    gMapType = model.mainWindow.mapType;
    gElevationMin = model.mainWindow.elevationMin;
    gElevationStep = model.mainWindow.elevationStep;
    gElevationMax = model.mainWindow.elevationMax;
    PlaceView(model.mainWindow, client);
}

namespace {
// The blocks of the area just opened whose heights are not all real, in one warning: a user must
// know that the terrain there reads as 0.
void WarnIncompleteMapBlocks(Run& run) {
    constexpr size_t kMostNamed = 20;
    const std::vector<IncompleteBlock> blocks = IncompleteMapBlocks();
    if (blocks.empty()) return;
    std::string text;
    for (size_t i = 0; i < blocks.size() && i < kMostNamed; ++i) {
        if (!text.empty()) text += "\n";
        text += blocks[i].missing            ? std::string(tr("File was not found...")) + " " + blocks[i].path
                : !blocks[i].problem.empty() ? blocks[i].problem
                                             : std::string(tr("Damaged map block")) + " " + blocks[i].name;
    }
    if (blocks.size() > kMostNamed) text += "\n...";
    run.Warn(text);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}
}  // namespace

void LoadProject(const std::string& given, Size client, Run& run) {
    const std::string path = AbsolutePath(given);
    PathSettingsGuard paths;
    SetProjectPath(path);
    std::string bytes = ReadProjectBytes(path);
    CheckProjectHeader(path, bytes);
    AreaGuard area;
    OpenMapArea(GetDirectory(DirKind::Map));
    WarnIncompleteMapBlocks(run);
    ProjectModel model = MakeProjectModel();
    for (const std::string& warning : TextLayerFileWarnings(model.textLayers)) run.Warn(warning);
    ProjectLines lines(std::move(bytes), path);
    ReadProjectFile(lines, model);
    CommitProjectModel(std::move(model), client);
    area.Keep();
    paths.Keep();
    if (const std::string warning = OpenProjectLog(ProjectLogPath()); !warning.empty()) run.Warn(warning);
}

void LoadProject(const std::string& path, Size client) {
    QuietRun run;
    LoadProject(path, client, run);
}

void StartNewProject(Run& run) {
    PathSettingsGuard paths;
    CheckProjectHeader("dummy");
    AreaGuard area;
    OpenMapArea(GetDirectory(DirKind::Map));
    WarnIncompleteMapBlocks(run);
    ResetAreaDefaults(*gAreaView);
    CloseProjectLog();
    ClearProjectLists();
    ResetVectorLayers();
    for (const std::string& text : ResetTextLayers()) run.Warn(text);
    area.Keep();
    paths.Keep();
}

void StartNewProject() {
    QuietRun run;
    StartNewProject(run);
}

std::string ProjectLogPath() {
    const std::string log = GetProjectFilePath("log");
    std::error_code ec;
    const std::string project = GetProjectPath();
    if (log == project || (!project.empty() && std::filesystem::equivalent(log, project, ec))) return std::string();
    return log;
}

std::string ProjectBackupPath(const std::string& path) {
    std::filesystem::path p(path);
    if (!p.has_filename()) return path + ".bak";
    p.replace_extension(".bak");
    // A project saved as "x.bak" keeps its previous content as "x.bak.bak", not as itself.
    if (p.string() == path) return path + ".bak";
    return p.string();
}

ProjectSave SaveProject(const std::string& path) {
    const std::string text = WriteProjectFile();
    const std::string backup = ProjectBackupPath(path);
    try {
        // A directory of the backup's name does not stop the save: the project is written, and
        // the user learns that its previous version was not kept.
        if (!SafeWriteFile(path, text, backup))
            return ProjectSave{
                true,
                StrPrintf(tr("The project is saved, but no backup could be kept: %s is a directory."), backup.c_str())};
        return ProjectSave{true, {}};
    } catch (const ZelError& e) {
        return ProjectSave{false, std::string(tr("Write Error")) + " " + path + "\n" + e.what()};
    }
}

ProjectSave SaveProjectAs(const std::string& given) {
    const std::string path = AbsolutePath(given);
    PathSettingsGuard paths;
    SetProjectPath(path);
    ProjectSave save = SaveProject(path);
    if (!save.saved) return save;
    paths.Keep();
    if (gProjectLog) gProjectLog->SetFileName(ProjectLogPath());
    return save;
}

void CloseProjectModel() {
    CloseProjectLog();
    ClearProjectLists();
    // The bearings kept for its coverages and the result files kept mapped go with the project.
    ForgetCoverageDrawingCache();
    CloseMapArea(*gAreaView);
    gMapType = kMapRelief;
    SetProjectName("noname");
}

std::string ProjectFileProblem(const std::string& path) {
    // Something that is there but does not read: saying it was not found would send the user
    // looking for a file that exists.
    const FileRead read = CheckRegularFile(path, kMaxTextFileBytes);
    return read == TextReadStatus::Ok ? std::string() : FileProblemText(path, read, tr("File was not found..."));
}

TraceImport ImportTraceFile(const std::string& chosen, TNetwork& network, const ReplaceQuestion& replace) {
    const auto refused = [](std::string text) { return TraceImport{false, std::move(text)}; };
    namespace fs = std::filesystem;
    // The trace takes the name the project file can hold (a comma there separates fields, blanks
    // at the ends are not kept), and its file in the project directory that name, so that the
    // trace finds its file again when the project is reopened.
    const std::string name(Trim(FieldText(fs::path(chosen).stem().string(), true)));
    std::string bytes;
    if (!IsSafeFileName(name)) return refused(tr("File was not found..."));
    if (const FileRead read = ReadFileBytes(chosen, bytes); read != TextReadStatus::Ok)
        return refused(FileProblemText(chosen, read, tr("File was not found...")));
    if (AnyNetworkHasTrace(name))  // the file would be shared
        return refused(tr("A trace of this name already exists"));
    // The file must hold a trace before it takes the place of anything.
    TraceData check;
    check.name = name;
    switch (ParseTraceFile(bytes, check)) {
        case TraceFileStatus::BadData: return refused(tr("Error reading trace data"));
        case TraceFileStatus::NodesOut: return refused(tr("Nodes Out"));
        case TraceFileStatus::Ok: break;
    }
    // Traces are read from the project directory: a file from elsewhere is copied there.
    const std::string target = TraceFilePath(name);
    std::error_code ec;
    if (!fs::exists(target, ec) || !fs::equivalent(chosen, target, ec)) {
        if (fs::exists(target, ec) &&
            !replace(tr("A trace file of this name is in the project directory. Replace it?")))
            return TraceImport{};
        try {
            SafeWriteFile(target, bytes);
        } catch (const ZelError& e) {
            return refused(e.what());
        }
    }
    TraceData data;
    data.name = name;
    auto trace = std::make_unique<TTrace>(data);
    if (std::string problem; !trace->ReadFile(problem)) return refused(problem);
    trace->AssignId(network);
    network.AddTrace(std::move(trace));
    return TraceImport{true, {}};
}
