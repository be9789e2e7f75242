// The bash completion script, run in bash with the bash-completion package's helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/BashCompletion.h"
#include "testkit/ProcessRunner.h"
#include "testkit/TempFiles.h"

namespace {

// Each case writes a small bash script that sources the helpers and the generated completion, sets
// the variables bash would set at a Tab press, calls the completion function and prints its
// candidates. The test compares that output with the expected text. The cases share one temporary
// folder, whose work subfolder must be filled before the first call.
constexpr const char* BashCompletionHelpers = "/usr/share/bash-completion/bash_completion";

// What Tab offers after the command line `words`, the cursor at the end of its last word:
// the candidates, sorted, one per line.
std::string Complete(const TempDir& dir, const std::string& words) {
    const std::string script = dir / "complete.sh";
    // read drops a trailing space, so an empty word is added for it: "tavik-convert -f " gives
    // three words and COMP_CWORD 2; without it the cursor would sit on -f itself.
    WriteFile(script, "source " + std::string(BashCompletionHelpers) + "\nsource '" +
                          (dir / "tavik-convert.bash") +
                          "'\n"
                          "cd \"$1\"\n"
                          "COMP_LINE=$2 COMP_POINT=${#2}\n"
                          "read -ra COMP_WORDS <<<\"$2\"\n"
                          "[[ $2 == *' ' ]] && COMP_WORDS+=('')\n"
                          "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                          "_tavik_convert tavik-convert\n"
                          "printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n");
    // The single quotes keep a trailing space in words, but a case must not contain a single
    // quote.
    const std::string command = "bash '" + script + "' '" + (dir / "work") + "' '" + words + "'";
    return CommandOutput(command);
}

TEST(BashCompletionTest, OffersOptionsTheirValuesAndFiles) {
    if (!std::filesystem::exists(BashCompletionHelpers)) {
        GTEST_SKIP() << "bash-completion is not installed";
    }
    TempDir dir;
    WriteFile(dir / "tavik-convert.bash", BashCompletion());
    // -o must offer this folder alone, not the logs beside it.
    std::filesystem::create_directories(dir / "work/outdir");
    WriteFile(dir / "work/run.log", "");
    // The leading dash shows that after "--" such a word completes as a file, not an option.
    WriteFile(dir / "work/-odd.log", "");

    const struct {
        std::string words;
        std::string expected;
    } cases[] = {
        {"tavik-convert --", "--help\n--json\n--per-kind\n--plot\n--version\n"},
        {"tavik-convert -f ", "csv\nvantrel\n"},
        {"tavik-convert -f c", "csv\n"},
        {"tavik-convert -t ", "msec\ntime\n"},
        {"tavik-convert -s 6", "65536\n"},
        {"tavik-convert -o ", "outdir\n"},
        {"tavik-convert -f csv r", "run.log\n"},
        {"tavik-convert -- -", "-odd.log\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Complete(dir, c.words), c.expected) << c.words;
    }
}

}  // namespace
