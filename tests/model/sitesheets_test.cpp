#include "model/sitesheets.h"

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "tests/model/netfixture.h"
#include "tests/model/sheetfixture.h"

TEST(SitePickers, LinksQualifyBetweenTwoSitesEitherWayOrAny) {
    NetworkProject project;
    TNetwork* net = NetworkProject::Add(kRelay, "R", 1);
    PickerNetwork p(*net);
    ASSERT_NE(p.l1, nullptr);
    ASSERT_NE(p.l2, nullptr);
    ASSERT_NE(p.l3, nullptr);
    EXPECT_EQ(p.l2->GetLabel(), "b2(S2)-a2(S1)");
    struct Case {
        int32_t a, b;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 2}}, {1, 0, {0, 1, 2}}, {0, 3, {0, 1, 2}}, {1, 2, {0, 1}}, {2, 1, {0, 1}},
        {1, 3, {2}},       {3, 1, {2}},       {2, 3, {}},        {7, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QualifyingLinks(*net, c.a, c.b), c.positions) << c.a << "," << c.b;
    // A network without links offers nothing, whatever the sites.
    TNetwork* empty = NetworkProject::Add(kRelay, "E", 2);
    EXPECT_TRUE(QualifyingLinks(*empty, 0, 0).empty());
}
