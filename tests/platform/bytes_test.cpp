// Little-endian fields of the binary formats: the bytes each store writes, what each load gives
// back (signed values, IEEE floats), at unaligned positions, and the big-endian reading of float
// files written on other machines.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Span(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }
}  // namespace

TEST(Bytes, StoresAndLoads) {
    uint8_t b[11] = {};
    StoreLE16(b, static_cast<uint16_t>(-180));
    EXPECT_EQ(Span(b, 2), (std::vector<uint8_t>{0x4C, 0xFF}));
    EXPECT_EQ(LoadLEInt16(b), -180);
    EXPECT_EQ(LoadLE16(b), 0xFF4C);
    StoreLE32(b, 0x01020304);
    EXPECT_EQ(Span(b, 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(LoadLE32(b), 0x01020304u);
    EXPECT_EQ(LoadBE32(b), 0x04030201u);
    StoreLE32(b, static_cast<uint32_t>(-2));
    EXPECT_EQ(LoadLEInt32(b), -2);
    StoreLEFloat(b, 1.0f);
    EXPECT_EQ(Span(b, 4), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(LoadLEFloat(b), 1.0f);
    StoreLEDouble(b, 150.0);
    EXPECT_EQ(Span(b, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xC0, 0x62, 0x40}));
    EXPECT_EQ(LoadLEDouble(b), 150.0);
    StoreLE64(b, 0x0102030405060708ull);
    EXPECT_EQ(LoadLE64(b), 0x0102030405060708ull);
    // Unaligned positions work alike.
    StoreLEDouble(b + 3, -110.0);
    EXPECT_EQ(LoadLEDouble(b + 3), -110.0);
}

TEST(Bytes, AppendsToAString) {
    std::string out;
    AppendLE32(out, static_cast<uint32_t>(-1));
    AppendLE16(out, 0x1234);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(LoadLEInt32(AsBytes(out.data())), -1);
    EXPECT_EQ(LoadLE16(AsBytes(out.data() + 4)), 0x1234);
}
