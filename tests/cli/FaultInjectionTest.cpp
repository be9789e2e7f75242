// Writes that fail part-way, on real files: tavik-convert runs under a file size limit, as on a
// disk that fills up, and with its results going to a full device.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fileio/OutputFile.h"
#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::HasSubstr;

using Outcome = ProcessOutcome;

// Runs tavik-convert with stdout into `stdoutPath` and, when fileSizeLimit is not 0, no file of
// the process allowed to grow beyond it. SIGXFSZ keeps its default action, as in a shell after
// `ulimit -f`: the tool itself must make a write past the limit fail with EFBIG instead of
// being killed.
Outcome RunTool(const TempDir& dir, const std::vector<std::string>& arguments, rlim_t fileSizeLimit,
                const std::string& stdoutPath, void (*beforeExec)() = nullptr,
                std::vector<std::string> setVariables = {}) {
    return RunProcess({TAVIK_CONVERT_PATH,
                       arguments,
                       stdoutPath,
                       dir / "stderr.txt",
                       {},
                       [=] {
                           if (fileSizeLimit != 0) {
                               const rlimit limit{fileSizeLimit, fileSizeLimit};
                               ::setrlimit(RLIMIT_FSIZE, &limit);
                               ::signal(SIGXFSZ, SIG_DFL);
                           }
                           if (beforeExec != nullptr) {
                               beforeExec();
                           }
                       },
                       std::move(setVariables)});
}

const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";  // 29 bytes
const std::string Header =
    "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n";
const std::string DataLine = "12345678,120,-35,1002\r\n";

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A failed file's object ends in the sentence printed on stderr: a failed write names the
// output and the cause.
std::string JsonLine(const std::string& source, const std::string& destination,
                     const std::string& status, int records) {
    std::string line = "{\"source\":\"" + source + "\",\"destination\":\"" + destination +
                       "\",\"pieces\":[\"" + destination + "\"],\"status\":\"" + status +
                       "\",\"records\":" + std::to_string(records) +
                       ",\"skippedRecords\":0,\"skippedBytes\":0,\"valuesCut\":0";
    if (status == "Error") {
        line += ",\"error\":\"" + destination + " : 書き込みに失敗しました。(" +
                std::generic_category().message(EFBIG) + ")\"";
    }
    return line + "}\n";
}

// A quarter of the output buffer: one output fails while it is written, a smaller one only
// when the rest of its buffer is written at its close.
constexpr rlim_t Limit = FileIoBufferSize / 4;

TEST(CliFaultInjectionTest, AWriteThatFailsPartWayIsAnErrorAndKeepsWhatWasWritten) {
    TempDir dir;
    const struct {
        const char* name;
        std::size_t lines;
    } sources[] = {
        {"while-writing", 2 * FileIoBufferSize / DataLine.size()},
        {"at-close", FileIoBufferSize / 2 / DataLine.size()},
    };
    std::vector<std::string> arguments = {"--json"};
    for (const auto& source : sources) {
        WriteFile(dir / (std::string(source.name) + ".log"), Repeat(SensLine, source.lines));
        arguments.push_back(dir / (std::string(source.name) + ".log"));
    }
    WriteFile(dir / "small.log", SensLine);
    WriteFile(dir / "small.dat", "old");
    arguments.push_back(dir / "small.log");

    const Outcome run = RunTool(dir, arguments, Limit, dir / "out.json");
    EXPECT_EQ(run.exitCode, 1);
    std::string expectedJson;
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string output = dir / (std::string(source.name) + ".dat");
        EXPECT_THAT(run.err, HasSubstr(output + " : "));
        expectedJson += JsonLine(dir / (std::string(source.name) + ".log"), output, "Error", 0);
        // Every byte up to the limit reached the disk: the output's beginning, intact.
        const std::string written = ReadFile(output);
        EXPECT_EQ(written.size(), Limit);
        EXPECT_TRUE(written == (Header + Repeat(DataLine, source.lines)).substr(0, Limit));
        EXPECT_EQ(ReadFile(dir / (std::string(source.name) + ".log")),
                  Repeat(SensLine, source.lines));
    }
    EXPECT_THAT(run.err, HasSubstr(std::generic_category().message(EFBIG)));
    expectedJson += JsonLine(dir / "small.log", dir / "small_001.dat", "Converted", 1);
    EXPECT_EQ(run.out, expectedJson);
    EXPECT_EQ(ReadFile(dir / "small.dat"), "old");
    EXPECT_EQ(ReadFile(dir / "small_001.dat"), Header + DataLine);
}

TEST(CliFaultInjectionTest, ACsvPieceThatCannotBeClosedAtASplitIsAnError) {
    TempDir dir;
    // Pieces larger than the limit: the first one fails when it is closed for the second.
    const std::size_t rows = 2 * Limit / SensLine.size();
    WriteFile(dir / "s.log", Repeat(SensLine, 3 * rows));
    WriteFile(dir / "t.log", SensLine);
    const Outcome run = RunTool(dir,
                                {"--json", "-f", "csv", "-t", "msec", "-s", std::to_string(rows),
                                 dir / "s.log", dir / "t.log"},
                                Limit, dir / "out.json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(dir / "s.csv"));
    EXPECT_THAT(run.err, HasSubstr(std::generic_category().message(EFBIG)));
    EXPECT_EQ(run.out, JsonLine(dir / "s.log", dir / "s.csv", "Error", 0) +
                           JsonLine(dir / "t.log", dir / "t.csv", "Converted", 1));
    const std::string written = ReadFile(dir / "s.csv");
    EXPECT_EQ(written.size(), Limit);
    EXPECT_TRUE(written == Repeat(SensLine, rows).substr(0, Limit));
    EXPECT_FALSE(std::filesystem::exists(dir / "s_001.csv")) << "no piece after the failure";
}

TEST(CliFaultInjectionTest, NoThreadToBeHadIsAnErrorOfEachFileNotAnAbort) {
    TempDir dir;
    // Open to the unprivileged user that the tool runs as.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    WriteFile(dir / "a.log", SensLine);
    WriteFile(dir / "b.log", SensLine);
    const Outcome run = RunTool(dir, {"--json", dir / "a.log", dir / "b.log"}, 0, dir / "out.json",
                                [] {
                                    // The kernel holds only other users than root to the limit.
                                    if (::geteuid() == 0) {
                                        ::setgroups(0, nullptr);
                                        if (::setresgid(65534, 65534, 65534) != 0 ||
                                            ::setresuid(65534, 65534, 65534) != 0) {
                                            ::_exit(126);
                                        }
                                    }
                                    const rlimit oneProcess{1, 1};
                                    ::setrlimit(RLIMIT_NPROC, &oneProcess);
                                },
                                // A sanitizer's leak check at the end needs a thread of its own.
                                {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string cause = "(" + std::generic_category().message(EAGAIN) + ")";
    std::string expectedErr;
    std::string expectedJson;
    for (const std::string name : {"a.log", "b.log"}) {
        const std::string sentence = dir / name + " : 読み込みに失敗しました。" + cause;
        expectedErr += "tavik-convert: " + sentence + "\n";
        expectedJson += "{\"source\":\"" + (dir / name) +
                        "\",\"destination\":\"\",\"pieces\":[],\"status\":\"Error\",\"records\":0,"
                        "\"skippedRecords\":0,\"skippedBytes\":0,\"valuesCut\":0,\"error\":\"" +
                        sentence + "\"}\n";
    }
    EXPECT_EQ(run.err, expectedErr);
    EXPECT_EQ(run.out, expectedJson);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dat")) << "no output for a file not read";
}

TEST(CliFaultInjectionTest, ResultsThatCannotBeWrittenAreAFailure) {
    TempDir dir;
    WriteFile(dir / "a.log", SensLine);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{dir / "a.log"}, {"--json", dir / "a.log"}, {"--version"}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome run = RunTool(dir, arguments, 0, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.err, HasSubstr("cannot write to standard output"));
        EXPECT_THAT(run.err, HasSubstr(std::generic_category().message(ENOSPC)));
    }
    EXPECT_EQ(ReadFile(dir / "a.dat"), Header + DataLine) << "the conversion itself succeeded";
}

}  // namespace
