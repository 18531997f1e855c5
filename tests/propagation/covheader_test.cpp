// Coverage result files: their names and their 48-byte header.
#include <gtest/gtest.h>

#include <filesystem>

#include "propagation/covheader.h"
#include "tests/support/projtest.h"

// The first argument follows the n and the second the s, as plain decimals without padding: 12 and
// 340 give n12s340.
TEST(CoverageHeader, FileNames) {
    ProjectEnv env;
    EXPECT_EQ(CoverageFileName(1, 5), env.ProjectFile("n1s5.lev"));
    EXPECT_EQ(LosFileName(1, 5), env.ProjectFile("n1s5.los"));
    EXPECT_EQ(CoverageFileName(12, 340), env.ProjectFile("n12s340.lev"));
}

// Checks single bytes as well as the round trip: if encoder and decoder changed layout together,
// the round trip would still pass while files already on disk became unreadable.
TEST(CoverageHeader, BytesRoundTrip) {
    CoverageHeader h;
    h.side = 201;
    h.id = 5;
    h.centre = GeoPoint(135000.0, 200000.0);
    h.baseHeight = 30.0;
    h.subscriberHeight = 1.5;
    h.maxDistance = 20.0;
    auto bytes = EncodeCoverageHeader(h);
    // 201 fits in one byte, so a 0 in byte 1 shows that the side is stored low byte first; the id
    // starts at byte 4.
    EXPECT_EQ(bytes[0], 201);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[4], 5);
    // 135000.0 = 0x41007AC000000000, little-endian.
    EXPECT_EQ(bytes[15], 0x41);
    EXPECT_EQ(bytes[14], 0x00);
    EXPECT_EQ(bytes[13], 0x7A);
    EXPECT_EQ(bytes[12], 0xC0);
    EXPECT_EQ(bytes[8], 0x00);
    CoverageHeader back;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(DecodeCoverageHeader(view, back));
    EXPECT_EQ(back, h);
    // One byte short of the 48-byte header is refused.
    EXPECT_FALSE(DecodeCoverageHeader(view.substr(0, 47), back));
}

TEST(CoverageHeader, ReadResults) {
    ProjectEnv env;
    StartNewProject();
    const std::string path = env.ProjectFile("n1s5.lev");
    CoverageHeader h;
    // Starts non-empty to prove that the reader clears text left from an earlier call.
    std::string problem = "stale";
    EXPECT_EQ(ReadCoverageHeader(path, h, problem), kCoverageFileMissing);
    EXPECT_TRUE(problem.empty());
    WriteCoverageFile(path, 5, {40, 60});
    EXPECT_EQ(ReadCoverageHeader(path, h, problem), kCoverageHeaderRead);
    EXPECT_EQ(h.id, 5);
    EXPECT_EQ(GeoToMapPoint(h.centre, true), (Point{40, 60}));
    EXPECT_TRUE(problem.empty());
    WriteFile(path, std::string(47, '\0'));
    EXPECT_EQ(ReadCoverageHeader(path, h, problem), kCoverageHeaderUnusable);
    EXPECT_EQ(problem, "Read Error " + path);
    WriteCoverageFile(path, 5, {40, 60});
    // A complete header with only its centre changed. The result is unusable as for the short
    // file, but the text stays empty, so callers must test the result and not the text.
    CoverageHeader far = h;
    far.centre = GeoPoint(0, 0);
    auto bytes = EncodeCoverageHeader(far);
    WriteFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(ReadCoverageHeader(path, h, problem), kCoverageHeaderUnusable);
    EXPECT_TRUE(problem.empty());
    // The reader says, and never shows.
    EXPECT_TRUE(env.prompts.shown.empty());
}

// A named pipe, a directory or a device in a coverage file's place is not read and not waited
// on: it is said to be no file.
TEST(CoverageHeader, AFileThatIsNoFileIsNotRead) {
    ProjectEnv env;
    StartNewProject();
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::string path = env.ProjectFile("n1s5.lev");
        // Each kind reuses the same path, and one of them may be a directory, which a plain remove
        // refuses if it has contents.
        std::filesystem::remove_all(path);
        MakeSpecialFile(kind, path);
        CoverageHeader h;
        std::string problem;
        // Starts as the success value, so a call that never assigns it fails the check below.
        int result = kCoverageHeaderRead;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { result = ReadCoverageHeader(path, h, problem); }, path));
        EXPECT_EQ(result, kCoverageHeaderUnusable);
        EXPECT_EQ(problem, path + " is not a file");
    }
    EXPECT_TRUE(env.prompts.shown.empty());
}
