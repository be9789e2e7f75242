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
#include "convert/JobTestFixture.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

namespace {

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

bool IsRoot() {
    return ::geteuid() == 0;
}

// A file that ended in an error of this operation, code and path.
void ExpectError(const FileResult& result, FileError::Operation operation, int code,
                 const std::string& path, const std::string& destination) {
    EXPECT_EQ(result.status, ResultStatus::Error);
    EXPECT_EQ(result.destination, destination);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->operation, operation);
    EXPECT_EQ(result.error->code, code);
    EXPECT_EQ(result.error->path, path);
}

class FaultInjectionTest : public JobTestFixture {};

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
        events.sources.push_back(dir / c.name);
    }
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(events.results.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string output =
            dir / (cases[i].name.substr(0, cases[i].name.size() - 4) + ".dat");
        ExpectError(events.results[i], FileError::Operation::Open, cases[i].code,
                    dir / cases[i].name, output);
        EXPECT_FALSE(std::filesystem::exists(output)) << "no output without a source";
    }
    EXPECT_EQ(events.results.back().status, ResultStatus::Converted);
    EXPECT_TRUE(events.sources.empty());
}

TEST_F(FaultInjectionTest, AReadThatFailsIsAnErrorAndTheRunGoesOn) {
    // This process's own memory file opens as a file, but reading at its start (address 0)
    // fails with EIO: a real failing read, on the job's reading thread.
    const std::string failing = "/proc/self/mem";
    if (!std::filesystem::exists(failing)) {
        GTEST_SKIP() << "no " << failing;
    }
    request.outputFolder = dir.path().string();
    events.sources.push_back(failing);
    Source("good.log", SensLine);
    Run();

    ASSERT_EQ(events.results.size(), 2u);
    ExpectError(events.results[0], FileError::Operation::Read, EIO, failing, dir / "mem.dat");
    EXPECT_THAT(PiecePaths(events.results[0]), ::testing::ElementsAre(dir / "mem.dat"));
    EXPECT_EQ(ReadFile(dir / "mem.dat"), "") << "created before the read, kept after it";
    EXPECT_EQ(events.results[1].status, ResultStatus::Converted);
    EXPECT_TRUE(events.sources.empty());
}

TEST_F(FaultInjectionTest, ASourceDeletedDuringTheRun) {
    // Deleted while it is read: what is open stays readable, so it converts in full. Deleted
    // while it waits in the list: an error when its turn comes.
    const std::string first = Source("first.log", Lines(100'000));
    const std::string second = Source("second.log", SensLine);
    events.onEvent = [&](const std::string& line) {
        if (line == "Progress 0 10") {
            std::filesystem::remove(first);
            std::filesystem::remove(second);
        }
    };
    Run();
    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[0].status, ResultStatus::Converted);
    EXPECT_EQ(events.results[0].records, 100'000u);
    EXPECT_EQ(std::filesystem::file_size(dir / "first.dat"),
              Header.size() + 100'000 * DataLine.size());
    ExpectError(events.results[1], FileError::Operation::Open, ENOENT, second, dir / "second.dat");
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
        RecordingEvents run;
        const std::string source = dir / c.name;
        WriteFile(source, Lines(Total));
        run.sources.push_back(source);
        run.onEvent = [&](const std::string& line) {
            if (line == "Progress 0 1") {
                std::filesystem::resize_file(source, c.truncateTo);
            }
        };
        ConversionJob(ConversionRequest{}, run).Run();

        ASSERT_EQ(run.results.size(), 1u);
        const FileResult& result = run.results[0];
        EXPECT_EQ(result.status, ResultStatus::Converted);
        const std::uint64_t records = result.records;
        EXPECT_GT(records, 0u);
        EXPECT_LT(records, static_cast<std::uint64_t>(Total));
        if (c.truncateTo != 0) {
            EXPECT_EQ(records, 100'000u);
            EXPECT_EQ(result.skippedBytes, 10u) << "the cut record's bytes are carried to the end";
        }
        // The output holds exactly the records counted, in full.
        std::string expected = Header;
        for (std::uint64_t i = 0; i < records; ++i) {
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

    ASSERT_EQ(events.results.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].folder);
        const std::string output = dir / (cases[i].folder + "/" + cases[i].output);
        ExpectError(events.results[i], FileError::Operation::Create, cases[i].code, output, output);
        EXPECT_TRUE(events.results[i].pieces.empty());
        EXPECT_EQ(ReadFile(dir / (cases[i].folder + "/" + cases[i].source)), SensLine);
        EXPECT_EQ(ReadFile(dir / (cases[i].folder + "/keep.dat")), "keep");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(dir.path() / cases[i].folder)) {
            ++entries;
        }
        EXPECT_EQ(entries, 2u) << "nothing was created";
    }
    EXPECT_EQ(events.results.back().status, ResultStatus::Converted);
    EXPECT_TRUE(events.sources.empty());
    ::chmod((dir / "readonly").c_str(), 0755);
}

TEST_F(FaultInjectionTest, APathWithANulByteIsRefusedInsteadOfCutShort) {
    // Cut at the NUL, each path names a.log: read in the source's place, or taken for every
    // candidate output name for ever.
    using namespace std::string_literals;
    WriteFile(dir / "a.log", SensLine);
    const std::string readInstead = dir / "a.log\0ignored"s;
    const std::string searchedForEver = dir / "a.log\0/x.log"s;
    events.sources = {readInstead, searchedForEver};
    Run();
    ASSERT_EQ(events.results.size(), 2u);
    ExpectError(events.results[0], FileError::Operation::Open, EINVAL, readInstead, dir / "a.dat");
    ExpectError(events.results[1], FileError::Operation::Open, EINVAL, searchedForEver,
                dir / "a.log\0/x.dat"s);

    // An output folder with a NUL byte: the output cannot be created.
    request.outputFolder = dir / "a.log\0"s;
    const std::string good = Source("good.log", SensLine);
    Run();
    ASSERT_EQ(events.results.size(), 3u);
    ExpectError(events.results[2], FileError::Operation::Create, EINVAL, dir / "a.log\0/good.dat"s,
                dir / "a.log\0/good.dat"s);
    EXPECT_EQ(ReadFile(dir / "a.log"), SensLine);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "nothing was created";
}

TEST_F(FaultInjectionTest, AnOutputThatIsGoneBeforeItsCloseIsAnError) {
    // Its writes all succeed into a file that no longer stands under its name: the output is
    // lost, and must not be reported as converted.
    const struct {
        const char* name;
        void (*remove)(const std::filesystem::path& folder);
    } cases[] = {
        {"output deleted", [](const auto& folder) { std::filesystem::remove(folder / "a.dat"); }},
        {"folder deleted", [](const auto& folder) { std::filesystem::remove_all(folder); }},
        {"folder moved",
         [](const auto& folder) { std::filesystem::rename(folder, folder.string() + "-moved"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::filesystem::path folder = caseDir.path() / "out";
        request.outputFolder = folder.string();
        std::filesystem::create_directory(folder);
        WriteFile(caseDir / "a.log", Lines(100'000));
        RecordingEvents caseEvents;
        caseEvents.sources = {caseDir / "a.log"};
        caseEvents.onEvent = [&](const std::string& line) {
            if (line == "Progress 0 10") {
                c.remove(folder);
            }
        };
        ConversionJob(request, caseEvents).Run();
        ASSERT_EQ(caseEvents.results.size(), 1u);
        ExpectError(caseEvents.results[0], FileError::Operation::Close, ENOENT,
                    (folder / "a.dat").string(), (folder / "a.dat").string());
    }
}

TEST_F(FaultInjectionTest, ANameTakenJustBeforeTheNextCsvPieceIsCreatedIsLeftAlone) {
    std::string log;
    for (int i = 0; i < 5; ++i) {
        log += "temp,," + std::to_string(10000000 + i) + ",1\r\n";
    }
    Source("data.log", log);
    const std::string taken = dir / "data_001.csv";
    request = ConversionRequest{OutputFormat::Csv, {2, CsvTimeStyle::MsSinceMidnight}, {}};
    events.onEvent = [&](const std::string& line) {
        if (line == "DestinationChosen 0 " + taken) {
            WriteFile(taken, "someone else's");
        }
    };
    Run();

    EXPECT_EQ(ReadFile(taken), "someone else's");
    const FileResult& result = events.results.at(0);
    EXPECT_THAT(PiecePaths(result), ::testing::ElementsAre(dir / "data.csv", dir / "data_002.csv",
                                                           dir / "data_003.csv"));
    EXPECT_THAT(events.transcript,
                ::testing::IsSupersetOf({"DestinationChosen 0 " + taken,
                                         "DestinationChosen 0 " + (dir / "data_002.csv")}));
    EXPECT_EQ(result.status, ResultStatus::Converted);
    EXPECT_EQ(result.destination, dir / "data_003.csv");
    EXPECT_EQ(result.records, 5u);
    EXPECT_EQ(ReadFile(dir / "data_002.csv"), "temp,,10000002,1\r\ntemp,,10000003,1\r\n");
}

}  // namespace
