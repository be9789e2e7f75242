/*
 * Creates, writes and reads real files in a temporary folder to check names outside ASCII, paths
 * past 260 characters and names already in use. Each file operation reports through a FileError,
 * whose system code is shown when an expectation fails. The separator test compares path strings
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileio/InputFile.h"
#include "fileio/OutputFile.h"
#include "fileio/PathOps.h"
#include "testkit/TempFiles.h"

namespace {

// u8string() gives char8_t text, which does not convert to std::string, so the bytes are copied
// one by one. path.string() would go through the system's code page on Windows and could lose
// characters.
std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Names are UTF-8 inside the program; past 260 characters the system needs its long form.
TEST(SystemFileWin32Test, JapaneseNamesAndPathsPastTheOldLimitAreCreatedAndRead) {
    TempDir dir;
    std::string folder = Utf8(dir.path());
    // create_directory makes one level at a time, so each folder is created before the next is
    // appended. A level adds at least 21 characters.
    for (int level = 0; folder.size() < 300; ++level) {
        folder += "\\folder with spaces " + std::to_string(level);
        std::filesystem::create_directory(
            std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    }
    const std::string path = folder + "/計測ログ.dat";  // '/' read as a separator as well
    ASSERT_GT(path.size(), 300U);

    FileError error;
    OutputFile out;
    ASSERT_TRUE(out.Create(path, error)) << error.code;
    out.Write("abc", 3);
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(PathExists(path));

    InputFile in;
    ASSERT_TRUE(in.Open(path, error)) << error.code;
    EXPECT_FALSE(in.IsStream());
    EXPECT_EQ(in.LengthAtOpen(), 3U);
    std::uint8_t bytes[8] = {};
    // The buffer holds 8 bytes and the file 3, so the count shows that the read ends with the
    // file.
    EXPECT_EQ(in.Read(bytes, sizeof bytes), 3U);
    EXPECT_EQ(FindFileName(path), "計測ログ.dat");
}

// A file or a folder under the name: the creation fails as taken, and nothing is overwritten.
TEST(SystemFileWin32Test, ANameTakenByAFileOrAFolderIsReportedAsTaken) {
    TempDir dir;
    WriteFile(dir / "a.dat", "kept");
    std::filesystem::create_directory(dir.path() / "b.dat");
    for (const char* name : {"a.dat", "b.dat"}) {
        FileError error;
        OutputFile out;
        EXPECT_FALSE(out.Create(dir / name, error)) << name;
        EXPECT_EQ(error.operation, FileError::Operation::Create);
        EXPECT_TRUE(IsNameTaken(error)) << name << ": " << error.code;
    }
    EXPECT_EQ(ReadFile(dir / "a.dat"), "kept");
}

TEST(SystemFileWin32Test, SeparatorsOfBothKindsAreReadAndTheNativeOneIsWritten) {
    EXPECT_EQ(WithTrailingSeparator("C:\\out"), "C:\\out\\");
    EXPECT_EQ(WithTrailingSeparator("C:/out/"), "C:/out/");
    // The last separator of either kind marks the cut, and the slash that remains is not
    // rewritten.
    EXPECT_EQ(RemoveFileSpec("C:/logs\\a.log"), "C:/logs");
    EXPECT_EQ(FindFileName("C:\\logs/a.log"), "a.log");
    EXPECT_EQ(FindFileName("C:/logs\\a.log"), "a.log");
}

}  // namespace
