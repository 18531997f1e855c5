#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "services/paths.h"

Rect InitialFrameRect(int screenWidth, int screenHeight) {
    return {0, 0, static_cast<int>(screenWidth * 0.8), static_cast<int>(screenHeight * 0.8)};
}

std::string StartupProjectPath(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    if (arguments.size() != 1 || arguments[0].empty()) return std::string();
    std::string path = NormalizeSeparators(arguments[0]);
    if (path[0] == '/' || workingDirectory.empty()) return NormalProjectPath(path);
    std::string dir = workingDirectory;
    if (dir.back() != '/') dir += '/';
    return NormalProjectPath(dir + path);
}

std::string NormalProjectPath(const std::string& absolutePath) {
    namespace fs = std::filesystem;
    if (absolutePath.empty() || absolutePath[0] != '/') return absolutePath;
    const fs::path given(absolutePath);
    fs::path normal = given.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    if (normal == given) return absolutePath;
    std::error_code ec;
    const bool givenExists = fs::exists(given, ec);
    const bool normalExists = fs::exists(normal, ec);
    // "x/.." names the parent of where x leads: through a link that is not the parent of x's own
    // directory, and the tidy path would name another file. It is used only where it names the
    // same file as the path given, or where neither names one.
    if (givenExists && normalExists && fs::equivalent(given, normal, ec) && !ec) return normal.string();
    if (!givenExists && !normalExists) return normal.string();
    if (givenExists) {
        const fs::path real = fs::weakly_canonical(given, ec);
        if (!ec && !real.empty()) return real.string();
    }
    return absolutePath;
}

std::string DirectoryOfExecutable(const std::string& executablePath) {
    std::string p = NormalizeSeparators(executablePath);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}
