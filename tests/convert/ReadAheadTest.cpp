#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/ReadAhead.h"
#include "support/TestFiles.h"

namespace {

// Bytes that show any block read twice, skipped or out of order.
std::string Numbered(std::size_t size) {
    std::string text;
    for (std::uint32_t i = 0; text.size() < size; ++i) {
        text += std::to_string(i) + ' ';
    }
    text.resize(size);
    return text;
}

// Everything Read gives, in requests of the given sizes in turn, up to the first short one.
std::string ReadAll(ReadAhead& reader, const std::vector<std::size_t>& sizes) {
    std::string all;
    for (std::size_t i = 0;; ++i) {
        const std::size_t want = sizes[i % sizes.size()];
        std::string part(want, '\0');
        const std::size_t got = reader.Read(reinterpret_cast<std::uint8_t*>(part.data()), want);
        all.append(part, 0, got);
        if (got < want) {
            return all;
        }
    }
}

void OpenOrFail(InputFile& input, const std::string& path) {
    FileError error;
    ASSERT_TRUE(input.Open(path, error)) << path;
}

TEST(ReadAheadTest, GivesEveryByteOnceInOrderWhateverTheRequestSizes) {
    TempDir dir;
    ReadAhead reader;  // one thread for all the files, as in a run
    const std::vector<std::vector<std::size_t>> requests = {
        {1024}, {1, 7, 1023, 3000}, {64 * 1024}, {200 * 1024, 5}};
    // Empty, within one block, exactly 16 blocks (the whole ring), and more than the ring.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 20,
                                   (std::size_t{5} << 20) + 12345}) {
        const std::string content = Numbered(size);
        WriteFile(dir / "source", content);
        for (const auto& sizes : requests) {
            InputFile input;
            OpenOrFail(input, dir / "source");
            const ReadAhead::Session session(reader, input);
            EXPECT_EQ(ReadAll(reader, sizes), content) << size << " bytes";
            std::uint8_t byte = 0;
            EXPECT_EQ(reader.Read(&byte, 1), 0u) << "the end stays the end";
        }
    }
}

TEST(ReadAheadTest, StoppingHalfWayLeavesTheReaderReadyForTheNextFile) {
    TempDir dir;
    ReadAhead reader;
    const std::string first = Numbered(3 << 20);
    const std::string second = Numbered(100'000);
    WriteFile(dir / "first", first);
    WriteFile(dir / "second", second);
    {
        InputFile input;
        OpenOrFail(input, dir / "first");
        const ReadAhead::Session session(reader, input);
        std::string part(5000, '\0');
        ASSERT_EQ(reader.Read(reinterpret_cast<std::uint8_t*>(part.data()), part.size()), 5000u);
        EXPECT_EQ(part, first.substr(0, 5000));
    }
    InputFile input;
    OpenOrFail(input, dir / "second");
    const ReadAhead::Session session(reader, input);
    EXPECT_EQ(ReadAll(reader, {4096}), second);
}

TEST(ReadAheadTest, AFailedReadIsReportedWhereItHappenedAndStays) {
    // This process's own memory file opens, but reading at its start (address 0) fails with EIO.
    const std::string failing = "/proc/self/mem";
    if (!std::filesystem::exists(failing)) {
        GTEST_SKIP() << "no " << failing;
    }
    ReadAhead reader;
    InputFile input;
    OpenOrFail(input, failing);
    const ReadAhead::Session session(reader, input);
    std::uint8_t bytes[16];
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            reader.Read(bytes, sizeof bytes);
            ADD_FAILURE() << "no failure reported";
        } catch (const FileException& failure) {
            EXPECT_EQ(failure.Error().code, EIO);
            EXPECT_EQ(failure.Error().operation, FileError::Operation::Read);
        }
    }
}

}  // namespace
