// The row-by-row grid: cells by column and row, rows from a column on, negative sizes, and the swap
// the coverage merge relies on.
#include "platform/grid.h"

#include <gtest/gtest.h>

TEST(Grid, CellsRowByRow) {
    Grid<int> g(3, 2, 7);
    ASSERT_EQ(g.Size(), 6u);
    g.At(2, 1) = 5;
    g.At(0, 1) = 4;
    EXPECT_EQ(g.Data()[5], 5);  // row 1, column 2
    EXPECT_EQ(g.Row(1)[0], 4);
    EXPECT_EQ(g.Row(1, 2)[0], 5);
    EXPECT_EQ(g.RowSpan(1).size(), 3u);
    EXPECT_EQ(g.Index(2, 1), 5u);
    g.Fill(1);
    EXPECT_EQ(g.Values(), std::vector<int>(6, 1));
}

TEST(Grid, SizesAndSwap) {
    Grid<uint8_t> g;
    g.Assign(-4, 3, 9);  // a negative size is empty, never a huge one
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(g.Columns(), 0);
    Grid<uint8_t> a(2, 2, 1), b(3, 1, 2);
    a.Swap(b);
    EXPECT_EQ(a.Columns(), 3);
    EXPECT_EQ(a.Rows(), 1);
    EXPECT_EQ(b.At(1, 1), 1);
}
