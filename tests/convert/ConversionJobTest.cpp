#include "convert/ConversionJob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert/RecordingWindows.h"
#include "support/TestFiles.h"

namespace {

using ::testing::ElementsAre;
using Row = RecordingWindows::Row;

const std::string SenbRecord =
    bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + terminator;
const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

class ConversionJobTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingWindows windows;

    std::string Source(std::string_view name, std::string_view content) {
        const std::string path = dir / name;
        WriteFile(path, content);
        windows.list.push_back(path);
        return path;
    }
    void Run(OutputFormat format = OutputFormat::Vantrel) { ConversionJob(windows, format).Run(); }
};

TEST_F(ConversionJobTest, OneFileMakesTheWindowCallsInOrder) {
    const std::string source = Source("a.log", SenbRecord);
    const std::string output = dir / "a.dat";
    Run();

    EXPECT_THAT(
        windows.calls,
        ElementsAre("IsChosenFolderMode", "UpdateControlStates converting=1", "PostConversionState",
                    "SourceLabel ", "ListCount", "FilesRange 1", "FilesPos 0", "BytesPos 0", "Show",
                    "ListCount", "ListHead", "SourceLabel 変換元：" + source, "RowCount",
                    "InsertRow 0", "Cell 0,0 変換中", "Cell 0,1 a.log", "Cell 0,2 " + output,
                    "DestinationLabel 変換先：" + output, "BytesPos 0", "BytesPos 100",
                    "Cell 0,0 ○", "Cell 0,1 a.log", "Cell 0,2 " + output, "Cell 0,3 1",
                    "Cell 0,4 0", "Cell 0,5 0", "FilesPos 1", "ListRemoveHead", "ListCount", "Hide",
                    "UpdateControlStates converting=0", "PostConversionState", "Pause 100"));
    EXPECT_FALSE(windows.flags.m_bConverting);
    EXPECT_FALSE(windows.flags.m_bAbort);
    EXPECT_EQ(ReadFile(output),
              "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n"
              "12345,-123,1,32767\r\n");
}

TEST_F(ConversionJobTest, EmptyListShowsAndHidesTheProgressWindowOnly) {
    Run();
    EXPECT_TRUE(windows.rows.empty());
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Show"), 1);
    EXPECT_EQ(windows.calls.back(), "Pause 100");
    EXPECT_FALSE(windows.flags.m_bConverting);
}

// Each source's final row: status, records, skipped records, skipped bytes.
struct StatusCase {
    const char* name;
    std::string content;
    Row expected;
};

TEST_F(ConversionJobTest, StatusAndCountsFollowWhatWasFoundAndSkipped) {
    const std::vector<StatusCase> cases = {
        {"empty", "", {"×", "", "", "0", "0", "0"}},
        {"replies", Repeat("OK\r\n", 10), {"×", "", "", "0", "0", "40"}},
        {"noise", std::string(1024, 'x'), {"×", "", "", "0", "0", "1024"}},
        {"clean", SensLine + SenbRecord, {"○", "", "", "2", "0", "0"}},
        {"skips", "zz" + SensLine + "sens,,12345678,1,2\r\n", {"△", "", "", "1", "1", "22"}},
        // A record cut off at the end is shown in the bytes column but does not make a skip.
        {"cut", SensLine + SenbRecord.substr(0, 9), {"○", "", "", "1", "0", "9"}},
    };
    for (const auto& c : cases) {
        Source(c.name, c.content);
    }
    Run();
    ASSERT_EQ(windows.rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Row& row = windows.rows[i];
        EXPECT_EQ(row[0], cases[i].expected[0]);
        EXPECT_EQ(row[1], cases[i].name);
        EXPECT_EQ(row[2], dir / (std::string(cases[i].name) + ".dat"));
        EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end()),
                  std::vector<std::string>(cases[i].expected.begin() + 3, cases[i].expected.end()));
    }
    EXPECT_TRUE(windows.list.empty());
    EXPECT_EQ(ReadFile(dir / "empty.dat"), "");
    EXPECT_EQ(ReadFile(dir / "replies.dat"), "");
}

TEST_F(ConversionJobTest, FilesBarCountsEveryFileAndBytesBarSendsOnlyChanges) {
    Source("a", std::string(97, 'x'));
    Source("b", Repeat(SensLine, 3000));  // 87000 bytes: many chunks
    Run();
    std::vector<std::string> bars;
    for (const auto& call : windows.calls) {
        if (call.starts_with("FilesPos") || call.starts_with("BytesPos")) {
            bars.push_back(call);
        }
    }
    // 97 bytes end at 99 %: 100.0 / 97 * 97 falls just short of 100.
    EXPECT_EQ(bars[0], "FilesPos 0");
    EXPECT_EQ(bars[2], "BytesPos 0");
    EXPECT_EQ(bars[3], "BytesPos 99");
    EXPECT_EQ(bars[4], "FilesPos 1");
    EXPECT_EQ(bars[5], "BytesPos 0");
    EXPECT_EQ(bars.back(), "FilesPos 2");
    EXPECT_EQ(bars[bars.size() - 2], "BytesPos 100");
    for (std::size_t i = 6; i + 1 < bars.size(); ++i) {
        ASSERT_NE(bars[i], bars[i - 1]) << "the same percent sent twice";
    }
}

TEST_F(ConversionJobTest, AbortDuringTheSecondFileCancelsItAndKeepsItFirstInTheList) {
    Source("one", SensLine);
    const std::string second = Source("two", Repeat(SensLine, 3000));
    const std::string third = Source("three", SensLine);
    windows.onCall = [&](const std::string& call) {
        if (call == "BytesPos 10") {
            windows.flags.m_bAbort = true;
        }
    };
    Run();
    ASSERT_EQ(windows.rows.size(), 2u);
    EXPECT_EQ(windows.rows[0][0], "○");
    EXPECT_EQ(windows.rows[1], (Row{"キャンセル", "two", dir / "two.dat", "", "", ""}));
    EXPECT_THAT(windows.list, ElementsAre(second, third));
    EXPECT_FALSE(windows.flags.m_bAbort);
    EXPECT_FALSE(windows.flags.m_bConverting);
    // The cancelled output keeps what was written.
    EXPECT_GT(std::filesystem::file_size(dir / "two.dat"), 0u);
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "FilesPos 2"),
              windows.calls.end());
}

TEST(ConversionJobClosingTest, ClosingStopsAfterTheChunkAndTouchesNoWindowAgain) {
    // Closing at each of these moments: during the bytes bar, between files, at an error box.
    for (const std::string moment : {"BytesPos 10", "ListCount", "Error"}) {
        SCOPED_TRACE(moment);
        TempDir dir;
        RecordingWindows windows;
        windows.list = {dir / "missing.log", dir / "big.log"};
        WriteFile(dir / "big.log", Repeat(SensLine, 3000));
        int listCounts = 0;
        windows.onCall = [&](const std::string& call) {
            const bool thirdListCount = call == "ListCount" && ++listCounts == 3;
            if (call == moment && (moment != "ListCount" || thirdListCount)) {
                windows.flags.m_bAbort = true;
                windows.flags.m_bClosing = true;
            }
        };
        ConversionJob(windows, OutputFormat::Vantrel).Run();
        EXPECT_EQ(windows.callsWhileClosing, 0);
        EXPECT_TRUE(windows.flags.m_bConverting) << "the flags stay as they were";
        EXPECT_EQ(windows.list.size(), moment == "Error" ? 2u : 1u);
        EXPECT_EQ(windows.rows.back()[0], moment == "ListCount" ? "エラー" : "変換中");
        if (moment == "BytesPos 10") {
            EXPECT_GT(std::filesystem::file_size(dir / "big.dat"), 0u) << "partial output stays";
        }
    }
}

TEST_F(ConversionJobTest, FileErrorsShowABoxMakeAnErrorRowAndTheRunGoesOn) {
    const std::string missing = dir / "missing.log";
    windows.list.push_back(missing);
    std::filesystem::create_directory(dir.path() / "folder.log");
    windows.list.push_back(dir / "folder.log");
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(windows.errors.size(), 2u);
    EXPECT_THAT(windows.errors[0], ::testing::HasSubstr(missing));
    EXPECT_THAT(windows.errors[1], ::testing::HasSubstr(dir / "folder.log"));
    EXPECT_EQ(windows.rows[0], (Row{"エラー", "missing.log", dir / "missing.dat", "0", "0", "0"}));
    EXPECT_EQ(windows.rows[1][0], "エラー");
    EXPECT_EQ(windows.rows[2][0], "○");
    EXPECT_TRUE(windows.list.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.dat")) << "no output for a failed source";
}

TEST_F(ConversionJobTest, AnOutputFolderThatCannotBeUsedIsAFileError) {
    WriteFile(dir / "not-a-folder", "keep me");
    windows.chosenFolderMode = true;
    windows.chosenFolder = dir / "not-a-folder";
    Source("a.log", SensLine);
    Run();
    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_THAT(windows.errors[0], ::testing::HasSubstr(dir / "not-a-folder/a.dat"));
    EXPECT_EQ(windows.rows[0][0], "エラー");
    EXPECT_EQ(ReadFile(dir / "not-a-folder"), "keep me");
}

TEST_F(ConversionJobTest, ChosenFolderAndNumberedNamesNeverOverwrite) {
    std::filesystem::create_directory(dir.path() / "out");
    WriteFile(dir / "out/a.dat", "old");
    std::filesystem::create_directory(dir.path() / "x");
    std::filesystem::create_directory(dir.path() / "y");
    Source("x/a.csv", SensLine);
    Source("y/a.txt", SensLine);
    windows.chosenFolderMode = true;
    windows.chosenFolder = dir / "out";  // no closing separator: the job adds it
    Run();
    EXPECT_EQ(windows.rows[0][2], dir / "out/a_001.dat");
    EXPECT_EQ(windows.rows[1][2], dir / "out/a_002.dat");
    EXPECT_EQ(ReadFile(dir / "out/a.dat"), "old");
}

TEST_F(ConversionJobTest, ANameTakenBetweenTheCheckAndTheCreationIsLeftAlone) {
    Source("a.log", SensLine);
    const std::string taken = dir / "a.dat";
    windows.onCall = [&](const std::string& call) {
        if (call == "DestinationLabel 変換先：" + taken) {
            WriteFile(taken, "someone else's");
        }
    };
    Run();
    EXPECT_EQ(ReadFile(taken), "someone else's");
    EXPECT_EQ(windows.rows[0][0], "○");
    EXPECT_EQ(windows.rows[0][2], dir / "a_001.dat");
    EXPECT_THAT(windows.calls,
                ::testing::Contains("DestinationLabel 変換先：" + (dir / "a_001.dat")));
    EXPECT_EQ(ReadFile(dir / "a_001.dat").substr(0, 14), "$var time msec");
}

TEST_F(ConversionJobTest, RecordsBehindADamagedRecordAtTheEndAreStillConverted) {
    // A bad terminator ends a tokenizer call at once; at the end of the file the job calls again.
    std::string damaged = SenbRecord;
    damaged.back() = 'x';
    Source("a.log", damaged + SensLine + SensLine);
    Run();
    EXPECT_EQ(windows.rows[0][3], "2");
    EXPECT_EQ(windows.rows[0][4], "1");
}

}  // namespace
