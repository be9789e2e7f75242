// The option table against the parser and the help text rendered from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/CommandReference.h"
#include "cli/HelpText.h"
#include "cli/TextWrap.h"

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// A row without its meaning in the parser would be listed in --help and the manual but
// rejected, or taken for a flag; every name of every row, with each value it offers, must parse.
TEST(CommandReferenceTest, TheParserHandlesEveryListedOptionAndValue) {
    for (const auto& option : Options()) {
        // A use of its own with operands (--plot PNG LOG) is taken before the parser sees it
        // (PlotCommandArguments).
        if (!option.operands.empty()) {
            continue;
        }
        for (const auto name : {option.shortName, option.longName}) {
            if (name.empty()) {
                continue;
            }
            std::vector<std::string> values = Words(option.words);
            if (option.argument.empty()) {
                values = {""};
            } else if (option.completion != ValueCompletion::Words) {
                values = {"value"};
            }
            for (const auto& value : values) {
                // -t and -s shape CSV alone: without -f csv they are a usage error.
                std::vector<std::string> arguments;
                if (name == "-t" || name == "-s") {
                    arguments = {"-f", "csv"};
                }
                arguments.push_back(std::string(name));
                if (!option.argument.empty()) {
                    arguments.push_back(value);
                }
                arguments.push_back("input.log");
                CommandLine parsed;
                std::string error;
                EXPECT_TRUE(ParseCommandLine(arguments, parsed, error))
                    << name << " " << value << ": " << error;
                EXPECT_EQ(parsed.files, std::vector<std::string>{"input.log"}) << name;
            }
        }
    }
}

// The picture command stands wherever options stand, and takes its one form before it runs;
// what looks like --plot as another option's value or after "--" is not it.
TEST(CommandReferenceTest, PlotIsFoundWhereverOptionsStand) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> plot;  // empty: not a picture command
    } cases[] = {
        {{"--plot", "a.png", "a.log"}, {"--plot", "a.png", "a.log"}},
        {{"a.log", "--plot", "a.png"}, {"--plot", "a.png", "a.log"}},
        {{"--json", "--plot", "a.png", "a.log"}, {"--plot", "a.png", "--json", "a.log"}},
        {{"a.log", "--plot"}, {"--plot", "a.log"}},
        {{"-o", "--plot", "a.log"}, {}},
        {{"--", "--plot", "a.png", "a.log"}, {}},
        {{"a.log", "b.log"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("tavik-convert")};
        for (const std::string& argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        const std::vector<char*> plot =
            PlotCommandArguments(static_cast<int>(argv.size()), argv.data());
        std::vector<std::string> got;
        for (std::size_t i = 1; i < plot.size(); ++i) {
            got.push_back(plot[i]);
        }
        EXPECT_EQ(got, c.plot) << ::testing::PrintToString(c.arguments);
    }
}

TEST(CommandReferenceTest, HelpListsEveryOptionWithinTheWidth) {
    const std::string help = HelpText();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), HelpTextWidth) << line;
    }
    for (const auto& option : Options()) {
        const std::string_view name = option.longName.empty() ? option.shortName : option.longName;
        EXPECT_THAT(help, ::testing::HasSubstr(std::string(name) + " ")) << name;
    }
}

TEST(TextWrapTest, BreaksBetweenWordsAndIndentsTheFollowingLines) {
    const struct {
        std::string before;
        std::string_view text;
        std::size_t indent;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"", "aa bb cc", 0, 5, "aa bb\ncc\n"},
        {"  -x  ", "one two three", 6, 14, "  -x  one two\n      three\n"},
        {"head", "words  with   spaces", 2, 80, "head words with spaces\n"},
        {"", "short muchtoolongword end", 2, 8, "short\n  muchtoolongword\n  end\n"},
        {"done\nnext ", "a b", 0, 8, "done\nnext a b\n"},
        {"x", "", 0, 8, "x\n"},
    };
    for (const auto& c : cases) {
        std::string out = c.before;
        AppendWrapped(out, c.text, c.indent, c.width);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

}  // namespace
