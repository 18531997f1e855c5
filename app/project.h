#pragma once
// The open project as a whole, and the operations the application's project commands call.
//
// A project is its file (*.pro) and what it names: the map area of its map directory, the
// equipment databases, and the result files in its project directory. In memory it is the
// project-wide records and lists (networks, obstacles, layers, defaults, settings), which live
// in the globals of their modules from the opening to the closing of the project.
//
// How the application's commands use this (single-threaded, inside the command):
// - New: after the preferences sheet in new-project mode, StartNewProject(); then create the
//   first network (the network commands); when one was created, gMapType = kMapRelief and
//   OpenProjectLog(ProjectLogPath()); otherwise CloseProjectModel().
// - Open: LoadProject(path, client size of the map view, run). Success: the project is open, the
//   log opened; set up the map view (redraw from level 0) and the caption (BuildFrameCaption).
//   Failure: a ZelError (ProjectLoadError for a defect of the file) whose What() the command
//   shows as "Project load error: " + What(); nothing changed. Either way the command shows, once
//   the reading is over, the opening's own warnings (kept by the run) and then the reader's,
//   which it holds while the reading goes on: a box during the reading would let the map view
//   paint a half-read project. The reader's questions are asked at once.
// - Save: SaveProject(GetProjectPath()); Save As: SaveProjectAs(chosen path). Each returns
//   whether it wrote the file and what the command tells the user ("Write Error" and why when it
//   did not); a project that was not written stays open and unchanged on disk.
// - Close (after the save question): CloseProjectModel().
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/traces.h"
#include "map/maparea.h"
#include "map/siteicon.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/records.h"
#include "platform/geometry.h"
#include "services/display.h"
#include "services/preferences.h"

class Run;

// The state of the map view that the project file keeps ([MainWindow]).
struct MainWindowState {
    int32_t left = 0;  // view origin, map points
    int32_t top = 0;
    int32_t zoom = 0;
    int32_t mapType = kMapRelief;
    int32_t elevationMin = 0;  // elevation lines, m
    int32_t elevationStep = 100;
    int32_t elevationMax = 2000;
    friend bool operator==(const MainWindowState&, const MainWindowState&) = default;
};

// Everything a project file holds, read into a model of its own before it replaces the open
// project (so that a file that turns out bad leaves the open project as it was).
struct ProjectModel {
    std::array<LandType, kMaxLandTypes> landTypes{};
    int landTypeCount = 0;
    VectorLayerList vectorLayers;
    TextLayerList textLayers;
    Preferences preferences;
    StationData subscriber;
    GeneralOptions generalOptions;
    SiteGeneralOptions siteGeneral;
    LineData lineGeneral;
    IconData obstacleGeneral;
    std::vector<std::unique_ptr<TObstacle>> obstacles;
    TTraceViewMode traceGeneral;
    std::vector<std::unique_ptr<TNetwork>> networks;
    int currentNetwork = -1;  // index into networks
    int32_t lastNetworkId = 0;
    MainWindowState mainWindow;
};

// A model to read into: the project-wide records as they are now (fields a file does not store
// keep their values), the open map area's land types, the default layers, no objects.
ProjectModel MakeProjectModel();
// Makes the model the open project: the previous objects are deleted (the previous log is
// saved and closed first), the records, lists and layers replaced, and the view set from the
// [MainWindow] state within the view's limits for a client area of that size.
void CommitProjectModel(ProjectModel model, Size client);

// Opens the project file at path (see above). The incomplete blocks of the map area and the
// text-label files that cannot be read go to run's warnings, in the order found (before the file's
// own reading begins); the reader's warnings and questions go to the prompts.
void LoadProject(const std::string& path, Size client, Run& run);
// The same where nobody reads the opening's own warnings (tests, benchmarks, tools).
void LoadProject(const std::string& path, Size client);
// Why a project path cannot be opened, or "" when it opens as a regular file: "File was not
// found..." when nothing is there, else what every reader says of a file that does not read
// (services/fileproblem.h: "<path> is not a file" for a directory, a named pipe or a device in its
// place, never waited on; the system's reason; "<path> is too large").
std::string ProjectFileProblem(const std::string& path);
// Sets up a new project without a file: the directories checked, the default layers, the map
// area of the map directory with its default view and land-type display, no objects. Throws as
// LoadProject does and then leaves everything as it was. The incomplete map blocks and the
// label files that cannot be read of the default text layers go to run's warnings.
void StartNewProject(Run& run);
void StartNewProject();
// What a save did: whether the file was written, and the warning for the command to show.
struct ProjectSave {
    bool saved = false;
    std::string warning;  // translated; empty when there is nothing to say
    explicit operator bool() const { return saved; }
};
// Writes the open project to path, keeping the previous file as the backup (ProjectBackupPath).
// Not saved: with the warning "Write Error <path>" and why (a write past the file-size limit
// too). A directory of the backup's name: the project is written, with a warning that no backup
// could be kept.
ProjectSave SaveProject(const std::string& path);
// Saves under a new path; on success the project takes that path (and its log the matching
// name), on failure the project keeps its old path.
ProjectSave SaveProjectAs(const std::string& path);
// Closes the open project: its log is saved and closed, every object deleted, the map area
// closed, the project named "noname".
void CloseProjectModel();

// The Import Trace command's work on a chosen file, for a network of the open project: the trace
// takes the file's base name as a project file can hold it (a comma a blank, no blanks at the
// ends); the file must hold a trace on the map area ("Error reading trace data", "Nodes Out") and
// its name be free in every network ("A trace of this name already exists"); a file from
// elsewhere is copied into the project directory (a file of that name there is replaced only
// after the question "A trace file of this name is in the project directory. Replace it?"). The
// trace is then read from there and added. The question goes to replace (true replaces). Not
// added: with the message to show (empty after a No, or when the trace did not read); a missing
// file says "File was not found...", one that is there and does not read what every reader says
// of it (services/fileproblem.h).
struct TraceImport {
    bool added = false;
    std::string refusal;  // translated
};
using ReplaceQuestion = std::function<bool(const std::string& question)>;
TraceImport ImportTraceFile(const std::string& chosen, TNetwork& network, const ReplaceQuestion& replace);

// The log of created files beside the open project ("<name>.log"); empty (a log kept in memory
// only) when that is the project file itself, which the log must never overwrite.
std::string ProjectLogPath();

// The backup of a project file: the extension of its file name replaced by ".bak" (or ".bak"
// appended when the name has none).
std::string ProjectBackupPath(const std::string& path);
