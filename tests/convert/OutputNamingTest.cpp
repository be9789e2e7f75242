/*
 * Checks how an output path is derived from a source path: the folder, the base name, and the
 * number added when the name is taken. The name tests run on a real temporary folder, since the
 * search looks at what exists on disk, while the source paths are plain text with no files behind
 * them. The search picks a name without creating it, so each test makes its own obstacles.
 */
#include "convert/OutputNaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fileio/PathOps.h"
#include "testkit/TempFiles.h"

namespace {

// The path with '/' written as the system's separator.
std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', PathSeparator);
    return path;
}

TEST(OutputNamingTest, FolderIsTheSourcesOwnOrTheChosenOne) {
    EXPECT_EQ(OutputFolderFor(Native("/logs/a.log"), false, ""), Native("/logs/"));
    EXPECT_EQ(OutputFolderFor(Native("/a.log"), false, ""), Native("/"));
    EXPECT_EQ(OutputFolderFor("a.log", false, ""), "");
    EXPECT_EQ(OutputFolderFor(Native("/logs/a.log"), true, Native("/out/")), Native("/out/"));
    EXPECT_EQ(WithTrailingSeparator(Native("/out")), WithTrailingSeparator(Native("/out/")));
}

TEST(OutputNamingTest, BaseNameLosesOnlyTheLastExtension) {
    TempDir dir;
    const std::string folder = WithTrailingSeparator(dir.path().string());
    // Only the last dot of the file name counts: log.day1.txt loses .txt alone, and the dot in the
    // folder lo.gs leaves log whole.
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"/logs/a.csv", "a.dat"},
        {"/logs/log", "log.dat"},
        {"/logs/log.day1.txt", "log.day1.dat"},
        {"/lo.gs/log", "log.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeUniqueOutputPath(c.source, folder, "dat"), folder + c.expected) << c.source;
    }
}

TEST(OutputNamingTest, TakenNamesGetTheNextFreeNumber) {
    TempDir dir;
    const std::string folder = WithTrailingSeparator(dir.path().string());
    EXPECT_EQ(MakeUniqueOutputPath("/x/a.csv", folder, "dat"), dir / "a.dat");

    // A folder, a file and even a broken link all make a name taken.
    std::filesystem::create_directory(dir / "a.dat");
    WriteFile(dir / "a_001.dat", "");
    if (PathSeparator == '/') {
        // A check that follows links would report this one as absent, because its target does not
        // exist; a_003 below shows that the link itself counts.
        std::filesystem::create_symlink(dir / "nowhere", dir / "a_002.dat");
    } else {
        WriteFile(dir / "a_002.dat", "");  // Windows makes links for administrators only
    }
    EXPECT_EQ(MakeUniqueOutputPath("/x/a.csv", folder, "dat"), dir / "a_003.dat");

    for (int n = 3; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "a_%03d.dat", n);
        WriteFile(dir / name, "");
    }
    // Three digits are a minimum width, so a_999 is followed by a_1000.
    EXPECT_EQ(MakeUniqueOutputPath("/x/a.csv", folder, "dat"), dir / "a_1000.dat");
    EXPECT_EQ(MakeUniqueOutputPath("/x/a.csv", folder, "csv"), dir / "a.csv");

    // Begun further on, the search reports the number it took.
    unsigned long number = 998;
    // 998 and 999 are both taken, so the search moves number on to 1000.
    EXPECT_EQ(MakeUniqueOutputPathFrom("/x/a.csv", folder, "dat", number), dir / "a_1000.dat");
    EXPECT_EQ(number, 1000u);
}

}  // namespace
