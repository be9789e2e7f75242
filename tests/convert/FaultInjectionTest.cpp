// File faults met by a real run on real files: sources and output folders that cannot be used,
// sources that vanish or shrink while they are converted.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "convert/ConversionJob.h"
#include "convert/RecordingWindows.h"
#include "support/TestFiles.h"

namespace {

using ::testing::HasSubstr;
using Row = RecordingWindows::Row;

const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";  // 29 bytes
const std::string Header =
    "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n";
const std::string DataLine = "12345678,120,-35,1002\r\n";

std::string Lines(int count) {
    std::string text;
    text.reserve(SensLine.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        text += SensLine;
    }
    return text;
}

std::string Cause(int code) {
    return std::generic_category().message(code);
}

bool IsRoot() {
    return ::geteuid() == 0;
}

Row ErrorRow(const std::string& sourceName, const std::string& destination) {
    return {"エラー", sourceName, destination, "0", "0", "0"};
}

class FaultInjectionTest : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingWindows windows;

    std::string Source(const std::string& name, std::string_view content) {
        const std::string path = dir / name;
        WriteFile(path, content);
        windows.list.push_back(path);
        return path;
    }
    void Run() { ConversionJob(windows, OutputFormat::Vantrel).Run(); }
};

TEST_F(FaultInjectionTest, ASourceThatCannotBeOpenedIsAnErrorAndTheRunGoesOn) {
    struct Case {
        std::string name;
        int code;
    };
    std::vector<Case> cases = {{"missing.log", ENOENT}, {"folder.log", EISDIR}};
    std::filesystem::create_directory(dir.path() / "folder.log");
    if (!IsRoot()) {  // root reads whatever the permissions say
        WriteFile(dir / "unreadable.log", SensLine);
        ::chmod((dir / "unreadable.log").c_str(), 0200);
        cases.push_back({"unreadable.log", EACCES});
    }
    for (const Case& c : cases) {
        windows.list.push_back(dir / c.name);
    }
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(windows.errors.size(), cases.size());
    ASSERT_EQ(windows.rows.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_THAT(windows.errors[i], HasSubstr(dir / cases[i].name));
        EXPECT_THAT(windows.errors[i], HasSubstr(Cause(cases[i].code)));
        const std::string output =
            dir / (cases[i].name.substr(0, cases[i].name.size() - 4) + ".dat");
        EXPECT_EQ(windows.rows[i], ErrorRow(cases[i].name, output));
        EXPECT_FALSE(std::filesystem::exists(output)) << "no output without a source";
    }
    EXPECT_EQ(windows.rows.back()[0], "○");
    EXPECT_TRUE(windows.list.empty());
}

TEST_F(FaultInjectionTest, AReadThatFailsIsAnErrorAndTheRunGoesOn) {
    // This process's own memory file opens as a file, but reading at its start (address 0)
    // fails with EIO: a real failing read, on the job's reading thread.
    const std::string failing = "/proc/self/mem";
    if (!std::filesystem::exists(failing)) {
        GTEST_SKIP() << "no " << failing;
    }
    windows.chosenFolderMode = true;
    windows.chosenFolder = dir.path().string();
    windows.list.push_back(failing);
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_THAT(windows.errors[0], HasSubstr(failing + " : "));
    EXPECT_THAT(windows.errors[0], HasSubstr(Cause(EIO)));
    EXPECT_EQ(windows.rows[0], ErrorRow("mem", dir / "mem.dat"));
    EXPECT_EQ(ReadFile(dir / "mem.dat"), "") << "created before the read, kept after it";
    EXPECT_EQ(windows.rows[1][0], "○");
    EXPECT_TRUE(windows.list.empty());
}

TEST_F(FaultInjectionTest, ASourceDeletedDuringTheRun) {
    // Deleted while it is read: what is open stays readable, so it converts in full. Deleted
    // while it waits in the list: an error when its turn comes.
    const std::string first = Source("first.log", Lines(100'000));
    const std::string second = Source("second.log", SensLine);
    windows.onCall = [&](const std::string& call) {
        if (call == "BytesPos 10") {
            std::filesystem::remove(first);
            std::filesystem::remove(second);
        }
    };
    Run();
    EXPECT_EQ(windows.rows[0], (Row{"○", "first.log", dir / "first.dat", "100000", "0", "0"}));
    EXPECT_EQ(std::filesystem::file_size(dir / "first.dat"),
              Header.size() + 100'000 * DataLine.size());
    EXPECT_EQ(windows.rows[1], ErrorRow("second.log", dir / "second.dat"));
    ASSERT_EQ(windows.errors.size(), 1u);
    EXPECT_THAT(windows.errors[0], HasSubstr(second));
    EXPECT_THAT(windows.errors[0], HasSubstr(Cause(ENOENT)));
}

TEST_F(FaultInjectionTest, ASourceTruncatedDuringItsConversionEndsWhereItNowEnds) {
    constexpr int Total = 140'000;  // about 4 MB, far more than is read ahead
    const struct {
        const char* name;
        std::uintmax_t truncateTo;
    } cases[] = {
        // Behind what was read so far, mid-record: the lines before the cut, the rest carried.
        {"shortened", 100'000 * SensLine.size() + 10},
        // Before what was read so far: the lines read already, nothing more.
        {"emptied", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindows run;
        const std::string source = dir / c.name;
        WriteFile(source, Lines(Total));
        run.list.push_back(source);
        run.onCall = [&](const std::string& call) {
            if (call == "BytesPos 1") {
                std::filesystem::resize_file(source, c.truncateTo);
            }
        };
        ConversionJob(run, OutputFormat::Vantrel).Run();

        ASSERT_EQ(run.rows.size(), 1u);
        EXPECT_TRUE(run.errors.empty());
        const Row& row = run.rows[0];
        EXPECT_EQ(row[0], "○");
        const int records = std::stoi(row[3]);
        EXPECT_GT(records, 0);
        EXPECT_LT(records, Total);
        if (c.truncateTo != 0) {
            EXPECT_EQ(records, 100'000);
            EXPECT_EQ(row[5], "10") << "the cut record's bytes are carried to the end";
        }
        // The output holds exactly the rows counted, in full.
        std::string expected = Header;
        for (int i = 0; i < records; ++i) {
            expected += DataLine;
        }
        EXPECT_TRUE(ReadFile(dir / (std::string(c.name) + ".dat")) == expected);
    }
}

TEST_F(FaultInjectionTest, AnOutputThatCannotBeCreatedIsAnErrorAndChangesNothing) {
    struct Case {
        std::string folder;
        std::string source;
        std::string output;
        int code;
    };
    // The longest name a folder holds, so that the output's name, one byte longer, cannot be.
    const std::string longBase(NAME_MAX - 3, 'n');
    std::vector<Case> cases = {{"long", longBase + ".l", longBase + ".dat", ENAMETOOLONG}};
    if (!IsRoot()) {  // root writes into any folder
        cases.push_back({"readonly", "a.log", "a.dat", EACCES});
    }
    for (const Case& c : cases) {
        std::filesystem::create_directory(dir.path() / c.folder);
        Source(c.folder + "/" + c.source, SensLine);
        WriteFile(dir / (c.folder + "/keep.dat"), "keep");
        ::chmod((dir / c.folder).c_str(), c.folder == "readonly" ? 0555 : 0755);
    }
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(windows.errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].folder);
        const std::string output = dir / (cases[i].folder + "/" + cases[i].output);
        EXPECT_THAT(windows.errors[i], HasSubstr(output));
        EXPECT_THAT(windows.errors[i], HasSubstr(Cause(cases[i].code)));
        EXPECT_EQ(windows.rows[i], ErrorRow(cases[i].source, output));
        EXPECT_EQ(ReadFile(dir / (cases[i].folder + "/" + cases[i].source)), SensLine);
        EXPECT_EQ(ReadFile(dir / (cases[i].folder + "/keep.dat")), "keep");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(dir.path() / cases[i].folder)) {
            ++entries;
        }
        EXPECT_EQ(entries, 2u) << "nothing was created";
    }
    EXPECT_EQ(windows.rows.back()[0], "○");
    EXPECT_TRUE(windows.list.empty());
    ::chmod((dir / "readonly").c_str(), 0755);
}

TEST_F(FaultInjectionTest, ANameTakenJustBeforeTheNextCsvPieceIsCreatedIsLeftAlone) {
    std::string log;
    for (int i = 0; i < 5; ++i) {
        log += "temp,," + std::to_string(10000000 + i) + ",1\r\n";
    }
    Source("data.log", log);
    const std::string taken = dir / "data_001.csv";
    windows.csv.rowLimit = 2;
    windows.csv.timeStyle = CsvTimeStyle::MsSinceMidnight;
    windows.onCall = [&](const std::string& call) {
        if (call == "DestinationLabel 変換先：" + taken) {
            WriteFile(taken, "someone else's");
        }
    };
    ConversionJob(windows, OutputFormat::Csv).Run();

    EXPECT_EQ(ReadFile(taken), "someone else's");
    EXPECT_THAT(windows.pieces[0], ::testing::ElementsAre(dir / "data.csv", dir / "data_002.csv",
                                                          dir / "data_003.csv"));
    EXPECT_THAT(windows.calls, ::testing::Contains("Cell 0,2 " + (dir / "data_002.csv")));
    EXPECT_EQ(windows.rows[0], (Row{"○", "data.log", dir / "data_003.csv", "5", "0", "0"}));
    EXPECT_EQ(ReadFile(dir / "data_002.csv"), "temp,,10000002,1\r\ntemp,,10000003,1\r\n");
}

}  // namespace
