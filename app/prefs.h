#pragma once
// The rules behind the preferences sheet, without its windows: what the sheet shows of the
// project-wide parameters, the project directory a new project will get, the checks before a new
// project's directory is taken (and made), and what OK stores.
//
// With a project open only the calculation parameters change. Without one (the New command, or
// the preferences command before any project) the directories, the project name and the kind of
// the first network are stored too.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The directory settings of a new project as the sheet edits them.
struct DirAppData {
    std::string name;        // project name
    std::string location;    // where new projects are made
    std::string samplePath;  // the project directory that will be made (shown, not edited)
    std::string equipment;   // equipment directory
};

// The calculation parameters of the General page.
struct GeneralPreferences {
    double kFactor = 1.33;
    int32_t temperature = 15;      // degrees C
    double atmosphericLoss = 0.0;  // dB/km
    double maxDistance = 90.0;     // km
    int32_t rainZone = 4;          // 0..14
    int32_t climateZone = 4;       // 0..6
};

// The sheet's start: the name "<Enter name>" (translated), the location and equipment directory
// of the current settings, no sample path yet.
DirAppData InitialDirectories();
// The current parameters, and storing them (the effective earth radius follows K).
GeneralPreferences CurrentGeneralPreferences();
void StoreGeneralPreferences(const GeneralPreferences& values);

// A directory text as it will be stored: "~" expanded and "\" as "/" (a relative text stays
// relative), one trailing separator removed, and a text of at most one character before that the
// program directory.
std::string StoredDirectory(std::string_view text);
// The project directory of a new project: the location as it will be stored (a relative one
// under the program directory) and the name, joined by one "/" (the name loses one trailing
// separator).
std::string SamplePath(std::string_view location, std::string_view name);
// A name that can be one directory here and on the systems projects travel to: not empty, not
// "." or "..", without / \ < > : " | ? * and control characters.
bool IsValidProjectName(std::string_view name);

// The checks of the Directories page before a new project is set up, in this order: the
// equipment directory exists ("Invalid equipment directory"); the name can be a directory and the
// sample path is either asked about when it exists ("Project directory %s already exists.\nData
// can be loss. Proceed anyway?") or made with every missing level; a file can be made in it
// ("Invalid project directory", and the levels made here are removed again). Never touches a file
// the directory already holds. The question goes to proceed (true goes on); a refusal comes back
// for the sheet to show.
struct DirectoryCheck {
    bool passed = false;
    std::string refusal;  // translated; empty when the checks passed or the user declined
};
using ProceedQuestion = std::function<bool(const std::string& question)>;
DirectoryCheck CheckNewProjectDirectories(const DirAppData& data, const ProceedQuestion& proceed);
// The directory levels that the last passing check above made (deepest first), handed over
// once: a New command that cannot set its project up removes them again, so that a failed New
// leaves no empty project directory behind.
std::vector<std::string> TakeMadeProjectDirectories();
// Removes those of the levels (deepest first) that are still empty; anything holding a file stays.
void RemoveEmptyDirectories(const std::vector<std::string>& deepestFirst);
// What OK stores without a project: the kind of the first network, the directories (each as
// StoredDirectory) and the project name (with its file and path).
void StoreNewProjectSettings(const DirAppData& data, int32_t defaultNetworkKind);
