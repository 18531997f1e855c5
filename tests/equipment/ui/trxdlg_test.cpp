// The transceiver and waveguide database dialogs under a real X server: the Default records as
// shown, names and numbers as stored, the validators before every write, the waveguide's
// reserved number, and the buttons by their ids.
#include "equipment/ui/trxdlg.h"

#include <gtest/gtest.h>

#include "equipment/transceiver.h"
#include "equipment/ui/eqcommands.h"
#include "equipment/waveguide.h"
#include "tests/equipment/ui/eqtest.h"
#include "tests/support/equiputil.h"

namespace {
// Opens one database dialog through its command and runs the checks inside it. The answerer hands
// the live dialog to inside and then closes it with Cancel, so whatever the test wants saved must
// be written by the Add or Change button before inside returns. The result is the hook's count of
// calls, which a test can compare with 1 to prove that the dialog did appear.
template <class Dialog>
int RunCommand(void (*command)(wxWindow*), const std::function<void(Dialog&)>& inside) {
    // The answerer has to exist before the command runs, because the command shows its dialog
    // modally and would otherwise wait for a user.
    Answering<Dialog> answer([&](Dialog& d) {
        inside(d);
        return static_cast<int>(wxID_CANCEL);
    });
    command(nullptr);
    return answer.Calls();
}

// Takes ints because a value such as 0x9A does not fit a signed char and would be refused as
// narrowing inside braces.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
}  // namespace

TEST(TransceiverDialog, DefaultRecords) {
    EquipmentDir dir;
    // One Yes for each database: neither file exists yet, so each command asks whether to create
    // it, and the answers must be queued before the first dialog opens.
    dir.prompts.Answer(kIdYes);
    dir.prompts.Answer(kIdYes);
    std::vector<std::string> trx, wg;
    EXPECT_EQ(
        RunCommand<TRxDialog>(OpenTransceiverDatabase,
                              [&](TRxDialog& d) {
                                  // The fields are read while the dialog is up and compared after
                                  // it has closed.
                                  for (int id : {kTrxModel, kTrxFmin, kTrxFmax, kTrxPower, kTrxThreshold, kTrxNoise})
                                      trx.push_back(TextOf(d, id));
                              }),
        1);
    EXPECT_EQ(trx, (std::vector<std::string>{"Default", "1.000", "150000.000", "90.00", "-110.00", "0.00"}));
    EXPECT_EQ(RunCommand<WGDialog>(OpenWaveguideDatabase,
                                   [&](WGDialog& d) {
                                       for (int id : {kWgModel, kWgLoss}) wg.push_back(TextOf(d, id));
                                   }),
              1);
    EXPECT_EQ(wg, (std::vector<std::string>{"Default", "0.00"}));
    EXPECT_EQ(dir.prompts.Texts(), (std::vector<std::string>{"Can't open database\nCreate new one? ",
                                                             "Can't open database\nCreate new one? "}));
}

TEST(TransceiverDialog, NamesAndNumbers) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateTrxDatabase());
    TransceiverEntry odd;
    odd.name = "Odd";
    odd.maxPower = 27.999;
    ASSERT_TRUE(AddTransceiver(odd).changed);
    // 26 letters and 5 digits make 31 characters, which leaves one byte of the 32-byte name field
    // for the closing zero.
    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    RunCommand<TRxDialog>(OpenTransceiverDatabase, [&](TRxDialog& d) {
        Choose(d.List(), "Odd");
        EXPECT_EQ(TextOf(d, kTrxPower), "27.999");  // "%0.2lf" would show 28.00 and store it
        // The longest name goes in whole, one more character cannot be typed.
        TypeInto(d, kTrxModel, name31);
        // WriteText inserts into the text already there, as a key press does, while TypeInto would
        // replace the whole name.
        EditOf(d, kTrxModel)->WriteText("5");
        EXPECT_EQ(TextOf(d, kTrxModel), name31);
        TypeInto(d, kTrxFmin, "800");
        Click(d, kTrxAdd);
        EXPECT_TRUE(dir.prompts.shown.empty());
        EXPECT_EQ(Selected(d.List()), name31);
        EXPECT_EQ(TextOf(d, kTrxFmin), "800.000");
        // The new record is the third, after Default and Odd, so the header and two records are
        // skipped.
        const std::string record =
            dir.Read(kTransceiverDatabase).substr(kTransceiverDatabase.HeaderSize() + 2 * kTransceiverRecordSize);
        EXPECT_EQ(record.substr(0, 32), name31 + std::string(1, '\0'));
        // The field shows 800 but the file holds a thousandth of it: 0.8 is the double
        // 0x3FE999999999999A, stored with its low byte first.
        EXPECT_EQ(record.substr(32, 8), Bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xE9, 0x3F}));  // 0.8 GHz

        // The validators refuse before anything is written, at Add as at Change.
        struct Refused {
            int field;
            const char* text;
            int button;
            const char* message;
        };
        // Each value lies just outside its range or is no number at all, which gets the same range
        // message. The last name has only 30 characters, but its five umlauts and sharp s take at
        // least 2 bytes each, so it needs 35 bytes or more where 31 fit.
        const Refused refused[] = {
            {kTrxPower, "101", kTrxAdd, "Power must be in the range -50 - 100"},
            {kTrxPower, "101", kTrxChange, "Power must be in the range -50 - 100"},
            {kTrxThreshold, "-9", kTrxChange, "Rx threshold must be in the range -150 - -10"},
            {kTrxFmax, "200001", kTrxChange, "Freguency must be in the range 0.001 - 200000"},
            {kTrxNoise, "x", kTrxChange, "Noise figure must be in the range 0 - 10"},
            {kTrxModel, "A,B", kTrxAdd, "Wrong format of Model"},
            {kTrxModel, "Außenanlage-Sendeempfänger-ÄÖÜ", kTrxAdd,
             "Model does not fit in the file: more than 31 bytes (a letter outside the Windows-1251 code page "
             "takes 2 or more)"},
        };
        const std::string before = dir.Read(kTransceiverDatabase);
        for (const Refused& r : refused) {
            dir.prompts.shown.clear();
            // Choosing Odd again refills the fields, so the bad text of the previous case cannot
            // cause the refusal of this one.
            Choose(d.List(), "Odd");
            // A new name keeps Add from stopping at a duplicate. With Change it is a rename, which
            // would normally ask for confirmation; the single message expected below shows that
            // the validators come before that question.
            TypeInto(d, kTrxModel, "Fresh");
            TypeInto(d, r.field, r.text);
            Click(d, r.button);
            EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{r.message});
            EXPECT_EQ(dir.Read(kTransceiverDatabase), before) << r.text;
        }
        // A feeder-like name with a slash is a name.
        dir.prompts.shown.clear();
        TypeInto(d, kTrxModel, "LDF4-50A 1/2");
        TypeInto(d, kTrxNoise, "3");
        Click(d, kTrxAdd);
        EXPECT_TRUE(dir.prompts.shown.empty());
        EXPECT_EQ(Selected(d.List()), "LDF4-50A 1/2");
    });
    EXPECT_EQ(FindTransceiver("LDF4-50A 1/2").noiseFigure, 3.0);
}

TEST(WaveguideDialog, ChangeWritesTheReservedNumberAsZero) {
    EquipmentDir dir;
    const SdbFormat& f = kWaveguideDatabase;
    const auto record = [](const char* name, double reserved, double loss) {
        WaveguideEntry w;
        w.name = name;
        w.reserved = reserved;
        w.loss = loss;
        std::string out;
        EXPECT_TRUE(WriteWaveguideRecord(w, out));
        return out;
    };
    // Old and Other both carry a nonzero reserved number, so the test can tell the record that was
    // rewritten from the one that was left alone.
    const std::string start =
        DatabaseBytes(f, {record("Default", 0, 0), record("Old", 5.0, 2.0), record("Other", 7.0, 3.0)});
    dir.Write(f, start);
    RunCommand<WGDialog>(OpenWaveguideDatabase, [&](WGDialog& d) {
        Choose(d.List(), "Old");
        EXPECT_EQ(TextOf(d, kWgLoss), "2.00");
        // Just above the limit of 99: the refusal must leave the file byte for byte as it was.
        TypeInto(d, kWgLoss, "99.5");
        Click(d, kWgChange);
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Loss must be in the range 0 - 99"});
        EXPECT_EQ(dir.Read(f), start);
        dir.prompts.shown.clear();
        TypeInto(d, kWgLoss, "4.5");
        Click(d, kWgChange);  // 10: Change, not Add
        EXPECT_TRUE(dir.prompts.shown.empty());
        EXPECT_EQ(Names(d.List()), (std::vector<std::string>{"Default", "Old", "Other"}));
    });
    const std::string after = dir.Read(f);
    ASSERT_EQ(after.size(), start.size());
    // Old is the second record, so it starts one record after the header.
    const size_t old = f.HeaderSize() + f.recordSize;
    // The reserved number follows the 32-byte name, and a double of zero is eight zero bytes;
    // before the change these held 5.0.
    EXPECT_EQ(after.substr(old + 32, 8), std::string(8, '\0'));
    EXPECT_EQ(FindWaveguide("Old").loss, 4.5);
    EXPECT_EQ(after.substr(0, old), start.substr(0, old));
    // The records around Old keep their bytes, including the 7.0 reserved in Other.
    EXPECT_EQ(after.substr(old + f.recordSize), start.substr(old + f.recordSize));
}

// A refused Add or Change (the name of another record, a declined rename) leaves the dialog as the
// user left it: the list's selection and every field.
TEST(TransceiverDialog, RefusedEditKeepsWhatWasTyped) {
    const auto trx = [](const char* name, double power) {
        TransceiverEntry e;
        e.name = name;
        e.maxPower = power;
        std::string out;
        EXPECT_TRUE(WriteTrxRecord(e, out));
        return out;
    };
    const auto wg = [](const char* name, double loss) {
        WaveguideEntry e;
        e.name = name;
        e.loss = loss;
        std::string out;
        EXPECT_TRUE(WriteWaveguideRecord(e, out));
        return out;
    };
    struct Case {
        const char* what;
        bool waveguide;
        int button;
        std::vector<int> answers;
        std::vector<std::string> messages;
    };
    const std::vector<std::string> exists = {"Item with the same name already exists"};
    // A rename asks first and looks for a duplicate only after Yes, so a declined one shows just
    // the first of these messages.
    const std::vector<std::string> renamed = {"Are you sure to change item  A?", exists[0]};
    const Case cases[] = {
        {"transceiver Add", false, kTrxAdd, {}, exists},
        {"transceiver Change", false, kTrxChange, {kIdYes}, renamed},
        {"transceiver rename declined", false, kTrxChange, {kIdNo}, {renamed[0]}},
        {"waveguide Add", true, kWgAdd, {}, exists},
        {"waveguide Change", true, kWgChange, {kIdYes}, renamed},
        {"waveguide rename declined", true, kWgChange, {kIdNo}, {renamed[0]}},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        const SdbFormat& f = c.waveguide ? kWaveguideDatabase : kTransceiverDatabase;
        dir.Write(f, c.waveguide ? DatabaseBytes(f, {wg("Default", 0), wg("A", 1), wg("B", 2)})
                                 : DatabaseBytes(f, {trx("Default", 90), trx("A", 10), trx("B", 20)}));
        const std::string start = dir.Read(f);
        const std::vector<int> ids = c.waveguide ? std::vector<int>{kWgModel, kWgLoss}
                                                 : std::vector<int>{kTrxModel, kTrxFmin, kTrxPower, kTrxNoise};
        // The numbers are typed without the decimals the dialog would show: a reload from the
        // record would turn "900" into "900.000" and be noticed.
        const std::vector<std::string> typed =
            c.waveguide ? std::vector<std::string>{"B", "4.5"} : std::vector<std::string>{"B", "900", "33", "4"};
        // Takes the common base of both dialogs, so the same steps serve either command.
        const auto inside = [&](EquipmentDialog& d) {
            Choose(d.List(), "A");
            for (size_t i = 0; i < ids.size(); ++i) TypeInto(d, ids[i], typed[i]);
            // Queued before the click, since the questions are asked while the click is handled.
            for (int a : c.answers) dir.prompts.Answer(a);
            Click(d, c.button);
            EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
            EXPECT_EQ(dir.Read(f), start) << c.what;
            EXPECT_EQ(Selected(d.List()), "A") << c.what;
            std::vector<std::string> fields;
            for (int id : ids) fields.push_back(TextOf(d, id));
            EXPECT_EQ(fields, typed) << c.what;
            EXPECT_TRUE(d.AddButton()->IsEnabled()) << c.what;
            EXPECT_TRUE(d.ChangeButton()->IsEnabled()) << c.what;
        };
        if (c.waveguide)
            RunCommand<WGDialog>(OpenWaveguideDatabase, inside);
        else
            RunCommand<TRxDialog>(OpenTransceiverDatabase, inside);
    }
}
