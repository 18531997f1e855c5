// The error thrown by loaders and calculations.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "tests/support/testutil.h"

TEST(ZelErrorTest, CarriesModuleAndLine) {
    ZelError e("text", "/a/b/mod.cpp", 12);
    EXPECT_STREQ(e.what(), "text");
    EXPECT_EQ(e.Module(), "mod.cpp");
    EXPECT_EQ(e.Line(), 12);
}
