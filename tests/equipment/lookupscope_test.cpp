// The look-ups of one command: each database file read once, each model decoded once, each
// database warning shown once, and the file read again once the command is over.
#include "equipment/lookupscope.h"

#include <gtest/gtest.h>

#include "tests/support/equiputil.h"

TEST(EquipmentLookupScope, OneReadPerModelAndWarning) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    Antenna_Data dish;
    dish.name = "Dish";
    dish.gain = 38.5f;
    ASSERT_TRUE(RefusalShown(AddAntenna(dish)).changed);
    ASSERT_TRUE(CreateTrxDatabase());
    int64_t before = SdbOpenCount();
    {
        EquipmentLookupScope command;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(FindAntenna("Dish").gain, 38.5f);
            EXPECT_EQ(FindAntennaGain("Dish"), 38.5f);
            EXPECT_EQ(FindAntenna("Absent").name, "");  // an absent name is remembered as absent
            EquipmentLookupScope nested;                // joins the command's scope
            EXPECT_EQ(FindTransceiver("Default").name, "Default");
        }
        EXPECT_EQ(SdbOpenCount() - before, 3);
    }
    before = SdbOpenCount();  // the scope has ended: each look-up opens the file
    FindAntenna("Dish");
    FindAntenna("Dish");
    EXPECT_EQ(SdbOpenCount() - before, 2);

    // A missing database: once per command, as often as asked outside one.
    std::remove(dir.File(kTransceiverDatabase).c_str());
    {
        EquipmentLookupScope command;
        for (const char* name : {"A", "B", "A"}) FindTransceiver(name);
    }
    EXPECT_EQ(dir.prompts.Texts(), std::vector<std::string>{"File was not found... trxdata.sdb"});
    FindTransceiver("A");
    FindTransceiver("A");
    EXPECT_EQ(dir.prompts.Texts().size(), 3u);
}

// Every kind of look-up of a command (by name, by number, the count, whether a name exists, the whole
// database) reads the file once between them; outside a command each reads it again.
TEST(EquipmentLookupScope, OneReadOfEachDatabasePerCommand) {
    EquipmentDir dir;
    ASSERT_TRUE(CreateAntennaDatabase());
    Antenna_Data dish;
    dish.name = "Dish";
    dish.gain = 38.5f;
    ASSERT_TRUE(RefusalShown(AddAntenna(dish)).changed);
    const auto lookUpEverything = [] {
        EXPECT_EQ(FindAntenna("Dish").gain, 38.5f);
        EXPECT_EQ(FindAntenna("Absent").name, "");
        EXPECT_EQ(ReadAntennaByIndex(1).name, "Dish");
        EXPECT_EQ(GetAntennaCount(), 2);
        EXPECT_TRUE(AntennaExists("Default"));
        EXPECT_EQ(ReadAntennaDatabase().size(), 2u);
    };
    int64_t before = SdbReadCount();
    {
        EquipmentLookupScope command;
        lookUpEverything();
        lookUpEverything();
    }
    EXPECT_EQ(SdbReadCount() - before, 1);
    before = SdbReadCount();
    lookUpEverything();
    EXPECT_EQ(SdbReadCount() - before, 6);
    EXPECT_TRUE(dir.prompts.shown.empty());
}
