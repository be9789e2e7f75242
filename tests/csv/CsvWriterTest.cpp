/*
 * Tests CSV output at two levels: single lines made by FormatCsvLine, and whole runs of
 * ConversionJob on logs in a temporary folder. The job tests write a log, queue its path in
 * RecordingWindows, run the job, and then compare the files on disk with the result row, the
 * created pieces and the recorded calls. RunLines gives each record a time one millisecond after
 * the last, so a line found in a piece can be traced to its place in the log.
 */
#include "csv/CsvWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/ConversionJob.h"
#include "convert/RecordingWindows.h"
#include "support/TestFiles.h"

namespace {

using ::testing::ElementsAre;

// Values must fit 16 signed bits and their number must fit record.values; neither is checked here.
SampleRecord Make(RecordKind kind, std::uint32_t timeMs, std::vector<int> values,
                  std::uint8_t channel = 0) {
    SampleRecord record;
    record.kind = kind;
    record.channel = channel;
    record.timeMs = timeMs;
    record.valueCount = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        record.values[i] = static_cast<std::int16_t>(values[i]);
    }
    return record;
}

std::string Line(const SampleRecord& record, CsvTimeStyle style) {
    LineBuffer line;
    // The string ends where FormatCsvLine says the line ends, so the buffer needs no terminating
    // zero.
    return std::string(line.data(), FormatCsvLine(record, style, line.data()));
}

// Time of day is hours, minutes, seconds and milliseconds run together: 45296789 ms is
// 12:34:56.789, giving 123456789. Hours do not wrap at 24, so 25 hours and 1 ms gives 250000001,
// and the largest 32-bit time needs eleven digits (1193 hours). Kinds such as Senb and Gyb print
// the same tags as sens and gys, and only adin and rdio fill the channel field here.
TEST(CsvLineTest, KindChannelTimeValuesInBothTimeStyles) {
    constexpr std::uint32_t Hours25 = 25u * 3600000u + 1u;
    const struct {
        SampleRecord record;
        const char* timeOfDay;
        const char* milliseconds;
    } cases[] = {
        {Make(RecordKind::Sens, 2500, {12, -5, 1000}), "sens,,000002500,12,-5,1000\r\n",
         "sens,,2500,12,-5,1000\r\n"},
        {Make(RecordKind::Senb, 2500, {12, -5, 1000}), "sens,,000002500,12,-5,1000\r\n",
         "sens,,2500,12,-5,1000\r\n"},
        {Make(RecordKind::Adin, 2500, {700}, 3), "adin,3,000002500,700\r\n", "adin,3,2500,700\r\n"},
        {Make(RecordKind::Rdio, 0, {0}, 255), "rdio,255,000000000,0\r\n", "rdio,255,0,0\r\n"},
        {Make(RecordKind::Gyb, 45296789, {1, 2, 3}), "gys,,123456789,1,2,3\r\n",
         "gys,,45296789,1,2,3\r\n"},
        {Make(RecordKind::Agb, 1, {1, 2, 3, 4, 5, 6}), "ags,,000000001,1,2,3,4,5,6\r\n",
         "ags,,1,1,2,3,4,5,6\r\n"},
        {Make(RecordKind::Mctb, 1, {-32768, 32767, 0}), "mcts,,000000001,-32768,32767,0\r\n",
         "mcts,,1,-32768,32767,0\r\n"},
        {Make(RecordKind::Temp, Hours25, {-1}), "temp,,250000001,-1\r\n", "temp,,90000001,-1\r\n"},
        {Make(RecordKind::Agmctb, 4294967295u, std::vector<int>(9, -32768)),
         "agmcts,,11930247295,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768\r\n",
         "agmcts,,4294967295,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.record, CsvTimeStyle::TimeOfDay), c.timeOfDay);
        EXPECT_EQ(Line(c.record, CsvTimeStyle::MsSinceMidnight), c.milliseconds);
    }
    // 8 characters of "agmcts,,", 11 of time, 9 times 7 for a comma and "-32768", and 2 for the
    // line end make 84. The index 8 must keep pointing at that case if cases are added.
    EXPECT_EQ(Line(cases[8].record, CsvTimeStyle::TimeOfDay).size(), 84u) << "the longest line";
}

class CsvJobTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingWindows windows;

    void RunLines(int lines, std::uint32_t rowLimit) {
        std::string log;
        for (int i = 0; i < lines; ++i) {
            log += "temp,," + std::to_string(10000000 + i) + ",1\r\n";
        }
        WriteFile(dir / "data.log", log);
        windows.list.push_back(dir / "data.log");
        windows.csv.rowLimit = rowLimit;
        ConversionJob(windows, OutputFormat::Csv).Run();
    }
    std::size_t LinesIn(const std::string& name) {
        const std::string text = ReadFile(dir / name);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(CsvJobTest, SplitsIntoNumberedPiecesOnlyWhenAnotherRecordWaits) {
    // A log without records still yields one empty file, and a limit of 0 means no splitting. With
    // a limit of 10, 10 records leave no empty second piece, while the eleventh opens one.
    const struct {
        int lines;
        std::uint32_t limit;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {0, 10, {0}}, {25, 0, {25}}, {10, 10, {10}}, {11, 10, {10, 1}}, {20, 10, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, limit " << c.limit);
        // The cases share one folder, and a data.csv left by the previous case would push the next
        // one's first piece to data_001.csv.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove(entry.path());
        }
        windows.rows.clear();
        windows.pieces.clear();
        RunLines(c.lines, c.limit);
        // Must hold one name more than the largest number of pieces, because the check after the
        // loop looks up the first name that should not exist.
        const std::vector<std::string> names = {"data.csv", "data_001.csv", "data_002.csv"};
        ASSERT_EQ(windows.pieces[0].size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(windows.pieces[0][i], dir / names[i]);
            EXPECT_EQ(LinesIn(names[i]), c.pieces[i]);
        }
        EXPECT_FALSE(std::filesystem::exists(dir / names[c.pieces.size()]));
        EXPECT_EQ(windows.rows[0][2], dir / names[c.pieces.size() - 1]) << "the last piece";
        EXPECT_EQ(windows.rows[0][3], std::to_string(c.lines)) << "records of all pieces";
    }
}

TEST_F(CsvJobTest, PiecesSkipNamesAlreadyTakenAndShowEachPieceWhileConverting) {
    WriteFile(dir / "data.csv", "old");
    // Five records at two per piece give pieces of 2, 2 and 1. The last holds record 4, whose
    // 10000004 ms reads as 02:46:40.004.
    RunLines(5, 2);
    EXPECT_THAT(windows.pieces[0],
                ElementsAre(dir / "data_001.csv", dir / "data_002.csv", dir / "data_003.csv"));
    EXPECT_EQ(ReadFile(dir / "data.csv"), "old");
    EXPECT_THAT(windows.calls,
                ::testing::Contains("DestinationLabel 変換先：" + (dir / "data_002.csv")));
    EXPECT_THAT(windows.calls, ::testing::Contains("Cell 0,2 " + (dir / "data_003.csv")));
    EXPECT_EQ(ReadFile(dir / "data_003.csv"), "temp,,024640004,1\r\n");
}

TEST_F(CsvJobTest, APieceThatCannotBeCreatedEndsTheFileWithAnErrorRow) {
    // The folder disappears just before the second piece is created.
    std::filesystem::create_directory(dir.path() / "out");
    windows.chosenFolderMode = true;
    windows.chosenFolder = dir / "out";
    windows.onCall = [&](const std::string& call) {
        // The job announces a piece before creating it, so the hook can take the folder away in
        // between. The text must match the label exactly, or the rename never happens.
        if (call == "DestinationLabel 変換先：" + (dir / "out/data_001.csv")) {
            // Moved rather than deleted, so that the finished first piece can still be counted
            // afterwards.
            std::filesystem::rename(dir.path() / "out", dir.path() / "moved");
        }
    };
    RunLines(5, 2);
    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_THAT(windows.errors[0], ::testing::HasSubstr(dir / "out/data_001.csv"));
    // The row names the piece that failed, not the one that succeeded, and its counts stay at 0
    // although two records were written.
    EXPECT_EQ(windows.rows[0], (RecordingWindows::Row{"エラー", "data.log",
                                                      dir / "out/data_001.csv", "0", "0", "0"}));
    EXPECT_EQ(LinesIn("moved/data.csv"), 2u) << "the earlier piece stays";
    // A failed file leaves the queue just like a converted one.
    EXPECT_TRUE(windows.list.empty());
}

}  // namespace
