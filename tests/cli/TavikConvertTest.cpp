// Runs the tavik-convert binary end to end on small fixtures.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "testkit/LogBytes.h"
#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::HasSubstr;

using Outcome = ProcessOutcome;

// arguments as a shell takes them.
Outcome RunTool(const TempDir&, const std::string& arguments) {
    // The shell splits the arguments, so callers put paths in single quotes. The empty strings
    // stand where other tests name files for stdout and stderr; here both texts come back in the
    // Outcome.
    return RunProcess(
        {"/bin/sh", {"-c", std::string(TAVIK_CONVERT_PATH) + " " + arguments}, "", "", {}, {}});
}

const std::string SenbRecord =
    bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + terminator;

TEST(TavikConvertTest, ConvertsToVantrelAndPrintsTheResultsTable) {
    TempDir dir;
    WriteFile(dir / "a.log", SenbRecord);
    WriteFile(dir / "ok.log", "OK\r\nOK\r\nOK\r\nOK\r\nOK\r\nOK\r\nOK\r\nOK\r\nOK\r\nOK\r\n");
    const Outcome run = RunTool(dir, "'" + (dir / "a.log") + "' '" + (dir / "ok.log") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The source is shown by its name and the destination by its full path. ok.log holds no
    // record, so its ten lines of 4 bytes are counted as 40 skipped bytes and its mark differs,
    // yet the exit status stays 0.
    EXPECT_EQ(run.out,
              "状態\t変換元ファイル\t変換先ファイル\t出力データ個数\tスキップデータ個数\tスキップデ"
              "ータバイト数\n"
              "○\ta.log\t" +
                  (dir / "a.dat") +
                  "\t1\t0\t0\n"
                  "×\tok.log\t" +
                  (dir / "ok.dat") + "\t0\t0\t40\n");
    EXPECT_EQ(ReadFile(dir / "a.dat"),
              "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n"
              "12345,-123,1,32767\r\n");
}

TEST(TavikConvertTest, CsvPiecesAsJsonIntoAFolderThatIsCreated) {
    TempDir dir;
    WriteFile(dir / "s.log",
              "sens,,12345678,1,2,3\r\nnoise sens,,123456789,4,5,6\r\nsens,,00000001,7,8,9\r\n");
    // With -s 2 a piece takes two records, so the third one starts s_001.csv. Neither out nor
    // out/deep exists before the run.
    const Outcome run = RunTool(dir, "-f csv -t msec -s 2 --json -o '" + (dir / "out/deep") +
                                         "' '" + (dir / "s.log") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // destination names the last piece, while pieces lists them all in order. The 6 skipped bytes
    // are "noise " with its space; the record right after it is still found.
    EXPECT_EQ(run.out, "{\"source\":\"" + (dir / "s.log") + "\",\"destination\":\"" +
                           (dir / "out/deep/s_001.csv") + "\",\"pieces\":[\"" +
                           (dir / "out/deep/s.csv") + "\",\"" + (dir / "out/deep/s_001.csv") +
                           "\"],\"status\":\"ConvertedWithSkips\",\"records\":3,"
                           "\"skippedRecords\":0,\"skippedBytes\":6,\"valuesCut\":0}\n");
    // The nine-digit time 123456789 is read as 12:34:56.789, and -t msec turns it into 45296 *
    // 1000 + 789 = 45296789. The eight-digit 12345678 stays as it is, and 00000001 loses its
    // zeros.
    EXPECT_EQ(ReadFile(dir / "out/deep/s.csv"), "sens,,12345678,1,2,3\r\nsens,,45296789,4,5,6\r\n");
    EXPECT_EQ(ReadFile(dir / "out/deep/s_001.csv"), "sens,,1,7,8,9\r\n");
}

// Fields the records keep only the low bits of are counted; the records are converted as ever.
TEST(TavikConvertTest, ValuesCutToFitAreCountedInTheJson) {
    TempDir dir;
    // Three fields are too large for their place: 300, 40000 and 70000. The values 1 and -2 fit
    // and are not counted.
    WriteFile(dir / "c.log", "adin,300,12345678,40000\r\nsens,,12345678,1,-2,70000\r\n");
    const Outcome run = RunTool(dir, "--json '" + (dir / "c.log") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("\"status\":\"Converted\",\"records\":2,\"skippedRecords\":0,"
                                   "\"skippedBytes\":0,\"valuesCut\":3}\n"));
}

TEST(TavikConvertTest, AFailedFileIsReportedAndTheOthersAreStillConverted) {
    TempDir dir;
    WriteFile(dir / "good.log", SenbRecord);
    const Outcome run =
        RunTool(dir, "--json '" + (dir / "missing.log") + "' '" + (dir / "good.log") + "'");
    // One failed file sets the status for the whole run, although the file after it is converted.
    EXPECT_EQ(run.exitCode, 1);
    // The same sentence on stderr and in the file's JSON object.
    const std::string sentence = "ファイル " + (dir / "missing.log") + " を開けませんでした。(" +
                                 std::generic_category().message(ENOENT) + ")";
    EXPECT_EQ(run.err, "tavik-convert: " + sentence + "\n");
    EXPECT_THAT(run.out, HasSubstr("\"status\":\"Error\",\"records\":0,\"skippedRecords\":0,"
                                   "\"skippedBytes\":0,\"valuesCut\":0,\"error\":\"" +
                                   sentence + "\"}\n"));
    EXPECT_THAT(run.out, HasSubstr("\"status\":\"Converted\",\"records\":1"));
}

TEST(TavikConvertTest, EachFilesResultIsPrintedAsSoonAsTheFileEnds) {
    // The second source is a pipe that gets its bytes only once the first file's row was read:
    // a tool that printed at the end of the run would wait for ever.
    TempDir dir;
    WriteFile(dir / "a.log", SenbRecord);
    const std::string fifo = dir / "b.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Its stdout is a pipe too, read here as the rows come.
    const std::string results = dir / "results";
    ASSERT_EQ(::mkfifo(results.c_str(), 0600), 0);
    const pid_t child =
        StartProcess({TAVIK_CONVERT_PATH, {dir / "a.log", fifo}, results, "", {}, {}});
    // Opening a FIFO for reading waits until its other end is opened for writing, so the tool,
    // whose stdout it is, has to be started first.
    const int rows = ::open(results.c_str(), O_RDONLY);
    std::string out;
    pollfd ready{rows, POLLIN, 0};
    // Two line ends are the table's heading and the row of a.log. The 20 s limit of poll turns a
    // tool that holds its rows back into a failed check instead of a test that hangs.
    while (std::count(out.begin(), out.end(), '\n') < 2 && ::poll(&ready, 1, 20'000) == 1) {
        char chunk[4096];
        const ssize_t got = ::read(rows, chunk, sizeof chunk);
        // poll also reports a closed pipe as ready. read then returns 0, and without this break
        // the loop would spin.
        if (got <= 0) {
            break;
        }
        out.append(chunk, static_cast<std::size_t>(got));
    }
    // Checked before b.log has received a byte, so the row cannot have been printed at the end of
    // the run.
    EXPECT_THAT(out, HasSubstr("○\ta.log\t" + (dir / "a.dat") + "\t1\t0\t0\n"));
    WriteFile(fifo, SenbRecord);  // lets the run go on in any case
    // Reads until the tool closes its stdout. Closing this end sooner could kill the tool with
    // SIGPIPE while it prints the row of b.log.
    for (char chunk[4096];;) {
        const ssize_t got = ::read(rows, chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        out.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(rows);
    EXPECT_EQ(WaitForExit(child), 0);
    EXPECT_THAT(out, HasSubstr("○\tb.log\t" + (dir / "b.dat") + "\t1\t0\t0\n"));
}

TEST(TavikConvertTest, UsageErrorsAndAnUncreatableFolder) {
    TempDir dir;
    // A regular file where a folder is needed, so that file/sub cannot be created.
    WriteFile(dir / "file", "");
    const struct {
        std::string arguments;
        // 2 means that the arguments are wrong, 1 that they are valid but the work failed, as with
        // the folder in the last case.
        int exitCode;
        const char* message;
    } cases[] = {
        {"", 2, "no input file"},
        {"--bogus x", 2, "unknown option: --bogus"},
        {"-f xml x", 2, "-f takes vantrel or csv"},
        {"-s -1 x", 2, "-s takes a whole number"},
        {"-s 12ab x", 2, "-s takes a whole number"},
        {"-t", 2, "needs a value"},
        {"-s 10 x", 2, "-s needs -f csv"},
        {"-t msec -f vantrel x", 2, "-t needs -f csv"},
        {"-o '" + (dir / "file/sub") + "' x", 1, "cannot create the output folder"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunTool(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
        // Complaints belong on stderr alone, so that a program reading the results from stdout
        // never meets one.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_EQ(RunTool(dir, "--version").out, "tavik-convert 1.0.0.5\n");
    EXPECT_THAT(RunTool(dir, "--help").out, HasSubstr("Usage: tavik-convert"));
}

TEST(TavikConvertTest, NamesThatAreNotUtf8RoundTripThroughJsonAndControlBytesAreEscaped) {
    TempDir dir;
    // Latin-1 "bad\xff" and UTF-8 "badÿ" once came out as the same name.
    for (const char* name : {"bad\xff.log", "bad\xc3\xbf.log", "bad\xe0\x80\x80.log"}) {
        // The byte ff alone is not UTF-8, c3 bf is the valid form of ÿ, and e0 80 80 is an
        // overlong form that a strict decoder rejects.
        WriteFile(dir / name, SenbRecord);
    }
    const std::string files = "'" + (dir / "bad\xff.log") + "' '" + (dir / "bad\xc3\xbf.log") +
                              "' '" + (dir / "bad\xe0\x80\x80.log") + "'";
    const Outcome run = RunTool(dir, "--json -o '" + (dir / "out") + "' " + files);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    WriteFile(dir / "results.json", run.out);
    // Each value, given back to the system by Python's own convention, names the file itself.
    const std::string check =
        "/usr/bin/python3 -c 'import json, os, sys\n"
        "for line in open(sys.argv[1], encoding=\"utf-8\"):\n"
        "    row = json.loads(line)\n"
        "    for key in (\"source\", \"destination\"):\n"
        "        path = os.fsencode(row[key])\n"
        "        print(path.hex(), os.path.isfile(path))\n"
        "' '" +
        (dir / "results.json") + "' > '" + (dir / "paths.txt") + "'";
    // Python reads the results as strict UTF-8, so a raw bad byte in them would fail the script.
    // os.fsencode turns an escaped lone surrogate such as U+DCFF back into the byte ff.
    ASSERT_EQ(std::system(check.c_str()), 0) << run.out;
    // Paths are compared as hex digits because their bytes need not be valid text, here or in
    // Python's output.
    auto hex = [](const std::string& path) {
        std::string text;
        // As a signed char, the byte c3 would be widened to ffffffc3, and the three-byte buffer
        // would keep just its first two digits, ff.
        for (const unsigned char c : path) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", c);
            text += digits;
        }
        return text;
    };
    std::string expected;
    for (const char* base : {"bad\xff", "bad\xc3\xbf", "bad\xe0\x80\x80"}) {
        // The script prints the source and then the destination of each row, in the order of the
        // command line. True says that the path names an existing file.
        expected += hex(dir / (std::string(base) + ".log")) + " True\n";
        expected += hex(dir / ("out/" + std::string(base) + ".dat")) + " True\n";
    }
    EXPECT_EQ(ReadFile(dir / "paths.txt"), expected);

    WriteFile(dir / "tab\tline\nend\\.log", SenbRecord);
    const Outcome table = RunTool(dir, "'" + (dir / "tab\tline\nend\\.log") + "'");
    EXPECT_THAT(table.out, HasSubstr("\n○\ttab\\tline\\nend\\\\.log\t"));
    // One line end for the heading and one for the row. A raw line break from the name would make
    // it three.
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 2) << table.out;

    // On stderr too: a name must neither colour the terminal nor forge a line of its own.
    const std::string forged = dir / "no\x1b[31mRED\nFAKE: line.log";
    // The file was never created, so the tool has to name it in an error message.
    const Outcome missing = RunTool(dir, "'" + forged + "'");
    EXPECT_EQ(missing.exitCode, 1);
    // The escape byte appears as the four characters \x1b and the line break as \n, so the message
    // stays on one line.
    EXPECT_THAT(missing.err, HasSubstr("no\\x1b[31mRED\\nFAKE: line.log"));
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
}

TEST(TavikConvertTest, ASourceCutWhileItIsReadIsWarnedAbout) {
    TempDir dir;
    std::string log;
    for (int i = 0; i < 2000000; ++i) {
        log += "sens,,12345678,120,-35,1002\r\n";
    }
    const std::string source = dir / "big.log";
    WriteFile(source, log);
    const std::string out = dir / "out.json";
    const std::string errPath = dir / "err.txt";
    const pid_t child =
        StartProcess({TAVIK_CONVERT_PATH, {"--json", source}, out, errPath, {}, {}});
    // big.dat shows that the run is under way. A cut made before the source was opened would just
    // look like a smaller file, with nothing to warn about.
    while (!std::filesystem::exists(dir / "big.dat")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(::truncate(source.c_str(), 1'000'000), 0);
    EXPECT_EQ(WaitForExit(child), 0) << "the status is the usual one";
    // The size when opened is 2000000 * 29 = 58000000. The sentence is checked up to that point,
    // since what follows depends on how far the reading had come.
    const std::string sentence = source + ": the file became shorter while it was read (" +
                                 std::to_string(log.size()) + " bytes when opened, ";
    EXPECT_THAT(ReadFile(errPath), HasSubstr("tavik-convert: warning: " + sentence));
    // The JSON row carries the same sentence as stderr, under a key of its own and not as an
    // error.
    EXPECT_THAT(ReadFile(out), HasSubstr(",\"warning\":\"" + sentence));
}

}  // namespace
