// The three equipment databases read from arbitrary file contents: counts, records by index and
// by name, the whole database, the dialogs' listing with its warning, and the patterns of what was
// read. The look-ups are those of one command: inside an EquipmentLookupScope, which reads each
// database once for all of them; the warnings go to a scope of their own, as the program's do.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "equipment/antenna.h"
#include "equipment/eqform.h"
#include "equipment/lookupscope.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "platform/error.h"
#include "services/warnscope.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
void CheckPattern(const Antenna_Data& a) {
    for (int plane : {kVerticalPlane, kHorizontalPlane})
        for (bool co : {true, false}) {
            PatternArray p;
            a.GetPattern(p, plane, co);
            for (float v : p)
                if (!std::isfinite(v)) __builtin_trap();
        }
}

// The file of the antenna database, which the other two databases name too (hard links): one
// write an input gives all three its bytes.
const std::string& DatabaseFile() {
    static const std::string path = [] {
        const FuzzProject& project = FuzzProject::Get();
        std::string antennas = project.EquipmentFile("antenna.sdb");
        WriteFuzzFile(antennas, {});
        for (const char* name : {"trxdata.sdb", "wgdata.sdb"})
            if (::link(antennas.c_str(), project.EquipmentFile(name).c_str()) != 0) std::abort();
        return antennas;
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(DatabaseFile(), std::string_view(reinterpret_cast<const char*>(data), size));
    const CollectedWarnings warnings;
    const EquipmentLookupScope command;

    for (int i : {-1, 0, 1, 2}) CheckPattern(ReadAntennaByIndex(i));
    CheckPattern(FindAntenna("Default"));
    CheckPattern(FindAntenna("SECT900-65-15"));
    AntennaExists("x");
    GetAntennaCount();
    try {
        for (const Antenna_Data& a : ReadAntennaDatabase()) CheckPattern(a);
    } catch (const ZelError&) {}
    // The dialogs' reading: every record that reads, the damaged ones apart, and the one warning.
    const SdbListing<Antenna_Data> antennas = ReadAntennaListing();
    for (const Antenna_Data& a : antennas.records) CheckPattern(a);
    SdbListingReport(kAntennaDatabase, antennas.damaged, antennas.notes);

    for (int i : {-1, 0, 1, 2}) ReadTrxByIndex(i);
    FindTransceiver("GSM900 BTS");
    GetTrxCount();
    try {
        ReadTrxDatabase();
    } catch (const ZelError&) {}
    const SdbListing<TransceiverEntry> transceivers = ReadTransceiverListing();
    SdbListingReport(kTransceiverDatabase, transceivers.damaged, transceivers.notes);

    for (int i : {-1, 0, 1, 2}) ReadWaveguideByIndex(i);
    FindWaveguide("Coax 7/8in 900 MHz");
    GetWaveguideCount();
    try {
        ReadWaveguideDatabase();
    } catch (const ZelError&) {}
    const SdbListing<WaveguideEntry> waveguides = ReadWaveguideListing();
    SdbListingReport(kWaveguideDatabase, waveguides.damaged, waveguides.notes);
    return 0;
}
