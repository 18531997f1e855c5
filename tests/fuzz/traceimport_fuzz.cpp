// The trace import on arbitrary chosen files: the file lies outside the project directory under a
// name taken from the first byte (a comma, blanks at the ends), its content is the rest. The
// import either adds one trace, read from its copy in the project directory, or adds nothing and
// copies nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/project.h"
#include "areas/traces.h"
#include "model/network.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
constexpr const char* kNames[] = {"Route", "Route, north ", " Route 1", "a..b", "R"};

TNetwork& Network() {
    static TNetwork* network = [] {
        NetworkData n(kCellular);
        n.name = "F";
        n.number = 1;
        gNetworks.push_back(std::make_unique<TNetwork>(n));
        gCurrentNetwork = gNetworks.back().get();
        std::filesystem::create_directories(FuzzProject::Get().ProjectFile("../elsewhere"));
        return gCurrentNetwork;
    }();
    return *network;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    TNetwork& network = Network();
    if (size < 1) return 0;
    const std::string name = kNames[data[0] % std::size(kNames)];
    const std::string chosen = project.ProjectFile("../elsewhere/" + name + ".trs");
    WriteFuzzFile(chosen, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const int before = network.GetTraceCount();
    // A copy in the project directory is replaced: every input is read.
    const bool added = ImportTraceFile(chosen, network, [](const std::string&) { return true; }).added;
    if (network.GetTraceCount() != before + (added ? 1 : 0)) __builtin_trap();
    // Nothing stays for the next input: the trace and its copy go again.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(project.ProjectFile(""), ec))
        if (entry.path().extension() == ".trs") std::filesystem::remove(entry.path(), ec);
    if (added) {
        const std::unique_ptr<TStuff> trace = network.DetachTrace(network.GetTraceCount() - 1);
        if (static_cast<const TTrace&>(*trace).GetData().nodes.empty()) __builtin_trap();
    }
    if (network.GetTraceCount() != before) __builtin_trap();
    return 0;
}
