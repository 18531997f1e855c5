// Shared libraries loaded by their native names.
#include <gtest/gtest.h>

#include "platform/library.h"
#include "tests/support/testutil.h"

TEST(Library, LoadsByNativeNameAndReportsMissingTools) {
    EXPECT_EQ(Library::NativeBaseName("Dravik.dll"), "Dravik");
    // Backslashes count as separators here too, though Linux allows them in file names, and the
    // extension goes in either case.
    EXPECT_EQ(Library::NativeBaseName("C:\\tools\\health.DLL"), "health");
    Library lib;
    EXPECT_FALSE(lib.LoadBeside("/nonexistent", "health.dll"));
    EXPECT_FALSE(lib.LastError().empty());
    EXPECT_EQ(lib.Symbol("RunHealth"), nullptr);
    // The same object can load another library after a failed attempt.
    ASSERT_TRUE(lib.Load("libm.so.6"));
    EXPECT_NE(lib.Symbol("cos"), nullptr);
    EXPECT_EQ(lib.Symbol("NoSuchEntry"), nullptr);
}
