#pragma once
// Paths by kind: every file of the program is found by joining the directory of its kind with
// its name. Stored directory settings may come from older files with "\" separators and drive
// letters; a "\" is read as "/", and a setting is absolute when it starts with "/" or a drive
// prefix ("D:"), otherwise it lies under the program directory.
#include <chrono>
#include <string>
#include <string_view>

enum class DirKind : unsigned {
    Project = 0,    // the open project: project file, log, result files, layer caches
    Projects = 1,   // where new projects are created
    Map = 2,        // the map area: description and block files, overview cache, underlay
    MapVector = 3,  // vector layer files
    MapText = 4,    // text-label files
    MapHeader = 5,  // the map directory line of the project header
    Equipment = 6,  // equipment databases
    Program = 7,    // the program's own files
};

// A stored number as a kind: 0..6 as they are, anything else the program directory.
DirKind DirKindFromNumber(long long number);

extern std::string gProgramDir;    // the program's directory
extern std::string gMapDir;        // the project's map directory setting
extern std::string gEquipmentDir;  // "Equip"
extern std::string gProjectsDir;   // "Projects"
extern std::string gProjectDir;    // "Projects/Noname"
extern std::string gProjectName;   // "noname"
extern std::string gProjectFile;   // "noname.pro"
extern std::string gProjectPath;   // full path of the project file, "" before one is named

void ResetPathSettings();  // the initial values above (gProgramDir is kept)

std::string NormalizeSeparators(std::string_view path);  // every "\" becomes "/"
bool IsAbsoluteSetting(std::string_view setting);
// Removes one trailing separator, but never turns "/" into "".
void StripTrailingBackslash(std::string& path);

std::string GetDirectory(DirKind kind);
std::string GetFilePath(DirKind kind, std::string_view name);
void SetProjectName(std::string_view name);
void SetProjectPath(std::string_view path);
std::string GetProjectFilePath(std::string_view extension);
std::string GetProjectName();
std::string GetProjectPath();

// A name that the user gave to something that becomes a file name (project, region, trace):
// not empty, no separators, no "..", no control characters.
bool IsSafeFileName(std::string_view name);

// For reading: the path itself when it exists, else a file of the same name that differs only
// in letter case in the same directory (maps and databases copied from case-blind systems),
// else the path unchanged.
std::string ResolveExistingPath(const std::string& path);
bool FileExists(const std::string& path);

// Today's date as "d.m.yyyy" without leading zeros.
std::string DateText(int day, int month, int year);
std::string CurrentDateText();
std::string CurrentDateText(std::chrono::system_clock::time_point now);
