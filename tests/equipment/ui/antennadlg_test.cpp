// The antenna database command and dialog under a real X server, answered through the modal
// runner: opening and creating the database, the buttons, Add, Change and Delete with their
// checks, the pattern views, the pattern editor and printing.
#include "equipment/ui/antennadlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include <wx/bookctrl.h>

#include "equipment/ui/eqcommands.h"
#include "equipment/ui/pateditdlg.h"
#include "equipment/ui/patternwin.h"
#include "equipment/ui/trxdlg.h"
#include "services/ui/filedialog.h"
#include "services/ui/printer.h"
#include "services/ui/printing.h"
#include "tests/equipment/ui/eqtest.h"
#include "tests/support/equiputil.h"
#include "tests/support/ui/printdialog.h"

namespace {
// Patterns, manufacturer and band keep the defaults of Antenna_Data, so tests that need a
// recognisable pattern set it themselves.
Antenna_Data Named(const std::string& name, float gain) {
    Antenna_Data a;
    a.name = name;
    a.gain = gain;
    return a;
}

// As a non-fatal check, a refused record fails the test yet still returns a string, possibly an
// incomplete one.
std::string Record(const Antenna_Data& a) {
    std::string out;
    EXPECT_TRUE(WriteAntennaRecord(a, out));
    return out;
}

// A database of the given antennas in that order.
void WriteAntennas(const EquipmentDir& dir, const std::vector<Antenna_Data>& antennas) {
    std::vector<std::string> records;
    for (const Antenna_Data& a : antennas) records.push_back(Record(a));
    dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, records));
}

// Records have a fixed size and follow the header without gaps, so a field is found by arithmetic.
// The record index counts from zero, unlike the record numbers in the dialog's messages. Slot(db,
// 2, 64, 16) skips the header and two whole records, then takes 16 bytes from offset 64 of the
// third.
std::string Slot(const std::string& database, int record, size_t offset, size_t size) {
    return database.substr(kAntennaDatabase.HeaderSize() + record * kAntennaRecordSize + offset, size);
}

// Runs the command; inside, the dialog is answered by the test's function, then closed.
int RunCommand(const std::function<void(AntennaDialog&)>& inside, int result = wxID_CANCEL) {
    // Has to exist before the command runs, since the command doesn't return until its dialog has
    // been answered. Its call count is the function's result, so 0 means that the dialog never
    // opened.
    Answering<AntennaDialog> answer([&](AntennaDialog& d) {
        inside(d);
        return result;
    });
    OpenAntennaDatabase(nullptr);
    return answer.Calls();
}
}  // namespace

TEST(AntennaDialog, OpeningTheDatabase) {
    {
        EquipmentDir dir;  // no antenna.sdb, and the answer No
        // Answers are queued ahead of the command, because the question comes up while it runs.
        dir.prompts.Answer(kIdNo);
        EXPECT_EQ(RunCommand([](AntennaDialog&) {}), 0);
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Can't open database\nCreate new one? "});
        // Declining must not leave an empty or partly written file behind.
        EXPECT_TRUE(dir.Names().empty());
    }
    {
        EquipmentDir dir;  // Yes: a new database, shown on its Default antenna
        dir.prompts.Answer(kIdYes);
        std::vector<std::string> fields;
        EXPECT_EQ(RunCommand([&](AntennaDialog& d) {
                      EXPECT_EQ(Names(d.List()), std::vector<std::string>{"Default"});
                      EXPECT_EQ(Selected(d.List()), "Default");
                      for (int id : {kAntennaModel, kAntennaManufacturer, kAntennaGain, kAntennaFmin, kAntennaFmax})
                          fields.push_back(TextOf(d, id));
                  }),
                  1);
        // The band is shown in MHz although the record keeps GHz: the lower limit of 0.001 GHz
        // appears as 1.000.
        EXPECT_EQ(fields, (std::vector<std::string>{"Default", "", "0.00", "1.000", "150000.000"}));
        EXPECT_EQ(dir.Read(kAntennaDatabase).size(), 8780u);
    }
    {
        EquipmentDir dir;  // the views open on the stored Default's patterns, not the built-in ones
        Antenna_Data stored;
        // The tails of 0.1 set this pattern apart from the built-in one, which has 1.0 at -180
        // degrees.
        stored.horizontalCo = {{-180, 0.1f}, {0, 1.0f}, {180, 0.1f}};
        WriteAntennas(dir, {stored});
        EXPECT_EQ(RunCommand([](AntennaDialog& d) {
                      // Co() is indexed by degree plus 180: element 0 is -180 degrees and element
                      // 180 is straight ahead.
                      EXPECT_EQ(d.HorizontalView()->View().Co()[0], 0.1f);
                      EXPECT_EQ(d.HorizontalView()->View().Co()[180], 1.0f);
                  }),
                  1);
    }
    {
        EquipmentDir dir;  // a header that is refused: said once, an empty list, the file kept
        // The 0 passed last makes a header that the command refuses, even though a complete record
        // follows it.
        const std::string refused = DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data())}, 0);
        dir.Write(kAntennaDatabase, refused);
        // The refusal doesn't keep the dialog from opening, so one call is expected here too.
        EXPECT_EQ(RunCommand([](AntennaDialog& d) { EXPECT_TRUE(Names(d.List()).empty()); }), 1);
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Wrong format of  antenna.sdb"});
        EXPECT_EQ(dir.Read(kAntennaDatabase), refused);
    }
    {
        EquipmentDir dir;  // a damaged record: the dialog opens on the others and names it
        std::string bad = Record(Named("Bad", 1));
        // Filling the whole slot leaves no zero to end the name. As no name can be read, the list
        // falls back to the record's number, counted from 1.
        std::memset(&bad[0], 'x', kAntennaNameSlot);
        dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data()), bad}));
        EXPECT_EQ(RunCommand([](AntennaDialog& d) {
                      EXPECT_EQ(Names(d.List()), (std::vector<std::string>{"Default", "record 2 (damaged)"}));
                      EXPECT_EQ(Selected(d.List()), "Default");
                  }),
                  1);
        EXPECT_EQ(dir.prompts.Texts(),
                  std::vector<std::string>{"Damaged records in antenna.sdb (Delete removes them):\n"
                                           "record 2: Model has no end byte"});
    }
}

TEST(AntennaDialog, ButtonsFollowTheTyping) {
    EquipmentDir dir;
    // File order differs from list order on purpose, and the gains differ so that the fields
    // reveal which of A-Omni and a-omni was loaded.
    WriteAntennas(dir, {Antenna_Data(), Named("b-Yagi", 9), Named("A-Omni", 2), Named("a-omni", 3)});
    RunCommand([](AntennaDialog& d) {
        // Sorted without regard to case; names that differ in case are two antennas.
        EXPECT_EQ(Names(d.List()), (std::vector<std::string>{"A-Omni", "a-omni", "b-Yagi", "Default"}));
        // Filling the fields from the selected record doesn't count as an edit.
        EXPECT_FALSE(Enabled(d, kAntennaAdd));
        EXPECT_FALSE(Enabled(d, kAntennaChange));
        TypeInto(d, kAntennaGain, "5");
        // Changing a number is enough for Change, but Add also needs a model other than the
        // selected one. That the name isn't used by some other antenna is checked only on the
        // click: RefusedEditKeepsWhatWasTyped finds Add enabled with the name of an existing
        // antenna.
        EXPECT_FALSE(Enabled(d, kAntennaAdd));
        EXPECT_TRUE(Enabled(d, kAntennaChange));
        TypeInto(d, kAntennaModel, "New");
        EXPECT_TRUE(Enabled(d, kAntennaAdd));
        EXPECT_TRUE(Enabled(d, kAntennaChange));
        Choose(d.List(), "a-omni");
        EXPECT_EQ(Selected(d.List()), "a-omni");
        // 3.00 belongs to a-omni. Choosing an item reloads the fields, drops the typed 5 and New,
        // and turns both buttons off again.
        EXPECT_EQ(TextOf(d, kAntennaGain), "3.00");
        EXPECT_FALSE(Enabled(d, kAntennaAdd));
        EXPECT_FALSE(Enabled(d, kAntennaChange));
    });
}

TEST(AntennaDialog, AddAndChange) {
    EquipmentDir dir;
    // The hyphen ends the last hex escape. A digit directly after \xE5 would be read as part of
    // the escape.
    const std::string cpName = "\xCF\xEE\xEB\xE5-12345678";  // "Поле-12345678" written in CP1251
    // The name bytes are put into a finished record by hand, so the record doesn't depend on how
    // the writer converts names. The 13 bytes leave room for the end byte in the 16-byte slot.
    std::string old = Record(Named("x", 7));
    std::memset(&old[0], 0, kAntennaNameSlot);
    std::memcpy(&old[0], cpName.data(), cpName.size());
    WriteAntennas(dir, {Antenna_Data()});
    dir.Write(kAntennaDatabase, DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data()), old}));
    const std::string start = dir.Read(kAntennaDatabase);
    RunCommand([&](AntennaDialog& d) {
        // The validators run before anything is written.
        struct Refused {
            int field;
            const char* text;
            const char* message;
        };
        // The two German texts have 15 letters each, so a limit counted in letters would let them
        // pass. In bytes they are 9 + 6 * 2 = 21 and 11 + 4 * 2 = 19.
        const Refused refused[] = {
            {kAntennaGain, "1000", "Gain must be in the range 0 - 999"},
            {kAntennaFmax, "200000", "min frequency must be in the range 0.01 - 150000"},
            {kAntennaModel, "A,B", "Wrong format of Model"},
            // Letters outside Windows-1251 take two bytes: 15 of them do not fit the 15 bytes.
            {kAntennaModel, "Antenne-äöü-äöü",
             "Model does not fit in the file: more than 15 bytes (a letter outside the Windows-1251 code page "
             "takes 2 or more)"},
            {kAntennaManufacturer, "Hersteller-äöüß",
             "Manufacturer does not fit in the file: more than 15 bytes (a letter outside the Windows-1251 code "
             "page takes 2 or more)"},
        };
        for (const Refused& r : refused) {
            dir.prompts.shown.clear();
            // Choosing Default again restores all the fields, so the bad value of the previous
            // round is gone and each round has one reason to be refused.
            Choose(d.List(), "Default");
            // A new model is typed first because Add stays disabled without it. In the model cases
            // the next line replaces it.
            TypeInto(d, kAntennaModel, "Fresh");
            TypeInto(d, r.field, r.text);
            Click(d, kAntennaAdd);
            EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{r.message});
            // Fatal, as the caption is read from element 0.
            ASSERT_EQ(dir.prompts.shown.size(), 1u);
            EXPECT_EQ(dir.prompts.shown[0].caption, "ZEL Validator");
            // Comparing the whole file shows that a refused Add writes neither a record nor a
            // changed header.
            EXPECT_EQ(dir.Read(kAntennaDatabase), start) << r.text;
        }

        // A new antenna with its band typed in MHz.
        dir.prompts.shown.clear();
        Choose(d.List(), "Default");
        TypeInto(d, kAntennaModel, "Fresh");
        TypeInto(d, kAntennaFmin, "800");
        TypeInto(d, kAntennaGain, "17.125");
        Click(d, kAntennaAdd);
        EXPECT_TRUE(dir.prompts.shown.empty());
        EXPECT_EQ(Selected(d.List()), "Fresh");
        // 800.000 rather than the typed 800 shows that the fields were refilled after the Add.
        EXPECT_EQ(TextOf(d, kAntennaFmin), "800.000");
        EXPECT_EQ(TextOf(d, kAntennaGain), "17.125");  // "%0.2f" would round what is stored
        // The new record is appended, at index 2 behind Default and the old one. The band is
        // stored as text in GHz, so 800 MHz becomes 0.800000, and c_str() cuts the 16-byte slot at
        // its end byte.
        EXPECT_EQ(std::string(Slot(dir.Read(kAntennaDatabase), 2, 64, 16).c_str()), "0.800000");
        EXPECT_FALSE(Enabled(d, kAntennaAdd));

        // A Change of only the gain of an old Cyrillic record: no question, its name kept.
        Choose(d.List(), "Поле-12345678");
        TypeInto(d, kAntennaGain, "21.5");
        Click(d, kAntennaChange);
        // Change asks for confirmation when the model differs from the selected one, as the rename
        // cases in RefusedEditKeepsWhatWasTyped show. Reading the old name and converting it back
        // mustn't look like a rename.
        EXPECT_TRUE(dir.prompts.shown.empty());
        const std::string after = dir.Read(kAntennaDatabase);
        // The name slot is compared byte for byte, including its padding.
        EXPECT_EQ(Slot(after, 1, 0, 16), Slot(start, 1, 0, 16));
        EXPECT_EQ(std::string(Slot(after, 1, 48, 16).c_str()), "21.500000");
        EXPECT_EQ(Selected(d.List()), "Поле-12345678");

        // Without a selection Change and Delete do nothing.
        d.List()->SetSelection(wxNOT_FOUND);
        TypeInto(d, kAntennaModel, "Other");
        Click(d, kAntennaChange);
        Click(d, kAntennaDelete);
        EXPECT_TRUE(dir.prompts.shown.empty());
        EXPECT_EQ(dir.Read(kAntennaDatabase), after);
    });
}

// A refused Add or Change (the name of another antenna, a declined rename) leaves the dialog as
// the user left it: the list's selection, every field, the edited patterns and both views.
TEST(AntennaDialog, RefusedEditKeepsWhatWasTyped) {
    // The answers are used in order for the questions that come up, and messages lists the
    // questions and refusals together as they appear.
    struct Case {
        const char* what;
        int button;
        std::vector<int> answers;
        std::vector<std::string> messages;
    };
    // Add refuses the taken name at once. Change asks about the rename first and finds the clash
    // only after Yes, hence two messages. With No it stops at the question, so the clash is never
    // reported.
    const Case cases[] = {
        {"Add of a name that exists", kAntennaAdd, {}, {"Item with the same name already exists"}},
        {"Change to a name that exists",
         kAntennaChange,
         {kIdYes},
         {"Are you sure to change item  A?", "Item with the same name already exists"}},
        {"rename declined", kAntennaChange, {kIdNo}, {"Are you sure to change item  A?"}},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        WriteAntennas(dir, {Antenna_Data(), Named("A", 1), Named("B", 2)});
        const std::string start = dir.Read(kAntennaDatabase);
        RunCommand([&](AntennaDialog& d) {
            // Must come before the typing, since choosing an item reloads the fields.
            Choose(d.List(), "A");
            TypeInto(d, kAntennaModel, "B");
            TypeInto(d, kAntennaManufacturer, "Maker");
            TypeInto(d, kAntennaGain, "7.5");
            TypeInto(d, kAntennaFmax, "2000");
            // Answers the pattern editor that opens on top of the antenna dialog, and stays in
            // force until the end of this function.
            Answering<TEditDlg> edit([](TEditDlg& e) {
                e.EditWindow(kHorizontalTab)->LeftPressed({152, 102});  // 0.5 at -30 and +30 degrees
                return static_cast<int>(wxID_OK);
            });
            Click(d, kAntennaEdit);
            const Antenna_Data edited = d.Working();
            // Makes sure that the edit arrived in the view. Otherwise the comparisons after the
            // click would hold without proving that anything was kept. Element 150 is -30 degrees,
            // and its mirror image is 210.
            ASSERT_EQ(d.HorizontalView()->View().Co()[150], 0.5f);
            for (int a : c.answers) dir.prompts.Answer(a);
            Click(d, c.button);
            EXPECT_EQ(dir.prompts.Texts(), c.messages) << c.what;
            // Compared with == inside EXPECT_TRUE so that a failure doesn't print two binary
            // files.
            EXPECT_TRUE(dir.Read(kAntennaDatabase) == start) << c.what;
            EXPECT_EQ(Selected(d.List()), "A") << c.what;
            std::vector<std::string> fields;
            for (int id : {kAntennaModel, kAntennaManufacturer, kAntennaGain, kAntennaFmin, kAntennaFmax})
                fields.push_back(TextOf(d, id));
            // 7.5 and 2000 must stand exactly as typed. A reload, even of the same numbers, would
            // show them as 7.50 and 2000.000. The lower limit was not touched and keeps its
            // formatted form.
            EXPECT_EQ(fields, (std::vector<std::string>{"B", "Maker", "7.5", "1.000", "2000"})) << c.what;
            EXPECT_EQ(d.Working().horizontalCo, edited.horizontalCo) << c.what;
            EXPECT_EQ(d.HorizontalView()->View().Co()[150], 0.5f) << c.what;
            EXPECT_EQ(d.HorizontalView()->View().Co()[210], 0.5f) << c.what;
            // The edit still counts as pending, so the user can correct the name and press either
            // button again.
            EXPECT_TRUE(Enabled(d, kAntennaAdd)) << c.what;
            EXPECT_TRUE(Enabled(d, kAntennaChange)) << c.what;
        });
    }
}

TEST(AntennaDialog, DeleteShowsTheNextAntenna) {
    EquipmentDir dir;
    Antenna_Data c = Named("C", 3);
    // C needs a pattern unlike the default one that B has, or the views could go on showing B
    // unnoticed.
    c.horizontalCo = {{-180, 0.1f}, {0, 1.0f}, {180, 0.1f}};
    WriteAntennas(dir, {Antenna_Data(), Named("B", 2), c});
    dir.prompts.Answer(kIdYes);
    RunCommand([&](AntennaDialog& d) {
        Choose(d.List(), "B");
        EXPECT_EQ(d.HorizontalView()->View().Co()[0], 1.0f);
        Click(d, kAntennaDelete);
        EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Are you sure to remove item  B?"});
        EXPECT_EQ(Names(d.List()), (std::vector<std::string>{"C", "Default"}));
        // In the sorted list B stood before C, so C moves up into the place of the deleted item
        // and is selected. Fields and views have to follow that selection.
        EXPECT_EQ(Selected(d.List()), "C");
        EXPECT_EQ(TextOf(d, kAntennaModel), "C");
        EXPECT_EQ(d.HorizontalView()->View().Co()[0], 0.1f);  // the views show C's patterns
        EXPECT_EQ(d.HorizontalView()->View().Co()[180], 1.0f);
        // The cross-polar curves come and go with the box.
        EXPECT_FALSE(d.VerticalView()->View().ShowsCrossPolar());
        Check(d, kAntennaCrossPolar, true);
        EXPECT_TRUE(d.HorizontalView()->View().ShowsCrossPolar());
        EXPECT_TRUE(d.VerticalView()->View().ShowsCrossPolar());
    });
    // Counted after the dialog has closed: the Delete itself wrote the file, and cancelling the
    // dialog doesn't bring B back.
    EXPECT_EQ(GetAntennaCount(), 2);
}

TEST(AntennaDialog, EditingThePatterns) {
    EquipmentDir dir;
    Antenna_Data odd = Named("Odd", 1);
    // An incomplete table with no points at -180 and 180, so completing it becomes visible.
    odd.horizontalCo = {{-90, 0.5f}, {90, 0.5f}};
    WriteAntennas(dir, {Antenna_Data(), odd});
    TempDir files;
    const std::string dgm = files.File("cross.dgm");
    WriteFile(dgm, "LINEAR\n-180 0.1\n0 0.3\n180 0.1\n");
    RunCommand([&](AntennaDialog& d) {
        Choose(d.List(), "Odd");
        // The editor opened and closed with OK at once writes back complete tables.
        Answering<TEditDlg> ok([](TEditDlg&) { return static_cast<int>(wxID_OK); });
        Click(d, kAntennaEdit);
        EXPECT_EQ(ok.Calls(), 1);
        // The editor adds the two missing ends. Each gets 0.5, the value of the points on both
        // sides of it, while the existing points stay as they are.
        EXPECT_EQ(d.Working().horizontalCo, (PatternTable{{-180, 0.5f}, {-90, 0.5f}, {90, 0.5f}, {180, 0.5f}}));
        // No field was typed into: the altered table alone enables Change.
        EXPECT_TRUE(Enabled(d, kAntennaChange));
        EXPECT_EQ(GetAntennaCount(), 2);
        EXPECT_EQ(FindAntenna("Odd").horizontalCo, odd.horizontalCo);  // the file waits for Change
    });
    // A second run starts again from the file. As nothing was stored, Odd has its incomplete table
    // once more.
    RunCommand([&](AntennaDialog& d) {
        Choose(d.List(), "Odd");
        const Antenna_Data before = d.Working();
        // Edits then Cancel: the record is as it was.
        {
            // Kept in a scope of its own so that it's gone before the next answer for the same
            // dialog class is set up.
            Answering<TEditDlg> cancel([](TEditDlg& e) {
                e.EditWindow(kHorizontalTab)->LeftPressed({152, 102});
                return static_cast<int>(wxID_CANCEL);
            });
            Click(d, kAntennaEdit);
        }
        // This also shows that Cancel doesn't complete the table, which OK would do even without
        // an edit.
        EXPECT_EQ(d.Working(), before);
        // A file loaded on the vertical tab with its cross box checked replaces only that table.
        Answering<TEditDlg> load(
            [&](TEditDlg& e) {
                // Where a file is loaded depends on the dialog's state: the open tab selects the
                // plane and the cross box selects the table within it. Both must be set before
                // LoadFromFile.
                dynamic_cast<wxBookCtrlBase*>(e.FindWindow(kPatternTabs))->SetSelection(kVerticalTab);
                Check(e, kPatternCrossV, true);
                e.LoadFromFile();
                return static_cast<int>(wxID_OK);
            },
            [&](wxObject& o) {
                // This second function receives whatever is shown that isn't a TEditDlg, here the
                // file dialog opened by LoadFromFile.
                auto* files = dynamic_cast<ZelFileDialog*>(&o);
                EXPECT_NE(files, nullptr);
                // EXPECT_NE doesn't stop the function, so an object of another type is cancelled
                // here before the pointer is used.
                if (!files) return static_cast<int>(wxID_CANCEL);
                EXPECT_EQ(files->GetMessage(), "Vantrel");
                EXPECT_EQ(files->GetDirectory().utf8_string(), dir.dir.Path());
                EXPECT_EQ(files->GetWildcard(), "Pattern files (*.dgm)|*.dgm;*.DGM|All Files (*.*)|*");
                files->Choose(wxString::FromUTF8(dgm.c_str()));
                return static_cast<int>(wxID_OK);
            });
        Click(d, kAntennaEdit);
        // One call for the editor and one for the file dialog.
        EXPECT_EQ(load.Calls(), 2);
        EXPECT_EQ(d.Working().verticalCross, (PatternTable{{-180, 0.1f}, {0, 0.3f}, {180, 0.1f}}));
        // The horizontal co-polar table isn't compared, because OK completes that table for Odd,
        // as the first run shows.
        EXPECT_EQ(d.Working().verticalCo, before.verticalCo);
        EXPECT_EQ(d.Working().horizontalCross, before.horizontalCross);
    });
}

TEST(AntennaDialog, EditorMouseAndBadFiles) {
    EquipmentDir dir;
    Antenna_Data a;
    TempDir files;
    WriteFile(files.File("bad.dgm"), "LINEAR\n0 1.5\n");
    // Holds one value per degree, indexed by degree plus 180. The dialog edits this object
    // directly, which is why the presses below can be checked in it without closing the dialog. It
    // is declared before the dialog and so outlives it.
    EditedPatterns patterns = ExpandAntennaForEditing(a);
    TEditDlg e(nullptr, patterns);
    TEditWnd* edit = e.EditWindow(kHorizontalTab);
    // Moving only reports the position and draws nothing. The point stands for -30 degrees at 0.5,
    // and 20 * log10(0.5) = -6.02 is shown as -6.
    edit->PointerMoved({152, 102});
    EXPECT_EQ(TextOf(e, kPatternDegree), "  -30");
    EXPECT_EQ(TextOf(e, kPatternValue), "0.5");
    EXPECT_EQ(TextOf(e, kPatternDecibel), "-6");
    edit->LeftPressed({152, 102});
    EXPECT_EQ(patterns.horizontalCo[150], 0.5f);
    EXPECT_EQ(patterns.horizontalCo[210], 0.5f);  // symmetry is on at first
    EXPECT_EQ(e.Preview(kHorizontalTab)->View().Co()[150], 0.5f);
    Check(e, kPatternSymmetryH, false);
    // Ten pixels to the left and twenty up from the last press: ten degrees less and 0.1 more, so
    // element 140 (-40 degrees) becomes 0.6.
    edit->LeftPressed({142, 82});
    EXPECT_EQ(patterns.horizontalCo[140], 0.6f);
    // With symmetry off the mirrored element, 360 - 140 = 220, gets no point.
    EXPECT_EQ(patterns.horizontalCo[220], kNoPatternPoint);
    edit->RightPressed({152, 102});
    // The right button removes the point of that degree, leaving the marker for no point rather
    // than the value 0.
    EXPECT_EQ(patterns.horizontalCo[150], kNoPatternPoint);
    // A file that breaks the format changes nothing and says which line.
    const EditedPatterns before = patterns;
    Answering<ZelFileDialog> pick([&](ZelFileDialog& f) {
        f.Choose(wxString::FromUTF8(files.File("bad.dgm").c_str()));
        return static_cast<int>(wxID_OK);
    });
    e.LoadFromFile();
    // The offending line is quoted as it stands in the file, with its line break.
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"Wrong format of  line\n0 1.5\n"});
    EXPECT_EQ(patterns.horizontalCo, before.horizontalCo);
}

// Changes reach a database through Add and Change only: OK closes each of the three dialogs whatever
// its fields hold, an empty database's empty fields or a number out of its range, and writes nothing.
TEST(EquipmentDialogs, OkClosesWhateverTheFieldsHold) {
    const auto trx = [] {
        std::string out;
        EXPECT_TRUE(WriteTrxRecord(TransceiverEntry(), out));
        return out;
    };
    const auto wg = [] {
        std::string out;
        EXPECT_TRUE(WriteWaveguideRecord(WaveguideEntry(), out));
        return out;
    };
    struct Case {
        const char* what;
        // All three commands share one signature, so a single loop can drive them.
        void (*command)(wxWindow*);
        const SdbFormat& format;
        std::string database;
        int field;         // 0: left as filled
        const char* text;  // typed into the field
    };
    // For each database there is an empty one, made with a count of 0, whose fields stay as the
    // dialog filled them, and at least one with a value that Add would have to refuse.
    const Case cases[] = {
        {"antenna, empty database", OpenAntennaDatabase, kAntennaDatabase,
         DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data())}, 0), 0, ""},
        {"antenna, gain out of range", OpenAntennaDatabase, kAntennaDatabase,
         DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data())}), kAntennaGain, "1000"},
        {"antenna, no number", OpenAntennaDatabase, kAntennaDatabase,
         DatabaseBytes(kAntennaDatabase, {Record(Antenna_Data())}), kAntennaFmin, ""},
        {"transceiver, empty database", OpenTransceiverDatabase, kTransceiverDatabase,
         DatabaseBytes(kTransceiverDatabase, {trx()}, 0), 0, ""},
        {"transceiver, frequency out of range", OpenTransceiverDatabase, kTransceiverDatabase,
         DatabaseBytes(kTransceiverDatabase, {trx()}), kTrxFmax, "200001"},
        {"waveguide, empty database", OpenWaveguideDatabase, kWaveguideDatabase,
         DatabaseBytes(kWaveguideDatabase, {wg()}, 0), 0, ""},
        {"waveguide, loss out of range", OpenWaveguideDatabase, kWaveguideDatabase,
         DatabaseBytes(kWaveguideDatabase, {wg()}), kWgLoss, "99.5"},
    };
    for (const Case& c : cases) {
        EquipmentDir dir;
        dir.Write(c.format, c.database);
        // Starts at 0, which isn't wxID_OK, so a dialog that was never answered fails the check
        // below.
        int result = 0;
        Answering<EquipmentDialog> answer([&](EquipmentDialog& d) {
            dir.prompts.shown.clear();  // what the opening said is not the test's
            if (c.field) TypeInto(d, c.field, c.text);
            Click(d, wxID_OK);
            // The click itself has to set the return code. The answer passes it on instead of
            // choosing one, so a validator that blocked OK would show up here.
            result = d.GetReturnCode();
            return result;
        });
        c.command(nullptr);
        EXPECT_EQ(answer.Calls(), 1) << c.what;
        EXPECT_EQ(result, wxID_OK) << c.what;
        // front() is evaluated only if the check fails, and then there is at least one text.
        EXPECT_TRUE(dir.prompts.shown.empty()) << c.what << ": " << dir.prompts.Texts().front();
        EXPECT_TRUE(dir.Read(c.format) == c.database) << c.what;
    }
}

// A database with damaged records opens on every record that reads; one warning names the
// damaged ones (file, record number, what is wrong) and the values out of their fields' ranges;
// Delete removes a damaged record and nothing else.
TEST(EquipmentDialogs, DamagedRecordsAreNamedOnceAndDeletable) {
    struct Db {
        const char* what;
        void (*command)(wxWindow*);
        const SdbFormat& format;
        int modelId;
        int deleteId;
        std::function<std::string(const char* name, double value)> record;  // value: a number field
        // Takes the number both as text and as a double, because the antenna record stores text
        // and the other two store 8-byte doubles. Each setter ignores the form it doesn't need.
        std::function<void(std::string& record, const char* text, double value)> number;
        const char* warning;
        std::vector<std::string> namesAtOpen;
        const char* cutLabel;  // the cut record in the list after two Deletes
        const char* cutName;   // and in the question
    };
    const auto antenna = [](const char* name, double gain) {
        Antenna_Data a;
        a.name = name;
        a.gain = static_cast<float>(gain);
        return Record(a);
    };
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
    // Builds a setter bound to one offset. It clears the 16 bytes first, since writing nan over
    // 1.000000 would otherwise leave nan00000 in the slot.
    const auto textAt = [](size_t at) {
        return [at](std::string& r, const char* text, double) {
            std::memset(&r[at], 0, 16);
            std::memcpy(&r[at], text, std::strlen(text));
        };
    };
    const auto doubleAt = [](size_t at) {
        return [at](std::string& r, const char*, double v) { StoreLEDouble(reinterpret_cast<uint8_t*>(&r[at]), v); };
    };
    using Strings = std::vector<std::string>;
    // Record numbers follow the file order: Default, Alpha, Beta, the unnamed one, Hot, Cut. The
    // waveguide row differs because half of its 48-byte record is 24 bytes, too short for the
    // 32-byte name slot, so the cut record has no name. Half of a transceiver record is 36 bytes
    // and still holds the whole name. After two Deletes, the nameless record 6 has become record
    // 4.
    const Db dbs[] = {
        {"antenna", OpenAntennaDatabase, kAntennaDatabase, kAntennaModel, kAntennaDelete, antenna, textAt(48),
         "Damaged records in antenna.sdb (Delete removes them):\n"
         "record 2 (Alpha): Gain is not a number\n"
         "record 4: Model has no end byte\n"
         "record 6 (Cut): the file ends inside the record\n"
         "Values out of range in antenna.sdb:\n"
         "record 5 (Hot): Gain must be in the range 0 - 999",
         Strings{"Alpha (damaged)", "Beta", "Cut (damaged)", "Default", "Hot", "record 4 (damaged)"}, "Cut (damaged)",
         "Cut"},
        {"transceiver", OpenTransceiverDatabase, kTransceiverDatabase, kTrxModel, kTrxDelete, trx, doubleAt(48),
         "Damaged records in trxdata.sdb (Delete removes them):\n"
         "record 2 (Alpha): Max. power is not a number\n"
         "record 4: Model has no end byte\n"
         "record 6 (Cut): the file ends inside the record\n"
         "Values out of range in trxdata.sdb:\n"
         "record 5 (Hot): Power must be in the range -50 - 100",
         Strings{"Alpha (damaged)", "Beta", "Cut (damaged)", "Default", "Hot", "record 4 (damaged)"}, "Cut (damaged)",
         "Cut"},
        {"waveguide", OpenWaveguideDatabase, kWaveguideDatabase, kWgModel, kWgDelete, wg, doubleAt(40),
         "Damaged records in wgdata.sdb (Delete removes them):\n"
         "record 2 (Alpha): Loss is not a number\n"
         "record 4: Model has no end byte\n"
         "record 6: the file ends inside the record\n"
         "Values out of range in wgdata.sdb:\n"
         "record 5 (Hot): Loss must be in the range 0 - 99",
         Strings{"Alpha (damaged)", "Beta", "Default", "Hot", "record 4 (damaged)", "record 6 (damaged)"},
         "record 4 (damaged)", "record 4"},
    };
    for (const Db& db : dbs) {
        const SdbFormat& f = db.format;
        EquipmentDir dir;
        std::string alpha = db.record("Alpha", 1);
        // NaN counts as damage because it isn't a number at all. Hot, whose number can be read but
        // is too large, is only listed as out of range.
        db.number(alpha, "nan", std::numeric_limits<double>::quiet_NaN());
        std::string unnamed = db.record("x", 2);
        // The whole slot is overwritten, end byte included, so the name can't be read.
        std::memset(&unnamed[0], 'N', f.nameSlot);
        std::string hot = db.record("Hot", 1);
        // 1000 exceeds the gain limit of 999, and 150 exceeds both the power limit of 100 and the
        // loss limit of 99.
        db.number(hot, "1000.000000", 150);
        // This one has to be the last record: records are located by their fixed size, so a short
        // one in the middle would shift everything after it.
        const std::string cut = db.record("Cut", 3).substr(0, f.recordSize / 2);
        const std::string start =
            DatabaseBytes(f, {db.record("Default", 0), alpha, db.record("Beta", 2), unnamed, hot, cut});
        dir.Write(f, start);
        Answering<EquipmentDialog> answer([&](EquipmentDialog& d) {
            // One text for all the findings, not one for each record.
            EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{db.warning}) << db.what;
            EXPECT_EQ(Names(d.List()), db.namesAtOpen) << db.what;
            EXPECT_EQ(Selected(d.List()), "Default") << db.what;
            // A damaged record shows the name it was read with; it can be deleted, not changed.
            dir.prompts.shown.clear();
            Choose(d.List(), "Alpha (damaged)");
            EXPECT_EQ(TextOf(d, db.modelId), "Alpha") << db.what;
            // Views and damage text exist only in the antenna dialog. For the other two the cast
            // gives null and the block is skipped.
            if (auto* a = dynamic_cast<AntennaDialog*>(&d)) {
                // Shown as damaged: what is wrong, and no pattern as if it were the record's.
                EXPECT_EQ(a->DamageText(), "record 2 (Alpha): Gain is not a number");
                EXPECT_FALSE(a->HorizontalView()->View().HasData());
                EXPECT_FALSE(a->VerticalView()->View().HasData());
                dir.prompts.shown.clear();
                Click(d, kAntennaPrint);
                EXPECT_EQ(dir.prompts.Texts(), Strings{"A damaged record can only be deleted"});
                // An intact record must bring the patterns back and clear the damage text, so that
                // the damaged state doesn't stick to the dialog.
                Choose(d.List(), "Beta");
                EXPECT_EQ(a->DamageText(), "");
                EXPECT_TRUE(a->HorizontalView()->View().HasData());
                // Back to the damaged record, because the Change below is meant for it. The
                // messages are cleared so that the refusal of Print isn't counted there.
                Choose(d.List(), "Alpha (damaged)");
                dir.prompts.shown.clear();
            }
            Click(d, d.ChangeButton()->GetId());
            EXPECT_EQ(dir.prompts.Texts(), Strings{"A damaged record can only be deleted"}) << db.what;
            EXPECT_TRUE(dir.Read(f) == start) << db.what;
            dir.prompts.shown.clear();
            // One Yes for each of the three Deletes that follow.
            for (int i = 0; i < 3; ++i) dir.prompts.Answer(kIdYes);
            Click(d, db.deleteId);
            Choose(d.List(), "record 3 (damaged)");  // the unnamed one, one place up now
            // The numbers move after each Delete: once Alpha is gone, the unnamed record 4 is
            // record 3, and the question uses that new number.
            Click(d, db.deleteId);
            Choose(d.List(), db.cutLabel);
            Click(d, db.deleteId);
            // The questions give the name as it was read, without the list's (damaged) mark.
            EXPECT_EQ(dir.prompts.Texts(),
                      (Strings{"Are you sure to remove item  Alpha?", "Are you sure to remove item  record 3?",
                               std::string("Are you sure to remove item  ") + db.cutName + "?"}))
                << db.what;
            EXPECT_EQ(Names(d.List()), (Strings{"Beta", "Default", "Hot"})) << db.what;
            return static_cast<int>(wxID_CANCEL);
        });
        db.command(nullptr);
        EXPECT_EQ(answer.Calls(), 1) << db.what;
        // The expected file is built from scratch with three intact records, so this covers the
        // new count in the header as well as the bytes. Hot stays with its value out of range:
        // Delete neither corrects nor drops it.
        EXPECT_TRUE(dir.Read(f) == DatabaseBytes(f, {db.record("Default", 0), db.record("Beta", 2), hot})) << db.what;
    }
}

TEST(AntennaDialog, PrintsOnePage) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    // The Print button goes through the print dialog.
    RunCommand([](AntennaDialog& d) {
        int asked = 0;
        // The second function is the one that matters here. It receives the print dialog's data,
        // counts it and cancels, so the button is tested without printing.
        Answering<AntennaDialog> none([](AntennaDialog&) { return static_cast<int>(wxID_CANCEL); },
                                      [&](wxObject& o) {
                                          asked += dynamic_cast<wxPrintDialogData*>(&o) != nullptr;
                                          return static_cast<int>(wxID_CANCEL);
                                      });
        Click(d, kAntennaPrint);
        EXPECT_EQ(asked, 1);
    });
    // And the page prints for real to a PDF file.
    TempDir out;
    const std::string pdf = out.File("antenna.pdf");
    // Redirects the shared printer settings to the file, so it must come before the printing.
    PrintToPdf(PrinterData(), pdf);
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    AntDiagramPrintout printout{Antenna_Data()};
    bool printed = false;
    // The outer result tells whether the dialog was found and pressed, while printed holds the
    // outcome of the printing itself.
    EXPECT_TRUE(PressPrintInTheDialog([&] { printed = PrintWithDialog(nullptr, printout); }));
    EXPECT_TRUE(printed);
    const std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // A PDF keeps the number of its pages under /Count in the page tree.
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    // The settings are shared by the whole process. Without this reset, later tests would still
    // print to the PDF file.
    PrinterData() = wxPrintData();
}
