// The demo equipment databases that the build writes with mkdemoequip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "equipment/antenna.h"
#include "equipment/eqform.h"
#include "equipment/standards.h"
#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "tests/support/equiputil.h"

namespace {
// A file that cannot be examined gives -1, which equals no expected size, so a missing database
// fails the size check.
long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
}  // namespace

TEST(DemoEquipment, FilesHaveTheLayoutsRecordSizes) {
    ScopedPathSettings keep;
    ScriptedPrompts prompts;
    // Must come before the table below: its initialisers already call the count functions, which
    // look in this directory.
    gEquipmentDir = BuildDir() + "/demo/Equip";
    const struct {
        const SdbFormat& format;
        int count;
        size_t header, record;
    } files[] = {{kAntennaDatabase, GetAntennaCount(), 20, 8760},
                 {kTransceiverDatabase, GetTrxCount(), 20, 72},
                 {kWaveguideDatabase, GetWaveguideCount(), 18, 48}};
    for (const auto& f : files) {
        EXPECT_GT(f.count, 4) << f.format.fileName;
        // The size must match to the byte, so a partial record or trailing bytes fail. Five
        // antennas, for example, need 20 + 5 * 8760 = 43820 bytes.
        EXPECT_EQ(FileSize(GetFilePath(DirKind::Equipment, f.format.fileName)),
                  static_cast<long>(f.header + static_cast<size_t>(f.count) * f.record))
            << f.format.fileName;
    }
    // Every record reads, and the antennas are complete and plausible.
    const std::vector<Antenna_Data> antennas = ReadAntennaDatabase();
    const std::vector<TransceiverEntry> transceivers = ReadTrxDatabase();
    const std::vector<WaveguideEntry> waveguides = ReadWaveguideDatabase();
    for (const Antenna_Data& a : antennas) {
        EXPECT_GE(a.gain, 0.0f) << a.name;
        EXPECT_LE(a.gain, 45.0f) << a.name;
        EXPECT_LT(a.fmin, a.fmax) << a.name;
        // Two planes, each with a co-polar and a cross-polar table, make four tables per antenna.
        // Each is checked as stored and again as the array GetPattern fills from it.
        for (int plane : {kHorizontalPlane, kVerticalPlane}) {
            for (bool copolar : {true, false}) {
                EXPECT_TRUE(IsCompletePatternTable(*a.Table(plane, copolar))) << a.name;
                PatternArray p;
                a.GetPattern(p, plane, copolar);
                for (float v : p) {
                    EXPECT_GE(v, 0.0f) << a.name;
                    EXPECT_LE(v, 1.0f) << a.name;
                }
            }
        }
        PatternArray h;
        a.GetPattern(h, kHorizontalPlane, true);
        // Index 180 is 0 degrees, the index being the angle plus 180. The comparison is exact, and
        // with the upper limit of 1 checked above it means that no direction exceeds the main
        // beam.
        EXPECT_EQ(h[180], 1.0f) << a.name << ": the main beam is the maximum";
    }
    for (const WaveguideEntry& w : waveguides) EXPECT_EQ(w.reserved, 0.0) << w.name;
    // Their dialogs open on every record with nothing to say.
    const SdbListing<Antenna_Data> antennaList = ReadAntennaListing();
    const SdbListing<TransceiverEntry> trxList = ReadTransceiverListing();
    const SdbListing<WaveguideEntry> wgList = ReadWaveguideListing();
    // A listing that dropped a record would come out shorter than the plain read of the same file.
    EXPECT_EQ(antennaList.records.size(), antennas.size());
    EXPECT_EQ(trxList.records.size(), transceivers.size());
    EXPECT_EQ(wgList.records.size(), waveguides.size());
    EXPECT_EQ(SdbListingReport(kAntennaDatabase, antennaList.damaged, antennaList.notes), "");
    EXPECT_EQ(SdbListingReport(kTransceiverDatabase, trxList.damaged, trxList.notes), "");
    EXPECT_EQ(SdbListingReport(kWaveguideDatabase, wgList.damaged, wgList.notes), "");
    // Every band of the radio standards has an antenna and a transceiver.
    ReadRadioStandardsFile(SourceDir() + "/resources/standard.cfg");
    for (const auto& kind : gRadioStandards) {
        for (const RadioStandard& s : kind) {
            // Antenna band edges are floats: allow for their rounding.
            auto covers = [&](double fmin, double fmax) {
                // 0.824, for example, becomes about 0.82400000095 as a float, so a strict
                // comparison would refuse an antenna whose band starts exactly at the standard's
                // edge.
                return fmin <= s.lowerFreq + 1e-5 && s.upperFreq <= fmax + 1e-5;
            };
            // The search starts at the second record, so the first cannot satisfy a band. A
            // default Antenna_Data, for one, spans 0.001 to 150 and would cover nearly everything.
            EXPECT_TRUE(std::any_of(antennas.begin() + 1, antennas.end(), [&](const Antenna_Data& a) {
                return covers(a.fmin, a.fmax);
            })) << s.name;
            EXPECT_TRUE(std::any_of(transceivers.begin() + 1, transceivers.end(), [&](const TransceiverEntry& t) {
                return covers(t.fmin, t.fmax);
            })) << s.name;
        }
    }
    // Checked last, so that it covers the counts, reads and listings above as well as the
    // standards file.
    EXPECT_TRUE(prompts.shown.empty());
}
