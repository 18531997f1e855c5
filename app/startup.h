#pragma once
// Pure pieces of the program's start-up.
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "services/product.h"

// The main frame's first rectangle: the top-left corner of the screen, 0.8 of its size.
Rect InitialFrameRect(int screenWidth, int screenHeight);

// The project path given on the command line: exactly one argument (after the program's own
// options), made absolute against the working directory and normal (NormalProjectPath), so that
// the recent-files list holds one entry for one file; otherwise empty.
std::string StartupProjectPath(const std::vector<std::string>& arguments, const std::string& workingDirectory);
// An absolute path without "." and ".." parts, doubled or trailing slashes. Where a ".." follows a
// link the tidy text would name another file: then the path through the links resolved, or the
// path as given when it names no file.
std::string NormalProjectPath(const std::string& absolutePath);

// The program's directory from its executable path.
std::string DirectoryOfExecutable(const std::string& executablePath);
