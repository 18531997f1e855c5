// The transceiver and waveguide databases: their records, look-ups and the range checks.
#include "equipment/transceiver.h"
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "equipment/waveguide.h"
#include "tests/support/equiputil.h"

namespace {
// A refused write is reported by EXPECT_TRUE but doesn't stop the helper, so it still returns
// whatever is in out. Callers check the size before they read at fixed offsets.
std::string Encode(const TransceiverEntry& e) {
    std::string out;
    EXPECT_TRUE(WriteTrxRecord(e, out));
    return out;
}

std::string Encode(const WaveguideEntry& e) {
    std::string out;
    EXPECT_TRUE(WriteWaveguideRecord(e, out));
    return out;
}
}  // namespace

TEST(TransceiverDatabase, RecordLayoutAndRoundTrip) {
    TransceiverEntry e;
    e.name = "GSM900 BTS";
    e.fmin = 0.88;
    e.fmax = 0.96;
    e.maxPower = 46;
    e.minThreshold = -110.5;
    e.noiseFigure = 4;
    const std::string bytes = Encode(e);
    // Must be fatal: the loads below read raw memory up to byte 72 (offset 64 plus 8).
    ASSERT_EQ(bytes.size(), kTransceiverRecordSize);
    EXPECT_EQ(std::string(bytes.c_str()), "GSM900 BTS");
    // The name takes 10 bytes, so bytes 10 to 31 of its 32-byte slot have to be zero padding. The
    // numbers start right behind it at 32.
    for (size_t i = 10; i < 32; ++i) EXPECT_EQ(bytes[i], '\0');
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(LoadLEDouble(b + 32), 0.88);
    EXPECT_EQ(LoadLEDouble(b + 40), 0.96);
    EXPECT_EQ(LoadLEDouble(b + 48), 46.0);
    EXPECT_EQ(LoadLEDouble(b + 56), -110.5);
    EXPECT_EQ(LoadLEDouble(b + 64), 4.0);
    TransceiverEntry back;
    ASSERT_TRUE(ReadTrxRecord(b, back));
    EXPECT_EQ(back, e);
    // Writing the record again and comparing bytes also covers whatever the entry's operator==
    // might not compare.
    EXPECT_EQ(Encode(back), bytes);

    WaveguideEntry w;
    w.name = "LCF78-50J 7/8in";
    w.reserved = 0.25;  // never edited, but kept as read
    w.loss = 3.9;
    const std::string wb = Encode(w);
    ASSERT_EQ(wb.size(), kWaveguideRecordSize);
    EXPECT_EQ(LoadLEDouble(reinterpret_cast<const uint8_t*>(wb.data()) + 32), 0.25);
    EXPECT_EQ(LoadLEDouble(reinterpret_cast<const uint8_t*>(wb.data()) + 40), 3.9);
    WaveguideEntry wback;
    ASSERT_TRUE(ReadWaveguideRecord(reinterpret_cast<const uint8_t*>(wb.data()), wback));
    EXPECT_EQ(wback, w);
    EXPECT_EQ(Encode(wback), wb);
}

TEST(TransceiverDatabase, NewDatabases) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateTrxDatabase());
    ASSERT_TRUE(CreateWaveguideDatabase());
    const std::string t = dir.Read(kTransceiverDatabase);
    // 92 bytes are a 20-byte header and one 72-byte record.
    ASSERT_EQ(t.size(), 92u);
    // The explicit length 16 keeps the terminating zero in the expected string: 15 letters plus
    // the end byte.
    EXPECT_EQ(t.substr(0, 16), std::string("ZelTransceivers\0", 16));
    EXPECT_EQ(std::string(t.c_str() + 20), "Default");
    EXPECT_EQ(FindTransceiver("Default"), TransceiverEntry());
    const std::string w = dir.Read(kWaveguideDatabase);
    // Here the header takes 18 bytes, a 14-byte signature and a 4-byte record count, followed by
    // one 48-byte record.
    ASSERT_EQ(w.size(), 66u);
    EXPECT_EQ(w.substr(0, 14), std::string("ZelWaveguides\0", 14));
    EXPECT_EQ(LoadLEInt32(reinterpret_cast<const uint8_t*>(w.data()) + 14), 1);
    EXPECT_EQ(std::string(w.c_str() + 18), "Default");
    EXPECT_EQ(FindWaveguide("Default"), WaveguideEntry());
    EXPECT_TRUE(dir.prompts.shown.empty());
}

TEST(TransceiverDatabase, LongNames) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateTrxDatabase());
    ASSERT_TRUE(CreateWaveguideDatabase());
    // 31 bytes is the longest name that fits, because the 32-byte slot also needs an end byte.
    const std::string name31 = "Microwave radio 7-8 GHz STM-1 A";
    ASSERT_EQ(name31.size(), 31u);
    TransceiverEntry e;
    e.name = name31;
    ASSERT_TRUE(RefusalShown(AddTransceiver(e)).changed);
    EXPECT_EQ(FindTransceiver(name31).name, name31);
    e.name = name31 + "B";  // one byte too many: refused, never stored cut
    EXPECT_FALSE(RefusalShown(AddTransceiver(e)).changed);
    const std::string tooLong =
        "Model does not fit in the file: more than 31 bytes (a letter outside the Windows-1251 code page takes 2 or "
        "more)";
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{tooLong});
    // A look-up that fails returns an empty name, which shows that the refused record isn't in the
    // file.
    EXPECT_EQ(FindTransceiver(name31 + "B").name, "");
    // Texts() accumulates, so the transceiver's message has to go before the waveguide's is
    // checked.
    dir.prompts.shown.clear();
    WaveguideEntry w;
    w.name = "Эллиптический волновод EW77-ABCDE";  // 33 letters: Windows-1251 holds 31 of them
    EXPECT_FALSE(RefusalShown(AddWaveguide(w)).changed);
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{tooLong});
    // In UTF-8 this name takes 52 bytes, as its 21 Cyrillic letters need two each. Its acceptance
    // shows that the limit counts the converted bytes.
    w.name = "Эллиптический волновод EW77-ABC";  // 31 letters in 31 bytes
    ASSERT_TRUE(RefusalShown(AddWaveguide(w)).changed);
    EXPECT_EQ(FindWaveguide(w.name).name, w.name);
}

TEST(TransceiverDatabase, Lookups) {
    EquipmentDir dir;
    TransceiverEntry stored;
    // Differs from the built-in 90, so a look-up that ignored the file and returned built-in
    // figures would fail below.
    stored.maxPower = 43;
    TransceiverEntry radio;
    radio.name = "Radio";
    radio.fmin = 7.1;
    dir.Write(kTransceiverDatabase, DatabaseBytes(kTransceiverDatabase, {Encode(stored), Encode(radio)}));
    EXPECT_EQ(FindTransceiver("Default").maxPower, 43);
    EXPECT_EQ(FindTransceiver("Radio"), radio);
    // A name that isn't in the file yields the built-in figures, not those of the stored Default:
    // maxPower is 90 here, not 43. The empty name marks the miss, and filling it in makes the
    // entry comparable with a default one.
    TransceiverEntry absent = FindTransceiver("Other");
    EXPECT_EQ(absent.name, "");
    absent.name = "Default";
    EXPECT_EQ(absent, TransceiverEntry());
    EXPECT_EQ(GetTrxCount(), 2);
    // Indexes count from zero, so 1 is the second record in file order.
    EXPECT_EQ(ReadTrxByIndex(1), radio);
    EXPECT_TRUE(dir.prompts.shown.empty());
    EXPECT_EQ(FindWaveguide("Feeder"), WaveguideEntry());  // no wgdata.sdb
    // The missing file gives -1, which is distinct from the 0 of an empty database. The look-up
    // above and this call together leave a single message.
    EXPECT_EQ(GetWaveguideCount(), -1);
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"File was not found... wgdata.sdb"});
}

TEST(TransceiverDatabase, StationSettingsAgainstTheRecord) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateTrxDatabase());  // Default: 0.001..150 GHz, 90 dBm, -110 dBm
    struct Case {
        const char* what;
        bool (*check)(const TransceiverEntry&, double);
        double value;
        bool fits;
    };
    // Values are in MHz while the record holds GHz, so 150000 MHz is exactly the upper limit of
    // 150. The limits have some slack: 90.0005 dBm passes against 90 but 90.01 doesn't, and 0 MHz
    // passes although the band starts at 1 MHz. Power is checked from above and threshold from
    // below, so -50 dBm and -60 dBm fit.
    const Case cases[] = {
        {"frequency 0 MHz", TrxCoversFrequency, 0, true},
        {"frequency 150000 MHz", TrxCoversFrequency, 150000, true},
        {"frequency 150002 MHz", TrxCoversFrequency, 150002, false},
        {"frequency -2 MHz", TrxCoversFrequency, -2, false},
        {"power 90.0005 dBm", TrxPowerFits, 90.0005, true},
        {"power 90.01 dBm", TrxPowerFits, 90.01, false},
        {"power -50 dBm", TrxPowerFits, -50, true},
        {"threshold -110.0005 dBm", TrxThresholdFits, -110.0005, true},
        {"threshold -110.01 dBm", TrxThresholdFits, -110.01, false},
        {"threshold -60 dBm", TrxThresholdFits, -60, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.check(FindTransceiver("Default"), c.value), c.fits) << c.what;
    // An unknown transceiver is checked against the Default figures.
    EXPECT_TRUE(TrxPowerFits(FindTransceiver("Unknown"), 89));
    EXPECT_FALSE(TrxCoversFrequency(FindTransceiver("Unknown"), 150002));
    EXPECT_TRUE(dir.prompts.shown.empty());
}
