#include "app/startup.h"

#include "services/paths.h"

Rect InitialFrameRect(int screenWidth, int screenHeight) {
    return {0, 0, static_cast<int>(screenWidth * 0.8), static_cast<int>(screenHeight * 0.8)};
}

std::string StartupProjectPath(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    if (arguments.size() != 1 || arguments[0].empty()) return std::string();
    std::string path = NormalizeSeparators(arguments[0]);
    if (path[0] == '/' || workingDirectory.empty()) return path;
    std::string dir = workingDirectory;
    if (dir.back() != '/') dir += '/';
    if (path.rfind("./", 0) == 0) path.erase(0, 2);
    return dir + path;
}

std::string DirectoryOfExecutable(const std::string& executablePath) {
    std::string p = NormalizeSeparators(executablePath);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}
