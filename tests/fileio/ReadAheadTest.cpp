#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fileio/PathOps.h"
#include "fileio/ReadAhead.h"
#include "testkit/TempFiles.h"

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

// Everything the reader shows, taking `step` bytes of each Peek of `peek` bytes in turn,
// until a Peek shows fewer than asked for; that rest is taken whole. Each Peek's room after its
// bytes is read, so that a sanitizer sees if it is missing.
std::string ReadAll(ReadAhead& reader,
                    const std::vector<std::pair<std::size_t, std::size_t>>& steps) {
    std::string all;
    for (std::size_t i = 0;; ++i) {
        const auto [peek, step] = steps[i % steps.size()];
        const std::span<const std::uint8_t> bytes = reader.Peek(peek);
        volatile std::uint8_t room = bytes.data()[bytes.size() + ReadAhead::PeekPadding - 1];
        (void)room;
        const std::size_t taken = bytes.size() < peek ? bytes.size() : std::min(step, peek);
        all.append(reinterpret_cast<const char*>(bytes.data()), taken);
        reader.Advance(taken);
        if (bytes.size() < peek) {
            return all;
        }
    }
}

void OpenOrFail(InputFile& input, const std::string& path) {
    FileError error;
    ASSERT_TRUE(input.Open(path, error)) << path;
}

// Starts the reader on its thread or on the taker's own, and stops it when it leaves scope.
class Reading {
  public:
    Reading(ReadAhead& reader, InputFile& input, bool here) : reader_(reader) {
        if (here) {
            reader_.StartHere(input);
        } else {
            reader_.Start(input);
        }
    }
    ~Reading() { reader_.Stop(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

  private:
    ReadAhead& reader_;
};

TEST(ReadAheadTest, ShowsEveryByteOnceInOrderWhateverThePeeksAndSteps) {
    TempDir dir;
    ReadAhead reader;  // one thread for all the files, as in a run
    // Whole peeks, peeks taken in part (so that they reach across blocks with bytes left
    // over), and nothing taken at all between two peeks.
    const std::vector<std::vector<std::pair<std::size_t, std::size_t>>> steps = {
        {{1024, 1024}}, {{1024, 1000}, {7, 3}}, {{ReadAhead::MaxPeek, 4000}, {1, 0}, {300, 299}}};
    // Empty, within one block, exactly 16 blocks (the whole ring), and more than the ring.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 20,
                                   (std::size_t{5} << 20) + 12345}) {
        const std::string content = Numbered(size);
        WriteFile(dir / "source", content);
        // Read on the thread and on the taker's own, alternating on the same reader.
        for (const bool here : {false, true}) {
            for (const auto& stepList : steps) {
                InputFile input;
                OpenOrFail(input, dir / "source");
                const Reading reading(reader, input, here);
                EXPECT_EQ(ReadAll(reader, stepList), content) << size << " bytes, here " << here;
                EXPECT_TRUE(reader.Peek(10).empty()) << "the end stays the end";
            }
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
        const std::span<const std::uint8_t> bytes = reader.Peek(4000);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), first.substr(0, 4000));
        reader.Advance(4000);
    }
    InputFile input;
    OpenOrFail(input, dir / "second");
    const ReadAhead::Session session(reader, input);
    EXPECT_EQ(ReadAll(reader, {{1024, 1024}}), second);
}

TEST(ReadAheadTest, AFailedReadIsReportedWhereItHappenedAndStays) {
    // This process's own memory file opens, but reading at its start (address 0) fails with EIO.
    const std::string failing = "/proc/self/mem";
    if (!std::filesystem::exists(failing) || PathSeparator != '/') {
        GTEST_SKIP() << "no " << failing;
    }
    ReadAhead reader;
    for (const bool here : {false, true}) {
        InputFile input;
        OpenOrFail(input, failing);
        const Reading reading(reader, input, here);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_TRUE(reader.Peek(16).empty());
            const FileError* failure = reader.ReadError();
            ASSERT_NE(failure, nullptr) << "no failure reported, here " << here;
            EXPECT_EQ(failure->code, EIO);
            EXPECT_EQ(failure->operation, FileError::Operation::Read);
            EXPECT_EQ(failure->path, failing);
        }
    }
}

}  // namespace
