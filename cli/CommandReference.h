#pragma once

#include <span>
#include <string_view>

// What a shell may offer for an option's value.
enum class ValueCompletion {
    None,    // a flag, or a value nobody can guess
    Words,   // one of OptionSpec::words
    Folder,  // a folder name
    File,    // a file name ending in OptionSpec::words (an extension, without the dot)
};

// One option of tavik-convert. The table of these is the only list of options: the parser
// rejects an option that is not in it, and --help, the manual page and the bash completion are
// rendered from it, so that adding an option is one row here plus its meaning in the parser.
struct OptionSpec {
    std::string_view shortName{};  // "-f", or empty
    std::string_view longName{};   // "--json", or empty
    std::string_view argument{};   // the value's placeholder, "vantrel|csv" or "DIR"; empty: a flag
    ValueCompletion completion = ValueCompletion::None;
    std::string_view words{};  // Words: the values offered, space-separated; File: the extension
    std::string_view help{};   // one line of --help, without the final full stop
    // The manual page's paragraph: plain text, options written as "-s" or "--json".
    std::string_view manual{};
    // A use of its own (--help, --version) instead of a conversion's option: not in the first
    // usage line but in one after it, with what follows it on the command line ("LOG").
    bool alone = false;
    std::string_view operands{};
};

struct ExitStatusSpec {
    int code;
    std::string_view meaning;
};

struct ExampleSpec {
    std::string_view command;
    std::string_view explanation;
};

struct FileSpec {
    std::string_view name;
    std::string_view meaning;
};

// The program's name as typed, and the NAME line's summary of what it does.
inline constexpr std::string_view ProgramName = "tavik-convert";
inline constexpr std::string_view ProgramSummary =
    "convert motion sensor device logs into Vantrel or CSV files";

std::span<const OptionSpec> Options();
// The row of "-f" or "--json"; nullptr for anything else.
const OptionSpec* FindOption(std::string_view name);

// The description's paragraphs; the first is also the summary under --help's usage line.
std::span<const std::string_view> DescriptionParagraphs();
// The exit statuses and the note after them differ with the system's ways of stopping a program:
// they stand beside the stop handlers (StopSignalsPosix.cpp, StopSignalsWin32.cpp).
std::span<const ExitStatusSpec> ExitStatuses();
// One line shown after the exit statuses in --help and as their last paragraph in the manual.
extern const std::string_view InterruptNote;
std::span<const ExampleSpec> Examples();
std::span<const FileSpec> Files();
