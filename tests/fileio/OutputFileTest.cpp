#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "fileio/OutputFile.h"
#include "testkit/TempFiles.h"

namespace {

// Lowers this process's file size limit while it is in scope, so that a write past it fails
// with EFBIG (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

void WriteLines(OutputFile& file, int count) {
    for (int i = 0; i < count; ++i) {
        char* line = file.Reserve(16);
        std::memcpy(line, "0123456789abcd\r\n", 16);
        file.Commit(16);
    }
}

TEST(OutputFileTest, TheFirstFailedWriteIsKeptAndNothingIsWrittenAfterIt) {
    TempDir dir;
    const std::string path = dir / "out.dat";
    constexpr rlim_t Limit = 1000;
    OutputFile file;
    FileError error;
    ASSERT_TRUE(file.Create(path, error));
    {
        const FileSizeLimit limit(Limit);
        WriteLines(file, static_cast<int>(FileIoBufferSize / 16) + 10);  // one flush, which fails
    }
    ASSERT_TRUE(file.Failed());
    // The system would take these bytes now; the file must not.
    WriteLines(file, static_cast<int>(FileIoBufferSize / 16) * 2);
    file.Write("tail", 4);
    EXPECT_FALSE(file.Close());
    ASSERT_TRUE(file.Error());
    EXPECT_EQ(file.Error()->operation, FileError::Operation::Write);
    EXPECT_EQ(file.Error()->code, EFBIG);
    EXPECT_EQ(file.Error()->path, path);
    EXPECT_EQ(std::filesystem::file_size(path), Limit) << "what reached the disk stays, alone";

    // The next file starts clean.
    ASSERT_TRUE(file.Create(dir / "next.dat", error));
    WriteLines(file, 2);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(ReadFile(dir / "next.dat"), "0123456789abcd\r\n0123456789abcd\r\n");
}

}  // namespace

namespace {

TEST(OutputFileTest, EveryByteArrivesInOrderWhateverTheSizesOfTheWritesAndRooms) {
    // Sizes around the buffer's first and full sizes, as the buffer grows between them; room
    // held across many lines (ReserveRoom) as well as one line at a time.
    const std::size_t sizes[] = {1,
                                 FirstFileIoBufferSize - 1,
                                 FirstFileIoBufferSize + 1,
                                 100,
                                 3 * FirstFileIoBufferSize,
                                 FileIoBufferSize,
                                 FileIoBufferSize + 7,
                                 5};
    TempDir dir;
    OutputFile file;
    FileError error;
    ASSERT_TRUE(file.Create(dir / "out.dat", error));
    std::string expected;
    char next = 'a';
    for (const std::size_t size : sizes) {
        const std::string block(size, next);
        next = next == 'z' ? 'a' : static_cast<char>(next + 1);
        file.Write(block.data(), block.size());
        expected += block;
        if (size <= FileIoBufferSize) {
            std::span<char> room = file.ReserveRoom(size);
            ASSERT_GE(room.size(), size);
            std::memset(room.data(), next, size);
            file.Commit(size);
            expected.append(size, next);
        }
    }
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(ReadFile(dir / "out.dat") == expected);
}

}  // namespace
