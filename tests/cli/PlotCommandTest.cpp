// Runs tavik-convert --plot end to end: a picture of a small log, and the logs it cannot draw.
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "testkit/LogBytes.h"
#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

using ::testing::HasSubstr;

// RunPlot keeps just the exit status and stderr of a run. A picture is judged by its file, and
// stdout goes to /dev/null.
struct Outcome {
    int exitCode = -1;
    std::string err;
};

// arguments as a shell takes them; --plot before them unless `plot` is false.
Outcome RunPlot(const TempDir&, const std::string& arguments, bool plot = true) {
    // Run as from a shell without a desktop session, where Qt has no runtime folder.
    const ProcessOutcome run =
        RunProcess({"/bin/sh",
                    {"-c", std::string(TAVIK_CONVERT_PATH) + (plot ? " --plot " : " ") + arguments},
                    "/dev/null",
                    "",
                    {"XDG_RUNTIME_DIR"},
                    {}});
    return {run.exitCode, run.err};
}

// RunPlot hands its arguments to sh -c, so single quotes keep spaces and odd bytes in a path
// literal. The path must hold no single quote itself, which would end the quoting early.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

#if TAVIK_PLOT_AVAILABLE

TEST(PlotCommandTest, DrawsALogIntoAPng) {
    TempDir dir;
    std::string log;
    for (int i = 0; i < 200; ++i) {
        // Time grows by 10 with each record. At i = 199 the values are 199, -199 and 597, so all
        // of them fit a signed 16-bit field.
        log += bytes("agb") + be32(36'000'000 + 10 * i) + be16(i) + be16(-i) + be16(3 * i) +
               be16(7) + be16(8) + be16(9) + terminator;
    }
    WriteFile(dir / "a.log", log);
    const Outcome run = RunPlot(dir, Quoted(dir / "a.png") + " " + Quoted(dir / "a.log"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing on stderr when all went well";
    // The first eight bytes of a PNG are its fixed signature. The drawn content is not compared.
    EXPECT_EQ(ReadFile(dir / "a.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The option may stand after the log as well.
    const Outcome after =
        RunPlot(dir, Quoted(dir / "a.log") + " --plot " + Quoted(dir / "b.png"), false);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(ReadFile(dir / "b.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(PlotCommandTest, SaysWhatItCannotDraw) {
    TempDir dir;
    // The file opens and reads well but holds no record. That is no failure: the status is 0, the
    // message goes to stderr and a picture is still written.
    WriteFile(dir / "noise.log", std::string(5000, 'x'));
    const Outcome noise = RunPlot(dir, Quoted(dir / "n.png") + " " + Quoted(dir / "noise.log"));
    EXPECT_EQ(noise.exitCode, 0);
    EXPECT_THAT(noise.err, HasSubstr("表示できるデータがありません。"));
    EXPECT_TRUE(std::filesystem::exists(dir / "n.png"));

    // none.log was never created. Unlike a log without data, a log that cannot be opened gives
    // status 1 and leaves no picture behind.
    const Outcome missing = RunPlot(dir, Quoted(dir / "m.png") + " " + Quoted(dir / "none.log"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("を開けませんでした"));
    EXPECT_FALSE(std::filesystem::exists(dir / "m.png"));

    // The log can be read here, so the failure comes from the picture's folder, which does not
    // exist and is not created.
    const Outcome unwritable =
        RunPlot(dir, Quoted(dir / "no/such/folder.png") + " " + Quoted(dir / "noise.log"));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_THAT(unwritable.err, HasSubstr("cannot write the picture"));

    // A single path is taken as the picture, which leaves no log to read: a usage error, hence 2
    // and not 1.
    EXPECT_EQ(RunPlot(dir, Quoted(dir / "x.png")).exitCode, 2);
}

// There is no zero byte in it, so building the string from a literal keeps all eight bytes.
const std::string PngSignature = "\x89PNG\r\n\x1a\n";

TEST(PlotCommandTest, NeverOverwritesAFileAndKeepsTheBytesOfItsName) {
    TempDir dir;
    const std::string log = bytes("temp,,12345678,21\r\ntemp,,12345679,22\r\n");
    WriteFile(dir / "s.log", log);
    WriteFile(dir / "keep.png", "keep");
    const Outcome taken = RunPlot(dir, Quoted(dir / "keep.png") + " " + Quoted(dir / "s.log"));
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    // The taken name keeps its content, the picture moves to the next free name, keep_001.png, and
    // stderr tells the user where it went.
    EXPECT_EQ(ReadFile(dir / "keep.png"), "keep");
    EXPECT_EQ(ReadFile(dir / "keep_001.png").substr(0, 8), PngSignature);
    EXPECT_THAT(taken.err, HasSubstr("the picture is " + (dir / "keep_001.png")));

    // With one path for both, a numbered name would also spare the log, but the run is refused as
    // a usage error and no s_001.log appears.
    const Outcome itself = RunPlot(dir, Quoted(dir / "s.log") + " " + Quoted(dir / "s.log"));
    EXPECT_EQ(itself.exitCode, 2);
    EXPECT_THAT(itself.err, HasSubstr("would replace the log"));
    EXPECT_EQ(ReadFile(dir / "s.log"), log);
    EXPECT_FALSE(std::filesystem::exists(dir / "s_001.log"));

    // Two names that are not UTF-8 once met in one file.
    for (const char* name : {"\xff.png", "\xfe.png"}) {
        // Turning each bad byte into a replacement character would make both names equal. Reading
        // each picture back by its exact bytes shows they stay apart.
        EXPECT_EQ(RunPlot(dir, Quoted(dir / name) + " " + Quoted(dir / "s.log")).exitCode, 0);
        EXPECT_EQ(ReadFile(dir / name).substr(0, 8), PngSignature) << name;
    }
}

TEST(PlotCommandTest, APictureThatCannotBeWrittenWholeIsRemovedAndTheCauseTold) {
    TempDir dir;
    WriteFile(dir / "s.log", bytes("temp,,12345678,21\r\ntemp,,12345679,22\r\n"));
    // As on a full disk: the file size limit stops the picture after 1 KiB. Its signal keeps
    // the default action, which would end the program.
    const std::string tool = std::string("'") + TAVIK_CONVERT_PATH + "'";
    // exec puts env, and then the tool, in place of the shell, so the limit and the signal's
    // action apply to the tool and its exit status comes back.
    const std::string command = "ulimit -f 2; trap - XFSZ; exec env -u XDG_RUNTIME_DIR " + tool +
                                " --plot " + Quoted(dir / "p.png") + " " + Quoted(dir / "s.log") +
                                " 2>" + Quoted(dir / "stderr");
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    // Death by the signal would show as a signalled status or, through an outer shell, as 128 plus
    // its number. Exit status 1 means the tool lived to report the failed write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string err = ReadFile(dir / "stderr");
    // The cause is taken from the system's text for EFBIG, so the check does not depend on its
    // wording.
    EXPECT_THAT(err, HasSubstr("cannot write the picture " + (dir / "p.png") + ": " +
                               std::generic_category().message(EFBIG)));
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png")) << "no truncated picture is left";
}

#else

TEST(PlotCommandTest, IsAUsageErrorWithoutQt) {
    TempDir dir;
    // a.log does not exist, yet the status is 2 and not 1: the missing feature is reported ahead
    // of the missing log.
    const Outcome run = RunPlot(dir, Quoted(dir / "a.png") + " " + Quoted(dir / "a.log"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("--plot is not available"));
}

#endif

}  // namespace
