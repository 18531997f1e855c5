#include "services/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
struct CatalogGuard {
    ~CatalogGuard() { ClearCatalog(); }
};
}  // namespace

TEST(Texts, RussianCatalogueTranslatesAndFallsBack) {
    CatalogGuard guard;
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    EXPECT_GT(CatalogSize(), 0u);
    EXPECT_STREQ(tr("Warning"), "Предупреждение");
    EXPECT_STREQ(tr("no such text in any catalogue"), "no such text in any catalogue");
    // One English word, two translations by where it stands: a radio path and a directory path.
    EXPECT_STREQ(tr("Path"), "Трасса");
    EXPECT_STREQ(trc("directory", "Path"), "Путь");
    EXPECT_STREQ(trc("no such context", "Path"), "Path");
    ClearCatalog();
    EXPECT_STREQ(tr("Warning"), "Warning");
    EXPECT_STREQ(trc("directory", "Path"), "Path");
}

TEST(Texts, DamagedCataloguesAreRefused) {
    CatalogGuard guard;
    std::vector<unsigned char> good(zel_catalog_ru, zel_catalog_ru + zel_catalog_ru_size);
    // Truncated at every length up to the tables, then somewhere in the strings.
    for (size_t n : {size_t{0}, size_t{4}, size_t{27}, size_t{40}, good.size() / 2}) {
        EXPECT_FALSE(LoadCatalog(good.data(), n)) << n;
        EXPECT_STREQ(tr("Warning"), "Warning");
    }
    std::vector<unsigned char> garbage(good.size(), 0xAB);
    EXPECT_FALSE(LoadCatalog(garbage.data(), garbage.size()));
    // A count that claims more entries than the file can hold.
    std::vector<unsigned char> huge = good;
    uint32_t count = 0x7FFFFFFF;
    std::memcpy(huge.data() + 8, &count, 4);
    EXPECT_FALSE(LoadCatalog(huge.data(), huge.size()));
    EXPECT_TRUE(LoadCatalog(good.data(), good.size()));
}
