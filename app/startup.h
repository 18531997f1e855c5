#pragma once
// Pure pieces of the program's start-up.
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "services/product.h"

// The main frame's first rectangle: the top-left corner of the screen, 0.8 of its size.
Rect InitialFrameRect(int screenWidth, int screenHeight);

// The project path given on the command line: exactly one argument (after the program's own
// options), made absolute against the working directory; otherwise empty.
std::string StartupProjectPath(const std::vector<std::string>& arguments, const std::string& workingDirectory);

// The program's directory from its executable path.
std::string DirectoryOfExecutable(const std::string& executablePath);
