// How tavik-convert ends when it is stopped, or started in an unusual state: exit status, a row
// for every file given, and nothing received left unwritten.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// One record is one line of 29 bytes ending in \r\n, so counting '\n' in an output counts records
// once the header lines are taken off.
const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";
// Four $var lines, an empty line and $data come before the first record. An output of 300 records
// therefore has 306 lines.
constexpr std::size_t VantrelHeaderLines = 6;

// Starts tavik-convert with stdout and stderr into files of dir.
pid_t StartTool(const TempDir& dir, const std::vector<std::string>& arguments) {
    // Returns without waiting for the tool, so that a test can feed, signal or watch it while it
    // runs. The caller must collect the process with WaitForExit.
    return StartProcess(
        {TAVIK_CONVERT_PATH, arguments, dir / "stdout.txt", dir / "stderr.txt", {}, {}});
}

// A last line without its '\n' is not counted, so a record that is half written never passes for
// one that arrived.
std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Waits until the file holds at least `lines` lines; false when that takes longer than limit.
bool WaitForLines(const std::string& path, std::size_t lines, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The lines are counted before the clock is looked at, so a file that fills up during the last
    // sleep still counts as in time.
    while (CountLines(ReadFile(path)) < lines) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(StopSignalsTest, ExitStatusAndARowForEveryFileWhenStoppedWhileAPipeSendsNothing) {
    // The second source is a FIFO that delivers some records and then nothing: they must reach
    // the output while the writer waits, and a signal must end the run though no byte comes.
    const struct {
        int signalNumber;  // 0: the FIFO's writer closes instead
        // A stopped run ends with 128 plus the signal's number, as shells report it: SIGINT is 2,
        // which gives 130, and SIGTERM is 15, which gives 143.
        int exitCode;
        // liveStatus is expected of the FIFO, the source being read when the signal comes.
        // laterStatus is expected of the files that follow it on the command line.
        const char* liveStatus;
        const char* laterStatus;
    } cases[] = {
        {SIGINT, 130, "Cancelled", "NotConverted"},
        {SIGTERM, 143, "Cancelled", "NotConverted"},
        {SIGHUP, 129, "Cancelled", "NotConverted"},
        {0, 1, "Converted", "Converted"},  // 1 for the missing file
    };
    // 300 lines of 29 bytes are 8700 bytes. A Linux pipe holds 64 KiB by default, so the single
    // write below completes even if the tool has not begun to read.
    constexpr std::size_t Records = 300;
    std::string sent;
    for (std::size_t i = 0; i < Records; ++i) {
        sent += SensLine;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signalNumber);
        TempDir dir;
        WriteFile(dir / "a.log", SensLine);
        WriteFile(dir / "b.log", SensLine);
        const std::string fifo = dir / "live.log";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Read and write: opening does not wait for the program, and the FIFO ends only when
        // this end closes.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        // The order matters: the missing file must not stop the run, the FIFO holds it up, and
        // a.log and b.log are still waiting when the signal arrives.
        const pid_t child =
            StartTool(dir, {"--json", dir / "missing.log", fifo, dir / "a.log", dir / "b.log"});
        ASSERT_EQ(::write(writer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        const std::string output = dir / "live.dat";
        // This wait must come before the signal. It proves that the tool has written all 300
        // records while its source is still open, which makes the count in the row below exact.
        EXPECT_TRUE(WaitForLines(output, VantrelHeaderLines + Records, 5s))
            << "records that arrived are not in the output while the source waits";
        if (c.signalNumber != 0) {
            ::kill(child, c.signalNumber);
        }
        ::close(writer);
        // With no signal, closing the last writing end is what ends the FIFO, and the tool goes on
        // to a.log and b.log.
        ASSERT_EQ(WaitForExit(child, 5s), c.exitCode);

        const std::string out = ReadFile(dir / "stdout.txt");
        const std::string err = ReadFile(dir / "stderr.txt");
        const std::vector<std::string> rows = {
            "\"source\":\"" + (dir / "missing.log") + "\"",
            "\"source\":\"" + fifo + "\",\"destination\":\"" + output + "\",\"pieces\":[\"" +
                output + "\"],\"status\":\"" + c.liveStatus + "\",\"records\":300,",
            "\"source\":\"" + (dir / "a.log") + "\"",
            "\"source\":\"" + (dir / "b.log") + "\"",
        };
        ASSERT_EQ(CountLines(out), rows.size()) << out;
        std::size_t at = 0;
        for (const std::string& row : rows) {
            // Each search starts where the last row was found, so the rows must also stand in
            // command-line order. After a miss, at is npos and the later rows fail too.
            at = out.find(row, at);
            EXPECT_NE(at, std::string::npos) << row << "\nin\n" << out;
        }
        EXPECT_THAT(out, HasSubstr(std::string("\"status\":\"") + c.laterStatus + "\""));
        const std::string written = ReadFile(output);
        EXPECT_EQ(CountLines(written), VantrelHeaderLines + Records);
        EXPECT_EQ(written.back(), '\n') << "every record received is written, whole";
        if (c.signalNumber != 0) {
            // A file that was not reached has a row and a message but no output, not even an empty
            // one.
            EXPECT_FALSE(std::filesystem::exists(dir / "a.dat"));
            EXPECT_THAT(err, HasSubstr(dir / "a.log" + ": not converted"));
            EXPECT_THAT(err, HasSubstr(dir / "b.log" + ": not converted"));
        }
    }
}

TEST(StopSignalsTest, PerKindOutputsOfAPipeHoldWhatArrivedWhileItSendsNothing) {
    TempDir dir;
    const std::string fifo = dir / "live.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const pid_t child = StartTool(dir, {"--per-kind", "-f", "csv", fifo});
    // Records of two kinds in one stream, so that two outputs are open at once while the source is
    // silent.
    const std::string sent = SensLine + SensLine + "temp,,12345679,21\r\n";
    ASSERT_EQ(::write(writer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    // Each output has one line more than the records of its kind: two sens records make 3 lines
    // and one temp record makes 2.
    EXPECT_TRUE(WaitForLines(dir / "live_sens.csv", 3, 5s));
    EXPECT_TRUE(WaitForLines(dir / "live_temp.csv", 2, 5s));
    ::close(writer);
    EXPECT_EQ(WaitForExit(child, 5s), 0);
    // Still 3 after the end of the input: closing the outputs adds nothing to what was there while
    // the tool waited.
    EXPECT_EQ(CountLines(ReadFile(dir / "live_sens.csv")), 3u);
}

// Waits until the program's main thread waits in the open of a FIFO that has no writer.
bool WaitForFifoOpen(pid_t child, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // On Linux, wchan names the kernel function in which the process's main thread sleeps. Where
    // the kernel hides that name, the wait runs into its limit and returns false instead of
    // passing by chance.
    const std::string wchan = "/proc/" + std::to_string(child) + "/wchan";
    while (ReadFile(wchan) != "wait_for_partner") {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(StopSignalsTest, AStoppedFileNamesWhereItsRecordsStay) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string sent;  // nothing: no writer ever opens the FIFO
        std::string json;
        std::string message;
    } cases[] = {
        {"waiting for a writer",
         {},
         "",
         R"("destination":"","pieces":[],"status":"Cancelled")",
         "nothing was written"},
        {"per kind",
         {"--per-kind", "-f", "csv"},
         SensLine + SensLine + "temp,,12345679,21\r\n",
         R"("status":"Cancelled","records":3,)",
         "the 3 records written stay in OUT/live_sens.csv and OUT/live_temp.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string fifo = dir / "live.log";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--json", fifo});
        const pid_t child = StartTool(dir, arguments);
        int writer = -1;
        if (c.sent.empty()) {
            // A signal sent earlier could arrive before the tool reaches the FIFO. Here it must
            // break into the open call itself, when no output exists yet.
            ASSERT_TRUE(WaitForFifoOpen(child, 5s));
        } else {
            // Opening for writing alone blocks until the tool has opened the FIFO for reading, so
            // no other wait for the tool's start is needed.
            writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_EQ(::write(writer, c.sent.data(), c.sent.size()),
                      static_cast<ssize_t>(c.sent.size()));
            ASSERT_TRUE(WaitForLines(dir / "live_temp.csv", 1, 5s));
        }
        ::kill(child, SIGINT);
        EXPECT_EQ(WaitForExit(child, 5s), 128 + SIGINT);
        // The writing end stays open until the tool has exited, so the end of the input cannot be
        // what ended the run.
        if (writer >= 0) {
            ::close(writer);
        }
        EXPECT_THAT(ReadFile(dir / "stdout.txt"), HasSubstr(c.json));
        std::string message = c.message;
        // OUT stands for the test's folder and occurs twice or not at all. Each replace takes the
        // first one left, so the folder's own path must not contain OUT.
        if (const auto at = message.find("OUT"); at != std::string::npos) {
            message.replace(at, 3, dir.path().string());
            message.replace(message.find("OUT"), 3, dir.path().string());
        }
        // The whole of stderr is compared, so the stop gives one line and nothing besides it.
        EXPECT_EQ(ReadFile(dir / "stderr.txt"),
                  "tavik-convert: " + fifo + ": stopped by SIGINT; " + message + "\n");
    }
}

TEST(StopSignalsTest, ARegularFileStoppedMidwayKeepsWholeLinesAndCountsThem) {
    TempDir dir;
    std::string log;
    // Two million lines of 29 bytes make 58 MB, enough to keep the conversion busy until the
    // signal arrives.
    for (int i = 0; i < 2000000; ++i) {
        log += SensLine;
    }
    WriteFile(dir / "big.log", log);
    WriteFile(dir / "a.log", SensLine);
    const pid_t child = StartTool(dir, {"--json", dir / "big.log", dir / "a.log"});
    // The output exists only once the job runs, and the handlers are in place before that.
    while (!std::filesystem::exists(dir / "big.dat")) {
        std::this_thread::sleep_for(1ms);
    }
    ::kill(child, SIGTERM);
    ASSERT_EQ(WaitForExit(child, 20s), 128 + SIGTERM);
    const std::string written = ReadFile(dir / "big.dat");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n') << "flushed up to a whole line";
    // The subtraction is unsigned: an output with fewer lines than the header would wrap to a huge
    // number and fail the next check.
    const std::size_t records = CountLines(written) - VantrelHeaderLines;
    EXPECT_LT(records, 2000000u) << "stopped before the end";
    const std::string out = ReadFile(dir / "stdout.txt");
    // Where the run stops differs from time to time, so the expected count is taken from the
    // output. The row must agree with it exactly.
    EXPECT_THAT(out,
                HasSubstr("\"status\":\"Cancelled\",\"records\":" + std::to_string(records) + ","));
    EXPECT_THAT(out, HasSubstr("\"status\":\"NotConverted\""));
}

TEST(StopSignalsTest, StartedWithClosedStdoutAndStderrNoMessageGoesIntoAnOutput) {
    TempDir dir;
    WriteFile(dir / "a.log", SensLine);
    WriteFile(dir / "b.log", SensLine);
    const std::string tool = std::string("'") + TAVIK_CONVERT_PATH + "' ";
    // The table and the missing file's message would go to descriptors 1 and 2, which the first
    // output would otherwise get.
    const int status = std::system(
        (tool + "'" + (dir / "a.log") + "' '" + (dir / "missing.log") + "' >&- 2>&-").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // b.log has the same content as a.log and is converted with its descriptors open, which gives
    // the clean output to compare with.
    ASSERT_EQ(std::system((tool + "'" + (dir / "b.log") + "' >/dev/null").c_str()), 0);
    // A single stray byte of the table or of the error message in a.dat would make the two outputs
    // differ.
    EXPECT_EQ(ReadFile(dir / "a.dat"), ReadFile(dir / "b.dat"));
}

}  // namespace
