#pragma once
// The registration of written coverage result files in the project's log of created files.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

// Registers a written level or line-of-sight file in the project's log (when a project with its
// log is open): owner id, centre map point, base and subscriber antenna heights (m), radius (m),
// network name, file name without its directory.
void RegisterResultFile(int32_t id, Point centre, double baseHeight, double subscriberHeight, double radius_m,
                        const std::string& networkName, const std::string& fileName);
