/*
 * Runs the conversion job on small real files and checks it from three sides: the recorded events
 * in their order, the result kept for each file, and the bytes left on disk. A test fills the
 * queue in events, sets onEvent if it has to interfere, and then calls Run, which works the queue
 * down. The callback acts in the middle of the run, so a test can add sources, take names, delete
 * outputs or set the abort and closing flags at an exact event. Queue and flags are shared between
 * the test and the job, so what is left in them after Run is part of what is checked.
 */
#include "convert/ConversionJob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SystemCodes.h"
#include "convert/JobTestFixture.h"
#include "testkit/LogBytes.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::ElementsAre;

const std::string SenbRecord =
    bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + terminator;
// The text form of a record with three values, 29 bytes with its line end. The byte counts and
// percentages below rest on that length, so changing the line changes them too.
const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so the queue, flags, request and folder start
// afresh and nothing carries over from one test to the next.
class ConversionJobTest : public JobTestFixture {};

TEST_F(ConversionJobTest, OneFileMakesTheEventsInOrder) {
    const std::string source = Source("a.log", SenbRecord);
    const std::string output = dir / "a.dat";
    Run();

    // The whole transcript is compared, so an extra event fails the test as well. NextSource comes
    // twice: the second request finds the queue empty, and that ends the run.
    EXPECT_THAT(events.transcript,
                ElementsAre("RunStarted converting=1", "NextSource",
                            "FileStarted 0 " + source + " " + output, "OutputCreated 0 " + output,
                            "Progress 0 0", "Progress 0 100",
                            "FileFinished 0 Converted records=1 skippedRecords=0 skippedBytes=0",
                            "NextSource", "RunFinished converting=0"));
    // An ASSERT leaves the test at once, so results[0] is not read when no result arrived.
    ASSERT_EQ(events.results.size(), 1u);
    const FileResult& result = events.results[0];
    EXPECT_EQ(result.sourcePath, source);
    EXPECT_EQ(result.destination, output);
    EXPECT_THAT(PiecePaths(result), ElementsAre(output));
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(events.flags.m_bConverting);
    EXPECT_FALSE(events.flags.m_bAbort);
    EXPECT_EQ(ReadFile(output),
              "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n"
              "12345,-123,1,32767\r\n");
}

TEST_F(ConversionJobTest, NoSourcesStartAndFinishTheRunOnly) {
    Run();
    EXPECT_THAT(events.transcript,
                ElementsAre("RunStarted converting=1", "NextSource", "RunFinished converting=0"));
}

// The job has to ask for its next source after each file. A list copied when the run starts would
// miss b.log, which is queued only once the first file has started.
TEST_F(ConversionJobTest, ASourceAddedDuringTheRunIsConvertedByIt) {
    Source("a.log", SensLine);
    std::string added;
    events.onEvent = [&](const std::string& line) {
        if (line.starts_with("FileStarted 0")) {
            added = Source("b.log", SensLine);
        }
    };
    Run();
    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[1].sourcePath, added);
    EXPECT_EQ(events.results[1].status, ResultStatus::Converted);
}

// Each source's result: status, records, skipped records, skipped bytes.
struct StatusCase {
    // Also the name of the source file. It has no extension and has to be unique among the cases:
    // the expected destination is this name plus .dat, and a repeated name would get a number.
    const char* name;
    std::string content;
    ResultStatus status;
    std::uint64_t records;
    // Counts damaged records only. Other unusable bytes show up in skippedBytes alone: ten "OK"
    // replies of 4 bytes give 40 skipped bytes and no skipped record. In the "skips" case the 2
    // bytes "zz" and the 20-byte line that lacks its third value make 22 bytes and one record.
    std::uint32_t skippedRecords;
    std::uint64_t skippedBytes;
};

TEST_F(ConversionJobTest, StatusAndCountsFollowWhatWasFoundAndSkipped) {
    const std::vector<StatusCase> cases = {
        {"empty", "", ResultStatus::NothingConverted, 0, 0, 0},
        {"replies", Repeat("OK\r\n", 10), ResultStatus::NothingConverted, 0, 0, 40},
        {"noise", std::string(1024, 'x'), ResultStatus::NothingConverted, 0, 0, 1024},
        {"clean", SensLine + SenbRecord, ResultStatus::Converted, 2, 0, 0},
        {"skips", "zz" + SensLine + "sens,,12345678,1,2\r\n", ResultStatus::ConvertedWithSkips, 1,
         1, 22},
        // A record cut off at the end is counted in the skipped bytes but does not make a skip.
        {"cut", SensLine + SenbRecord.substr(0, 9), ResultStatus::Converted, 1, 0, 9},
    };
    // All cases go through a single run, so the totals of one file must not leak into the next.
    // Results come in queue order, which lets the loop below match them by index.
    for (const auto& c : cases) {
        Source(c.name, c.content);
    }
    Run();
    ASSERT_EQ(events.results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const FileResult& result = events.results[i];
        EXPECT_EQ(result.status, cases[i].status);
        EXPECT_EQ(result.destination, dir / (std::string(cases[i].name) + ".dat"));
        EXPECT_EQ(result.records, cases[i].records);
        EXPECT_EQ(result.skippedRecords, cases[i].skippedRecords);
        EXPECT_EQ(result.skippedBytes, cases[i].skippedBytes);
    }
    EXPECT_TRUE(events.sources.empty());
    // The Vantrel header is written with the first record, so a source without records leaves an
    // output with no header either.
    EXPECT_EQ(ReadFile(dir / "empty.dat"), "");
    EXPECT_EQ(ReadFile(dir / "replies.dat"), "");
}

TEST_F(ConversionJobTest, ProgressStartsAtZeroAndSendsOnlyChanges) {
    Source("a", std::string(97, 'x'));
    Source("b", Repeat(SensLine, 3000));  // 87000 bytes: many chunks
    Run();
    // 97 bytes end at 99 %: 100.0 / 97 * 97 falls just short of 100.
    EXPECT_THAT(events.Lines("Progress 0"), ElementsAre("Progress 0 0", "Progress 0 99"));
    const std::vector<std::string> second = events.Lines("Progress 1");
    // Guards the two loops of checks that follow: with one or two lines, the comparison of
    // neighbours would prove next to nothing.
    ASSERT_GT(second.size(), 10u);
    EXPECT_EQ(second.front(), "Progress 1 0");
    EXPECT_EQ(second.back(), "Progress 1 100");
    for (std::size_t i = 1; i < second.size(); ++i) {
        ASSERT_NE(second[i], second[i - 1]) << "the same percent sent twice";
    }
}

TEST_F(ConversionJobTest, AbortDuringTheSecondFileCancelsItAndKeepsItFirstInTheQueue) {
    Source("one", SensLine);
    const std::string second = Source("two", Repeat(SensLine, 3000));
    const std::string third = Source("three", SensLine);
    events.onEvent = [&](const std::string& line) {
        // Compared as a whole line, so that "Progress 1 100" does not match. With chunks of 1024
        // bytes it comes after the ninth: 9216 of 87000 bytes are 10.59 %, cut to 10, while eight
        // chunks give only 9.
        if (line == "Progress 1 10") {
            events.flags.m_bAbort = true;
        }
    };
    Run();
    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[0].status, ResultStatus::Converted);
    const FileResult& cancelled = events.results[1];
    EXPECT_EQ(cancelled.status, ResultStatus::Cancelled);
    EXPECT_EQ(cancelled.destination, dir / "two.dat");
    // Some records were written before the abort, but not all 3000: the job neither drops the
    // file's work nor runs on to its end.
    EXPECT_GT(cancelled.records, 0u);
    EXPECT_LT(cancelled.records, 3000u);
    // A source leaves the queue only when its file is done. The cancelled one therefore stays in
    // front, and a later run would begin with it.
    EXPECT_THAT(events.sources, ElementsAre(second, third));
    // The job takes the abort request back itself; left set, it would still stand when the next
    // run begins.
    EXPECT_FALSE(events.flags.m_bAbort);
    EXPECT_FALSE(events.flags.m_bConverting);
    EXPECT_EQ(events.transcript.back(), "RunFinished converting=0");
    // The cancelled output keeps what was written.
    EXPECT_GT(std::filesystem::file_size(dir / "two.dat"), 0u);
}

// Closing differs from a plain abort: no FileFinished or RunFinished follows, and m_bConverting is
// left true. The missing first source gives an error result in each case, so one result is
// expected even when big.log is stopped halfway.
TEST(ConversionJobClosingTest, ClosingStopsAfterTheChunkAndMakesNoEventAgain) {
    // Closing at each of these moments: during the progress, between files, at an error box.
    const struct {
        std::string moment;
        std::size_t sourcesLeft;
        std::size_t results;
    } cases[] = {
        {"Progress 1 10", 1, 1},
        {"NextSource", 1, 1},  // the second time: before the second file
        {"FileFinished 0 Error", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        TempDir dir;
        RecordingEvents events;
        events.sources = {dir / "missing.log", dir / "big.log"};
        WriteFile(dir / "big.log", Repeat(SensLine, 3000));
        int nextSources = 0;
        events.onEvent = [&](const std::string& line) {
            // The counter goes up only for NextSource lines, since && skips the increment for the
            // others. The comparison has to stay on the left.
            const bool secondNextSource = line == "NextSource" && ++nextSources == 2;
            // A prefix is enough for the progress and error lines, as the error line goes on with
            // more text. NextSource would match on its first arrival too, so it needs the counter
            // as well.
            if (line.starts_with(c.moment) && (c.moment != "NextSource" || secondNextSource)) {
                events.flags.m_bAbort = true;
                events.flags.m_bClosing = true;
            }
        };
        ConversionJob(ConversionRequest{}, events).Run();
        EXPECT_EQ(events.eventsWhileClosing, 0);
        EXPECT_TRUE(events.flags.m_bConverting) << "the flags stay as they were";
        EXPECT_EQ(events.sources.size(), c.sourcesLeft);
        EXPECT_EQ(events.results.size(), c.results);
        // Only this moment lies after the creation of big.dat; in the other two cases big.log was
        // not yet started.
        if (c.moment.starts_with("Progress")) {
            EXPECT_GT(std::filesystem::file_size(dir / "big.dat"), 0u) << "partial output stays";
        }
    }
}

TEST_F(ConversionJobTest, FileErrorsAreReportedAsValuesAndTheRunGoesOn) {
    const std::string missing = dir / "missing.log";
    // Queued by hand, because Source would also create the file.
    events.sources.push_back(missing);
    std::filesystem::create_directory(dir.path() / "folder.log");
    events.sources.push_back(dir / "folder.log");
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(events.results.size(), 3u);
    const FileResult& first = events.results[0];
    EXPECT_EQ(first.status, ResultStatus::Error);
    // The destination is chosen before the source is opened, so it is filled in even for a failed
    // file, while pieces lists only outputs that were really created.
    EXPECT_EQ(first.destination, dir / "missing.dat");
    EXPECT_TRUE(first.pieces.empty());
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->operation, FileError::Operation::Open);
    EXPECT_EQ(first.error->code, NotFoundCode);
    EXPECT_EQ(first.error->path, missing);
    ASSERT_TRUE(events.results[1].error);
    EXPECT_EQ(events.results[1].error->code, FolderAsFileCode);
    EXPECT_EQ(events.results[2].status, ResultStatus::Converted);
    EXPECT_TRUE(events.sources.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.dat")) << "no output for a failed source";
    // An open failure ends the file right after its start: no output, no progress.
    EXPECT_EQ(events.transcript[2], "FileStarted 0 " + missing + " " + (dir / "missing.dat"));
    EXPECT_THAT(events.transcript[3], ::testing::StartsWith("FileFinished 0 Error"));
}

TEST_F(ConversionJobTest, AnOutputFolderThatCannotBeUsedIsACreateError) {
    WriteFile(dir / "not-a-folder", "keep me");
    // A plain file stands where the folder should be, so the source opens well and the failure
    // comes only when the output is created inside it.
    request.outputFolder = dir / "not-a-folder";
    Source("a.log", SensLine);
    Run();
    ASSERT_EQ(events.results.size(), 1u);
    ASSERT_TRUE(events.results[0].error);
    EXPECT_EQ(events.results[0].error->operation, FileError::Operation::Create);
    EXPECT_EQ(events.results[0].error->path, dir / "not-a-folder/a.dat");
    EXPECT_EQ(ReadFile(dir / "not-a-folder"), "keep me");
}

TEST_F(ConversionJobTest, ChosenFolderAndNumberedNamesNeverOverwrite) {
    std::filesystem::create_directory(dir.path() / "out");
    WriteFile(dir / "out/a.dat", "old");
    std::filesystem::create_directory(dir.path() / "x");
    std::filesystem::create_directory(dir.path() / "y");
    // The source's extension is replaced, so a.csv and a.txt both ask for a.dat. That name is
    // taken on disk, which moves the first to a_001 and the second to a_002.
    Source("x/a.csv", SensLine);
    Source("y/a.txt", SensLine);
    request.outputFolder = dir / "out";  // no closing separator: the job adds it
    Run();
    EXPECT_EQ(events.results[0].destination, dir / "out/a_001.dat");
    EXPECT_EQ(events.results[1].destination, dir / "out/a_002.dat");
    EXPECT_EQ(ReadFile(dir / "out/a.dat"), "old");
}

// The numbers a run has taken are remembered for every layout: a name freed by another program
// during the run stays unused, and the next same-named source does not test every name before
// its own again. Per kind, each kind's output once began its search from the plain name.
TEST_F(ConversionJobTest, EveryLayoutGoesOnFromTheNumbersTheRunTook) {
    // With perKind the record's kind becomes part of the name, so numbering has to continue for
    // data_sens just as it does for data.
    const struct {
        bool perKind;
        std::string firstOutput, secondOutput;
    } cases[] = {
        {false, "out/data.dat", "out/data_001.dat"},
        {true, "out/data_sens.dat", "out/data_sens_001.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perKind ? "per kind" : "one output");
        TempDir folder;
        std::filesystem::create_directories(folder.path() / "x");
        std::filesystem::create_directories(folder.path() / "y");
        std::filesystem::create_directories(folder.path() / "out");
        WriteFile(folder / "x/data.log", SensLine);
        WriteFile(folder / "y/data.log", SensLine);
        RecordingEvents run;
        run.sources = {folder / "x/data.log", folder / "y/data.log"};
        run.onEvent = [&](const std::string& line) {
            // True at the second NextSource, when the first file is finished and the second has no
            // name yet. A search that looked only at the disk would now hand out the freed name
            // again.
            if (line == "NextSource" && run.results.size() == 1) {
                std::filesystem::remove(folder / c.firstOutput);
            }
        };
        ConversionRequest asked;
        asked.outputFolder = folder / "out";
        asked.perKind = c.perKind;
        ConversionJob(asked, run).Run();
        ASSERT_EQ(run.results.size(), 2u);
        EXPECT_THAT(PiecePaths(run.results[0]), ElementsAre(folder / c.firstOutput));
        EXPECT_THAT(PiecePaths(run.results[1]), ElementsAre(folder / c.secondOutput));
    }
}

TEST_F(ConversionJobTest, ANameTakenBetweenTheCheckAndTheCreationIsLeftAlone) {
    const std::string source = Source("a.log", SensLine);
    const std::string taken = dir / "a.dat";
    const std::string next = dir / "a_001.dat";
    // FileStarted already carries the chosen name, but the file is created after it. Taking the
    // name in between means the creation itself has to refuse an existing file; an earlier check
    // is not enough.
    events.onEvent = [&](const std::string& line) {
        if (line.starts_with("FileStarted 0")) {
            WriteFile(taken, "someone else's");
        }
    };
    Run();
    EXPECT_EQ(ReadFile(taken), "someone else's");
    EXPECT_EQ(events.results[0].status, ResultStatus::Converted);
    EXPECT_EQ(events.results[0].destination, next);
    EXPECT_THAT(PiecePaths(events.results[0]), ElementsAre(next));
    EXPECT_THAT(
        std::vector<std::string>(events.transcript.begin() + 2, events.transcript.begin() + 5),
        ElementsAre("FileStarted 0 " + source + " " + taken, "DestinationChosen 0 " + next,
                    "OutputCreated 0 " + next));
    // The first 14 characters are exactly "$var time msec", which shows that the header went to
    // the new name.
    EXPECT_EQ(ReadFile(next).substr(0, 14), "$var time msec");
}

TEST_F(ConversionJobTest, RecordsBehindADamagedRecordAtTheEndAreStillConverted) {
    // A bad terminator ends a tokenizer call at once; at the end of the file the job calls again.
    std::string damaged = SenbRecord;
    // Spoils only the last byte of the terminator, so the record has its full length and is
    // recognised as damaged only at its end. It counts as the one skipped record, and both lines
    // behind it must still be found.
    damaged.back() = 'x';
    Source("a.log", damaged + SensLine + SensLine);
    Run();
    EXPECT_EQ(events.results[0].records, 2u);
    EXPECT_EQ(events.results[0].skippedRecords, 1u);
}

}  // namespace
