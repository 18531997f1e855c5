#pragma once
// The coverage work unit that the coverage benchmarks share, so that their figures compare: a
// synthetic area of 2200 x 2200 points of about 50 m (rolling terrain with a ridge, 150..650 m,
// four land types in patches) written once into a temporary directory, and a project of one
// network with a site in the middle of the area.
#include <cstddef>
#include <string>

class TSite;

namespace workunit {
constexpr int kPoints = 2200;
constexpr double kRadiusKm = 50;

// The directory with map/, project/ and Equip/: written on first use, removed at exit.
const std::string& Root();
// Opens the area and makes a project of one network of the kind with the site "Centre" (id 1, no
// station yet) in the middle of the area; land types 1 and 2 carry 15 m and 20 m of clutter.
TSite* OpenProject(int kind);
// Closes the project and the area, so that the other benchmarks find the map as they left it.
void CloseProject();

// The allocations the benchmark program has made so far (its operator new counts them).
size_t AllocationCount();

// The demo map area with its layer files, written once into a temporary directory removed at
// exit (the map, layer and view benchmarks).
const std::string& DemoAreaDir();
}  // namespace workunit
