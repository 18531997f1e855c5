// The log of created files read from arbitrary contents. Reading leaves nothing to write; what
// was read (records and the lines kept as they stood) is written again and must read back to
// the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "areas/regions.h"
#include "areas/traces.h"
#include "model/network.h"
#include "model/zellog.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    if (gNetworks.empty()) {
        // Names with blanks, one the start of another: the reader matches the longest.
        for (const char* name : {"IS-95", "GSM", "IS 95", "IS 95 north"}) {
            NetworkData d(kCDMA);
            d.name = name;
            gNetworks.push_back(std::make_unique<TNetwork>(d));
            for (int owner = 0; owner < 10; ++owner) gNetworks.back()->AddCoverage(owner, 0);
            RegionData r;
            r.name = "Down town";
            gNetworks.back()->AddRegion(std::make_unique<TRectRegion>(0, r));
            TraceData t;
            t.name = "Route 1";
            gNetworks.back()->AddTrace(std::make_unique<TTrace>(t));
        }
    }
    const std::string path = project.ProjectFile("f.log");
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string first;
    {
        TZELLog log(path);
        log.Load();
        if (log.Unsaved()) __builtin_trap();  // reading owes the file nothing
        first = log.Text();
        log.SetFileName(project.ProjectFile("g.log"));
    }
    TZELLog back(project.ProjectFile("g.log"));
    back.Load();
    if (back.Text() != first) __builtin_trap();
    return 0;
}
