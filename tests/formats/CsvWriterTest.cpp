/*
 * Checks CSV lines one by one, then whole files cut into pieces by a row limit. The line test
 * formats records in both time styles. The file tests go through WriteLines, which feeds a
 * CsvWriter chunks of three records and a sink that leaves a mark at each granted piece, so one
 * comparison of the file's text shows both the records and the places of the cuts.
 */
#include "formats/CsvWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "testkit/RecordBuilder.h"
#include "testkit/TempFiles.h"

namespace {

// FormatCsvLine returns the end of the text it wrote, so the string is built from two pointers and
// needs no terminating null.
std::string Line(const SampleRecord& record, CsvTimeStyle style) {
    LineBuffer line;
    return std::string(line.data(), FormatCsvLine(record, style, line.data()));
}

TEST(CsvLineTest, KindChannelTimeValuesInBothTimeStyles) {
    // 90000001 ms is 25 hours and 1 ms, written as 250000001: the hours run on past 24 instead of
    // wrapping. In the same way 4294967295 ms gives 1193 hours, 02, 47 and 295.
    constexpr std::uint32_t Hours25 = 25u * 3600000u + 1u;
    const struct {
        SampleRecord record;
        const char* timeOfDay;
        const char* milliseconds;
    } cases[] = {
        {MakeRecord(RecordKind::Sens, 2500, {12, -5, 1000}), "sens,,000002500,12,-5,1000\r\n",
         "sens,,2500,12,-5,1000\r\n"},
        {MakeRecord(RecordKind::Senb, 2500, {12, -5, 1000}), "sens,,000002500,12,-5,1000\r\n",
         "sens,,2500,12,-5,1000\r\n"},
        {MakeRecord(RecordKind::Adin, 2500, {700}, 3), "adin,3,000002500,700\r\n",
         "adin,3,2500,700\r\n"},
        {MakeRecord(RecordKind::Rdio, 0, {0}, 255), "rdio,255,000000000,0\r\n", "rdio,255,0,0\r\n"},
        {MakeRecord(RecordKind::Gyb, 45296789, {1, 2, 3}), "gys,,123456789,1,2,3\r\n",
         "gys,,45296789,1,2,3\r\n"},
        {MakeRecord(RecordKind::Agb, 1, {1, 2, 3, 4, 5, 6}), "ags,,000000001,1,2,3,4,5,6\r\n",
         "ags,,1,1,2,3,4,5,6\r\n"},
        {MakeRecord(RecordKind::Mctb, 1, {-32768, 32767, 0}), "mcts,,000000001,-32768,32767,0\r\n",
         "mcts,,1,-32768,32767,0\r\n"},
        {MakeRecord(RecordKind::Temp, Hours25, {-1}), "temp,,250000001,-1\r\n",
         "temp,,90000001,-1\r\n"},
        {MakeRecord(RecordKind::Agmctb, 4294967295u, std::vector<int>(9, -32768)),
         "agmcts,,11930247295,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768\r\n",
         "agmcts,,4294967295,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768,-32768\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Line(c.record, CsvTimeStyle::TimeOfDay), c.timeOfDay);
        EXPECT_EQ(Line(c.record, CsvTimeStyle::MsSinceMidnight), c.milliseconds);
    }
    // 8 characters of "agmcts,,", 11 of time, nine values of 7 with their commas and 2 for the
    // line end make 84.
    EXPECT_EQ(Line(cases[8].record, CsvTimeStyle::TimeOfDay).size(), 84u) << "the longest line";
}

// A sink into one file whose pieces are marks in the bytes, so that a test sees where the
// writer asked for each; it refuses the piece after `pieces`.
class MarkingSink : public OutputSink {
  public:
    MarkingSink(OutputFile& file, int pieces) : OutputSink(file), piecesLeft_(pieces) {}
    bool NextPiece() override {
        // With one piece to give, the first call succeeds and the second is refused. The count
        // drops below zero on the refusal, so the caller has to stop there.
        if (piecesLeft_-- == 0) {
            return false;
        }
        Write("|\n");
        return true;
    }

  private:
    int piecesLeft_;
};

// Writes records stamped 0, 1, 2 and so on, and returns the file's bytes. chunkResults receives
// the result of each chunk tried, a refused one included.
std::string WriteLines(int lines, std::uint32_t rowLimit, int piecesGiven,
                       std::vector<bool>& chunkResults) {
    TempDir dir;
    OutputFile file;
    FileError error;
    EXPECT_TRUE(file.Create(dir / "out.csv", error));
    MarkingSink sink(file, piecesGiven);
    CsvWriter writer(CsvOptions{rowLimit, CsvTimeStyle::MsSinceMidnight});
    writer.StartFile();
    std::vector<SampleRecord> records;
    for (int i = 0; i < lines; ++i) {
        records.push_back(MakeRecord(RecordKind::Temp, static_cast<std::uint32_t>(i), {1}));
    }
    // In chunks of three, so that a piece's end falls inside a chunk and between two.
    for (std::size_t at = 0; at < records.size(); at += 3) {
        chunkResults.push_back(writer.WriteRecords(
            sink, std::span(records).subspan(at, std::min<std::size_t>(3, records.size() - at))));
        if (!chunkResults.back()) {
            break;  // the source's conversion ends there
        }
    }
    EXPECT_TRUE(file.Close());
    return ReadFile(dir / "out.csv");
}

// With a limit of 2, two records fill the piece without a mark, and five give marks after the
// second and fourth. A limit of 0 means no limit. The sink has ten pieces to give, more than any
// case uses.
TEST(CsvWriterTest, AsksForTheNextPieceOnlyWhenAnotherRecordWaits) {
    const struct {
        int lines;
        std::uint32_t limit;
        const char* expected;
    } cases[] = {
        {0, 2, ""},
        {2, 2, "temp,,0,1\r\ntemp,,1,1\r\n"},
        {5, 2, "temp,,0,1\r\ntemp,,1,1\r\n|\ntemp,,2,1\r\ntemp,,3,1\r\n|\ntemp,,4,1\r\n"},
        {3, 0, "temp,,0,1\r\ntemp,,1,1\r\ntemp,,2,1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<bool> results;
        EXPECT_EQ(WriteLines(c.lines, c.limit, 10, results), c.expected);
        EXPECT_EQ(std::count(results.begin(), results.end(), false), 0);
    }
}

// The first chunk writes records 0 and 1, gets its piece and writes 2. The second writes 3, is
// refused a piece for 4 and returns false, so the last chunk, with record 6, is not tried.
TEST(CsvWriterTest, StopsWhereTheSinkHasNoFurtherPiece) {
    std::vector<bool> results;
    EXPECT_EQ(WriteLines(7, 2, 1, results),
              "temp,,0,1\r\ntemp,,1,1\r\n|\ntemp,,2,1\r\ntemp,,3,1\r\n");
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

}  // namespace
