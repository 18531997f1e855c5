#pragma once
// A program directory of its own for the benchmarks of the project windows and readers: a map
// area of 400 x 400 points of 10" whose north-west corner is E 50-0-0 N 50-0-0 (land types Open,
// Water, Forest, Town), equipment databases with the default records, and a project directory;
// made once, removed at exit.
#include <string>

namespace smallproject {
const std::string& Root();
std::string ProjectDir();
std::string MapDir();
std::string EquipmentDir();
// A map area of 400 x 400 points of 10" at E 50 N 50 (land types Open, Water, Forest, Town) with
// empty label files, written into mapDir.
void WriteArea(const std::string& mapDir);
// The program's start-up defaults: preferences, display options and object records at 96 dpi.
void SetProgramDefaults();
// The program's defaults and the paths of the directory, and an empty project on its area
// (no networks), named "bench". Message boxes are answered with their first button, silently.
void StartEmptyProject();
}  // namespace smallproject
