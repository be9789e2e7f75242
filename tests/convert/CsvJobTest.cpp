// CSV runs of the job: the numbered pieces of a split output and their events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert/ConversionJob.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::ElementsAre;

// Runs generated logs through the job as CSV. Every line is one record with its own time, so the
// number of lines decides how many pieces a row limit gives.
class CsvJobTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingEvents events;
    // Without an output folder the pieces are written beside the source. The CSV options keep
    // their default time style until RunLines sets the row limit.
    ConversionRequest request{OutputFormat::Csv, {}, std::nullopt};

    void RunLines(int lines, std::uint32_t rowLimit) {
        std::string log;
        for (int i = 0; i < lines; ++i) {
            // Starting at 10000000 keeps every time at eight digits, so the lines differ only in
            // their last digits.
            log += "temp,," + std::to_string(10000000 + i) + ",1\r\n";
        }
        WriteFile(dir / "data.log", log);
        events.sources.push_back(dir / "data.log");
        request.csv.rowLimit = rowLimit;
        ConversionJob(request, events).Run();
    }
    std::size_t LinesIn(const std::string& name) {
        const std::string text = ReadFile(dir / name);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

// A full piece does not open the next one; the record after it does. Ten lines at limit 10 stay in
// one file, and eleven give 10 and 1. A limit of 0 means no split, and an empty log still gives
// one empty piece.
TEST_F(CsvJobTest, SplitsIntoNumberedPiecesOnlyWhenAnotherRecordWaits) {
    const struct {
        int lines;
        std::uint32_t limit;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {0, 10, {0}}, {25, 0, {25}}, {10, 10, {10}}, {11, 10, {10, 1}}, {20, 10, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, limit " << c.limit);
        // Outputs of the case before would count as taken names and push this case's numbers up.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove(entry.path());
        }
        // The events object is shared by all cases, and the checks read results[0].
        events.results.clear();
        RunLines(c.lines, c.limit);
        // Needs one name more than the largest number of pieces in the cases, because the name
        // after the last piece is looked up to show that no such file exists.
        const std::vector<std::string> names = {"data.csv", "data_001.csv", "data_002.csv"};
        ASSERT_EQ(events.results.size(), 1u);
        const FileResult& result = events.results[0];
        ASSERT_EQ(result.pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(result.pieces[i].path, dir / names[i]);
            EXPECT_EQ(LinesIn(names[i]), c.pieces[i]);
        }
        EXPECT_FALSE(std::filesystem::exists(dir / names[c.pieces.size()]));
        EXPECT_EQ(result.destination, dir / names[c.pieces.size() - 1]) << "the last piece";
        EXPECT_EQ(result.records, static_cast<std::uint64_t>(c.lines)) << "records of all pieces";
    }
}

TEST_F(CsvJobTest, PiecesSkipNamesAlreadyTakenAndAreAnnouncedBeforeTheirCreation) {
    WriteFile(dir / "data.csv", "old");
    // Five records at limit 2 make pieces of 2, 2 and 1.
    RunLines(5, 2);
    const std::string first = dir / "data_001.csv";
    const std::string second = dir / "data_002.csv";
    const std::string third = dir / "data_003.csv";
    EXPECT_THAT(PiecePaths(events.results[0]), ElementsAre(first, second, third));
    EXPECT_EQ(ReadFile(dir / "data.csv"), "old");
    std::vector<std::string> names;
    for (const std::string& line : events.transcript) {
        // The first piece has no DestinationChosen, since FileStarted already names it; each later
        // piece is announced before its OutputCreated.
        if (line.starts_with("FileStarted") || line.starts_with("DestinationChosen") ||
            line.starts_with("OutputCreated")) {
            names.push_back(line);
        }
    }
    EXPECT_THAT(names, ElementsAre("FileStarted 0 " + (dir / "data.log") + " " + first,
                                   "OutputCreated 0 " + first, "DestinationChosen 0 " + second,
                                   "OutputCreated 0 " + second, "DestinationChosen 0 " + third,
                                   "OutputCreated 0 " + third));
    // The fifth record has the time 10000004 ms, which is 2 h 46 min 40 s and 4 ms, written as
    // 024640004.
    EXPECT_EQ(ReadFile(third), "temp,,024640004,1\r\n");
}

TEST_F(CsvJobTest, APieceThatCannotBeCreatedEndsTheFileWithAnError) {
    // The folder disappears just before the second piece is created.
    std::filesystem::create_directory(dir.path() / "out");
    request.outputFolder = dir / "out";
    events.onEvent = [&](const std::string& line) {
        // The first piece has to be closed before this event: the error expected below is Create
        // for the second piece, not Close for the first.
        if (line == "DestinationChosen 0 " + (dir / "out/data_001.csv")) {
            std::filesystem::rename(dir.path() / "out", dir.path() / "moved");
        }
    };
    RunLines(5, 2);
    ASSERT_EQ(events.results.size(), 1u);
    const FileResult& result = events.results[0];
    EXPECT_EQ(result.status, ResultStatus::Error);
    // The destination names the piece that failed, while pieces holds only the one that was
    // created.
    EXPECT_EQ(result.destination, dir / "out/data_001.csv");
    EXPECT_THAT(PiecePaths(result), ElementsAre(dir / "out/data.csv"));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->operation, FileError::Operation::Create);
    EXPECT_EQ(result.error->path, dir / "out/data_001.csv");
    EXPECT_EQ(LinesIn("moved/data.csv"), 2u) << "the earlier piece stays";
    // A file that ends in an error leaves the queue like a converted one, so it is not tried
    // again.
    EXPECT_TRUE(events.sources.empty());
}

}  // namespace
