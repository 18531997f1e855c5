// The layers of the source tree, checked on every include line: a folder includes only folders of
// lower layers, a window folder (ui/) also any core folder and the window folders of lower layers.
// A core file never includes a window file, so the core builds and is tested without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lowest first. Folders of one rank are independent of each other.
struct Layer {
    const char* folder;
    int rank;
};
constexpr Layer kLayers[] = {
    {"platform", 0},    {"services", 1}, {"map", 2},   {"equipment", 2}, {"model", 3},
    {"propagation", 4}, {"links", 5},    {"areas", 5}, {"app", 6},
};

struct Place {
    std::string folder;
    int rank = 0;
    bool ui = false;
};

// The layer of a path relative to the source root ("map/ui/mapview.h"); none outside the layers.
std::optional<Place> PlaceOf(std::string_view path) {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view folder = path.substr(0, slash);
    for (const Layer& layer : kLayers) {
        if (folder != layer.folder) continue;
        const std::string_view rest = path.substr(slash + 1);
        return Place{layer.folder, layer.rank, rest.rfind("ui/", 0) == 0};
    }
    return std::nullopt;
}

// Why the file may not include the header; empty when it may.
std::string EdgeError(std::string_view file, std::string_view header) {
    const std::optional<Place> from = PlaceOf(file);
    const std::optional<Place> to = PlaceOf(header);
    if (!from) return {};
    if (!to) return "includes a header outside the source layers";
    const std::string names = from->folder + (from->ui ? "/ui" : "") + " -> " + to->folder + (to->ui ? "/ui" : "");
    if (!from->ui) {
        if (to->ui) return "core code includes a window header (" + names + ")";
        if (to->folder == from->folder || to->rank < from->rank) return {};
        return "includes a folder that is not on a lower layer (" + names + ")";
    }
    if (!to->ui) return {};
    if (to->folder == from->folder || to->rank < from->rank) return {};
    return "a window folder includes the window folder of a layer that is not lower (" + names + ")";
}

std::vector<std::string> ViolationsInTree(const std::filesystem::path& root) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> out;
    for (const Layer& layer : kLayers) {
        const std::filesystem::path dir = root / layer.folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, kInclude)) continue;
                const std::string error = EdgeError(file, m[1].str());
                if (!error.empty())
                    out.push_back(file + ":" + std::to_string(number) + ": \"" + m[1].str() + "\" " + error);
            }
        }
    }
    return out;
}

TEST(Layers, EdgesFollowTheTable) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"map/raster.cpp", "map/maparea.h", true},         // own folder
        {"map/raster.cpp", "services/paths.h", true},      // lower layer
        {"map/mapobjects.cpp", "model/network.h", false},  // upward
        {"map/coords.cpp", "equipment/antenna.h", false},  // same layer, other folder
        {"model/sites.cpp", "map/ui/mapview.h", false},    // core into a window header
        {"links/budget.cpp", "propagation/path.h", true},  // link analyses on the path profile
        {"propagation/path.cpp", "links/budget.h", false},
        {"map/ui/mappopups.cpp", "model/network.h", true},  // a window folder, any core
        {"map/ui/mappopups.cpp", "app/commands.h", true},
        {"map/ui/mappopups.cpp", "services/ui/zeldialog.h", true},  // a lower window folder
        {"map/ui/mappopups.cpp", "model/ui/obstacledlg.h", false},  // a higher window folder
        {"model/ui/linkdlg.cpp", "map/ui/choosecolor.h", true},
        {"equipment/ui/x.cpp", "map/ui/mapview.h", false},  // same layer, other window folder
        {"app/ui/app.cpp", "propagation/ui/covcmds.h", true},
        {"services/report.cpp", "app/startup.h", false},
        {"services/paths.cpp", "strutil.h", false},      // not a layer path
        {"tests/app/x_test.cpp", "app/ui/app.h", true},  // tests stand above the layers
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeError(c.file, c.header).empty(), c.allowed) << c.file << " includes " << c.header;
}

TEST(Layers, TheSourceTreeKeepsThem) {
    const char* root = std::getenv("ZEL_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "ZEL_SOURCE_DIR is not set";
    const std::vector<std::string> violations = ViolationsInTree(root);
    std::string listed;
    for (const std::string& v : violations) listed += v + "\n";
    EXPECT_TRUE(violations.empty()) << listed;
}

}  // namespace
