// What the certificate tool is given: the records of a site and of the databases, with their two
// easily mixed orders of pattern counts and tables, the cut names, and the databases as read.
#include "model/health.h"

#include <gtest/gtest.h>

#include <cstring>

#include "equipment/standards.h"
#include "model/sites.h"
#include "tests/support/equiputil.h"
#include "tests/support/toolnotice.h"

namespace {
// Reads a value at a byte offset, so the checks below fix the layout of a record and not just its
// field names. The copy through memcpy is needed because an offset may not be aligned for T, as
// with packed fields, and a cast pointer would then be undefined behaviour.
template <class T>
T At(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

// Spreads the angles evenly from -180 to 180: a count of 2 gives -180 and 180, a count of 6 steps
// by 72. The max keeps a count of 1 from dividing by zero. The value 0.5 must stay non-zero, since
// the length check further down stops at the first zero value.
PatternTable Points(int count) {
    PatternTable t;
    for (int i = 0; i < count; ++i) t.push_back({static_cast<int16_t>(-180 + 360 * i / std::max(1, count - 1)), 0.5f});
    return t;
}

// The four patterns of antenna A have different lengths (2, 5, 6 and 3), so two swapped counts or
// tables cannot pass unnoticed. The second antenna is left as constructed.
HealthDatabases SampleDatabases() {
    HealthDatabases d;
    Antenna_Data a;
    a.name = "A";
    a.gain = 17.5f;
    a.horizontalCo = Points(2);
    a.horizontalCross = Points(5);
    a.verticalCo = Points(6);
    a.verticalCross = Points(3);
    d.antennas = {a, Antenna_Data()};
    TransceiverEntry t;
    t.name = "T";
    t.fmin = 0.8;
    t.fmax = 0.9;
    t.maxPower = 43;
    TransceiverEntry longName;
    // 31 characters, longer than the 24 that the records keep.
    longName.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    d.transceivers = {t, longName};
    WaveguideEntry w;
    w.name = "W";
    w.loss = 4.5;
    d.waveguides = {w};
    return d;
}

// The losses 1.25 and 0.5 and their sum 1.75 are exact in binary, so the test can compare them as
// floats without a tolerance.
StationData Station(const char* name, const char* antenna) {
    StationData s;
    s.name = name;
    s.antenna.model = antenna;
    s.antenna.height = 31.5;
    s.antenna.azimuth = 120;
    s.antenna.downtilt = 4;
    s.transceiver.model = "T";
    s.transceiver.power = 40;
    s.txFeeder.model = "W";
    s.txFeeder.length = 25;
    s.txFeeder.hardwareLoss = 1.25;
    s.txFeeder.otherLoss = 0.5;
    return s;
}
}  // namespace

TEST(HealthCall, RecordsOfASiteAndTheDatabases) {
    TSite site(SiteData(), kRelay);
    site.AddStation(Station("First", "A"));
    site.AddStation(Station("Тринадцатьбукв", "Nope"));  // 14 letters: 28 bytes
    // Set after the station was added, so the call has to read the station's present data. The
    // full name matches the second sample transceiver, although only its first 24 characters go
    // into the record.
    site.GetStation(1)->GetData().transceiver.model = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    const HealthCall call = BuildHealthCall(site, SampleDatabases());

    ASSERT_EQ(call.Stations().size(), 2u);
    const HealthStation* s = &call.Stations()[0];
    EXPECT_EQ(At<int32_t>(s, 0), 1);
    EXPECT_STREQ(s->transceiver, "T");
    EXPECT_STREQ(s->antenna, "A");
    EXPECT_STREQ(s->waveguide, "W");
    EXPECT_STREQ(s->name, "First");
    // The offsets leave room for a 4-byte number and exactly four pointers with no padding between
    // them. The gain is therefore at 4 + 16 = 20 with 4-byte pointers and at 4 + 32 = 36 with
    // 8-byte ones. A padded structure would move every later field.
    const size_t p = sizeof(void*);
    EXPECT_EQ(At<float>(s, 4 + 4 * p), 17.5f);    // gain
    EXPECT_EQ(At<float>(s, 8 + 4 * p), 40.0f);    // power
    EXPECT_EQ(At<int32_t>(s, 12 + 4 * p), 24);    // 44 on 64 bits
    EXPECT_EQ(At<float>(s, 16 + 4 * p), 25.0f);   // feeder length
    EXPECT_EQ(At<float>(s, 20 + 4 * p), 1.75f);   // hardware loss + other loss
    EXPECT_EQ(At<float>(s, 24 + 4 * p), 40.0f);   // power again
    EXPECT_EQ(At<int32_t>(s, 28 + 4 * p), 0);     // 60
    EXPECT_EQ(At<int32_t>(s, 32 + 4 * p), 0);     // 64
    EXPECT_EQ(At<float>(s, 36 + 4 * p), 31.5f);   // height
    EXPECT_EQ(At<float>(s, 40 + 4 * p), 120.0f);  // azimuth
    EXPECT_EQ(At<float>(s, 44 + 4 * p), 4.0f);    // downtilt
    // The database holds 0.8 and 0.9 GHz; the station record carries them times 1000.
    EXPECT_EQ(At<float>(s, 48 + 4 * p), 800.0f);  // Fmin, MHz
    EXPECT_EQ(At<float>(s, 52 + 4 * p), 900.0f);  // Fmax, MHz

    const HealthStation& second = call.Stations()[1];
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.gain, 0.0f);  // no antenna of that name: the Default's gain
    EXPECT_STREQ(second.antenna, "Nope");
    EXPECT_STREQ(second.transceiver, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(second.fminMHz, 1.0f);            // looked up by the whole name: the long record's band
    EXPECT_STREQ(second.name, "Тринадцатьбу");  // 24 bytes: twelve letters, valid UTF-8
    // The source name has 28 bytes, so the terminator at index 24 has to be written by the cut
    // itself and cannot come from the copied text.
    EXPECT_EQ(second.name[25 - 1], '\0');

    ASSERT_EQ(call.Antennas().size(), 2u);
    const HealthAntenna* a = &call.Antennas()[0];
    EXPECT_STREQ(a->name, "A");
    // The counts follow the name pointer as vertical co, horizontal co, vertical cross, horizontal
    // cross. The table pointers after them run horizontal co, horizontal cross, vertical co,
    // vertical cross. Matching a count to a table by position would therefore pair the wrong ones.
    EXPECT_EQ(At<int32_t>(a, p + 0), 6);   // vertical co
    EXPECT_EQ(At<int32_t>(a, p + 4), 2);   // horizontal co
    EXPECT_EQ(At<int32_t>(a, p + 8), 3);   // vertical cross
    EXPECT_EQ(At<int32_t>(a, p + 12), 5);  // horizontal cross
    // Counts the points up to the first zero value, then checks that the rest of the fixed-size
    // table has zero angles. A table without its zero tail would fail here even if its count were
    // right.
    const auto length = [](const HealthPatternPoint* t) {
        int n = 0;
        while (n < ZEL_HEALTH_TABLE && t[n].value != 0.0f) ++n;
        for (int k = n; k < ZEL_HEALTH_TABLE; ++k) EXPECT_EQ(t[k].angle, 0);
        return n;
    };
    EXPECT_EQ(length(At<const HealthPatternPoint*>(a, p + 16)), 2);      // horizontal co
    EXPECT_EQ(length(At<const HealthPatternPoint*>(a, 2 * p + 16)), 5);  // horizontal cross
    EXPECT_EQ(length(At<const HealthPatternPoint*>(a, 3 * p + 16)), 6);  // vertical co
    EXPECT_EQ(length(At<const HealthPatternPoint*>(a, 4 * p + 16)), 3);  // vertical cross
    EXPECT_EQ(a->horizontalCo[1].angle, 180);
    // The antenna left as constructed goes out under the name Default and with a pattern of its
    // own.
    EXPECT_STREQ(call.Antennas()[1].name, "Default");
    EXPECT_EQ(call.Antennas()[1].verticalCoCount, 6);

    ASSERT_EQ(call.Transceivers().size(), 2u);
    EXPECT_EQ(call.Transceivers()[0].maxPower, 43.0f);
    EXPECT_EQ(call.Transceivers()[0].fminGHz, 0.8f);  // GHz here
    EXPECT_STREQ(call.Transceivers()[1].name, "ABCDEFGHIJKLMNOPQRSTUVWX");
    ASSERT_EQ(call.Waveguides().size(), 1u);
    EXPECT_STREQ(call.Waveguides()[0].name, "W");
    EXPECT_EQ(call.Waveguides()[0].loss, 4.5f);

    // The call itself: empty arrays go as null with a count of 0.
    static int32_t counts[4];
    // Static storage lets the lambda below write here without capturing anything; a lambda with
    // captures would not convert to a plain function pointer.
    static const void* arrays[4];
    const RunHealthEntry entry = [](const HealthStation* st, int32_t ns, const HealthAntenna* an, int32_t na,
                                    const HealthTransceiver* tr, int32_t nt, const HealthWaveguide* wg, int32_t nw) {
        arrays[0] = st, arrays[1] = an, arrays[2] = tr, arrays[3] = wg;
        counts[0] = ns, counts[1] = na, counts[2] = nt, counts[3] = nw;
        return int32_t{7};
    };
    // The 7 has no meaning of its own; it shows that the entry's result is passed back unchanged.
    EXPECT_EQ(call.Call(entry), 7);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(arrays[0], call.Stations().data());
    TSite empty(SiteData(), kRelay);
    // The first call left non-null pointers and non-zero counts in all four places, so the nulls
    // and zeros checked next can only come from this call.
    EXPECT_EQ(BuildHealthCall(empty, HealthDatabases()).Call(entry), 7);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(counts[i], 0);
        EXPECT_EQ(arrays[i], nullptr);
    }
}

TEST(HealthCall, DatabasesAsRead) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    ASSERT_TRUE(CreateTrxDatabase());
    ASSERT_TRUE(CreateWaveguideDatabase());
    // A second waveguide makes a partial read visible: with its last byte cut off, that file still
    // yields 1 of 2 records, while the antenna file with its single record yields none.
    WaveguideEntry w;
    w.name = "W";
    ASSERT_TRUE(AddWaveguide(w).changed);
    struct Case {
        const char* what;
        const SdbFormat* file;
        std::string content;  // "-" removes the file
        std::vector<std::string> messages;
        std::vector<std::string> captions;
        size_t antennas, transceivers, waveguides;
    };
    // Read while the files are whole, because the cases below cut one byte off these contents.
    const std::string antennas = dir.Read(kAntennaDatabase);
    const std::string waveguides = dir.Read(kWaveguideDatabase);
    const Case cases[] = {
        {"all there", nullptr, "", {}, {}, 1, 1, 2},
        {"no transceivers", &kTransceiverDatabase, "-", {"File was not found... trxdata.sdb"}, {"Error"}, 1, 0, 2},
        {"no antennas", &kAntennaDatabase, "-", {"File was not found... antenna.sdb"}, {"Error"}, 0, 1, 2},
        {"refused header",
         &kAntennaDatabase,
         DatabaseBytes(kAntennaDatabase, {}, 0),
         {"Wrong format of  antenna.sdb"},
         {"Warning"},
         0,
         1,
         2},
        {"antennas cut short",
         &kAntennaDatabase,
         antennas.substr(0, antennas.size() - 1),
         {"Read Error antenna.sdb"},
         {"Warning"},
         0,
         1,
         2},
        {"waveguides cut short",
         &kWaveguideDatabase,
         waveguides.substr(0, waveguides.size() - 1),
         {"Read Error wgdata.sdb"},
         {"Error"},
         1,
         1,
         1},
    };
    // Each case spoils at most one file and expects the other databases to be read in full, so one
    // failure must not stop the reading.
    for (const Case& c : cases) {
        const std::string before = c.file ? dir.Read(*c.file) : std::string();
        if (c.file) {
            if (c.content == "-")
                std::remove(dir.File(*c.file).c_str());
            else
                dir.Write(*c.file, c.content);
        }
        // Drops the notices of the case before, so that the texts and captions compared below
        // belong to this read alone.
        dir.prompts.shown.clear();
        const HealthDatabases d = ReadHealthDatabases(ShowHealthNotice);
        EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
        std::vector<std::string> captions;
        for (const auto& shown : dir.prompts.shown) captions.push_back(shown.caption);
        EXPECT_EQ(captions, c.captions) << c.what;
        EXPECT_EQ(d.antennas.size(), c.antennas) << c.what;
        EXPECT_EQ(d.transceivers.size(), c.transceivers) << c.what;
        EXPECT_EQ(d.waveguides.size(), c.waveguides) << c.what;
        // Puts the whole file back, because the next case counts on all three being intact.
        if (c.file) dir.Write(*c.file, before);
    }
}
