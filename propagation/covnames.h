#pragma once
// The result files of a coverage owner (the station in a relay network, the site in the others)
// and their registration in the project's log of created files.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.h"

// Full paths in the project directory: "n<network>s<id>.lev" and "n<network>s<id>.los". Names are
// written in lower case; a file of another letter case (copied from a case-blind system) is found
// for reading by the readers (ResolveExistingPath).
std::string CoverageFileName(int32_t networkNumber, int32_t id);
std::string LosFileName(int32_t networkNumber, int32_t id);

// Registers a written level or line-of-sight file in the project's log: owner id, centre map
// point, base and subscriber antenna heights (m), radius (m), network name, file name without its
// directory.
using ResultFileRegistrar = std::function<void(int32_t id, Point centre, double baseHeight, double subscriberHeight,
                                               double radius_m, const std::string& networkName,
                                               const std::string& fileName)>;
void SetResultFileRegistrar(ResultFileRegistrar registrar);
void RegisterResultFile(int32_t id, Point centre, double baseHeight, double subscriberHeight, double radius_m,
                        const std::string& networkName, const std::string& fileName);
