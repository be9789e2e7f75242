/*
 * Turns the program's arguments into settings and a list of input files, and separately recognises
 * a picture command and moves its option to the front. Both walks go from left to right and ask
 * the option table whether a word is an option and whether the next word is its value, so a value
 * is not mistaken for an option. Rules that involve several options are checked after the walk, so
 * -s may stand before -f csv.
 */
#include "cli/CommandLine.h"

#include <charconv>

#include "cli/CommandReference.h"

namespace {

// The digits must reach the end of the text: 65536 passes, 12k stops at the k, and 4294967296 does
// not fit 32 bits. After 12k, value already holds 12 although the result is false.
bool ParseRowLimit(const std::string& text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// Works on top of what the caller passes in: files are appended, a repeated option overwrites its
// earlier value, and a failed call keeps what was set before the error.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& result,
                      std::string& error) {
    bool optionsEnded = false;
    // Set by -s or -t: they shape CSV only, so without -f csv they would silently do nothing.
    std::string csvOnlyOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone - and an empty argument count as file names, as does everything after --: the
        // arguments -- -f yield a file named -f.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            result.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only what the reference lists is an option, so that --help and the manual list them all.
        const OptionSpec* option = FindOption(argument);
        if (option == nullptr) {
            error = "unknown option: " + argument;
            return false;
        }
        if (argument == "--help" || argument == "-h") {
            result.help = true;
            continue;
        }
        if (argument == "--version") {
            result.version = true;
            continue;
        }
        if (argument == "--json") {
            result.json = true;
            continue;
        }
        if (argument == "--per-kind") {
            result.perKind = true;
            continue;
        }
        if (option->argument.empty()) {
            error = "option " + argument + " is listed but not handled";
            return false;
        }
        if (i + 1 == arguments.size()) {
            error = "option " + argument + " needs a value";
            return false;
        }
        // Taken even when it starts with a dash: -o -- names a folder -- and does not end the
        // options.
        const std::string& value = arguments[++i];
        if (argument == "-s" || argument == "-t") {
            csvOnlyOption = argument;
        }
        if (argument == "-f") {
            if (value == "vantrel") {
                result.format = OutputFormat::Vantrel;
            } else if (value == "csv") {
                result.format = OutputFormat::Csv;
            } else {
                error = "-f takes vantrel or csv, not '" + value + "'";
                return false;
            }
        } else if (argument == "-t") {
            if (value == "time") {
                result.csv.timeStyle = CsvTimeStyle::TimeOfDay;
            } else if (value == "msec") {
                result.csv.timeStyle = CsvTimeStyle::MsSinceMidnight;
            } else {
                error = "-t takes time or msec, not '" + value + "'";
                return false;
            }
        } else if (argument == "-s") {
            if (!ParseRowLimit(value, result.csv.rowLimit)) {
                error =
                    "-s takes a whole number of lines from 0 to 4294967295, not '" + value + "'";
                return false;
            }
        } else if (argument == "-o") {
            if (value.empty()) {
                error = "-o needs a folder";
                return false;
            }
            result.outputFolder = value;
        } else {
            error = "option " + argument + " is listed but not handled";
            return false;
        }
    }
    // With both -s and -t given, the message names the later one. --help and --version lift this
    // rule and the need for an input file.
    if (!csvOnlyOption.empty() && result.format != OutputFormat::Csv && !result.help &&
        !result.version) {
        error = "option " + csvOnlyOption + " needs -f csv";
        return false;
    }
    if (result.files.empty() && !result.help && !result.version) {
        error = "no input file given";
        return false;
    }
    return true;
}

// For example, prog -f csv --plot a.png run.log becomes prog --plot a.png -f csv run.log. The
// pointers are those of argv, not copies of the strings.
std::vector<char*> PlotCommandArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--plot") {
            std::vector<char*> plot{argv[0], argv[i]};
            if (i + 1 < argc) {
                plot.push_back(argv[i + 1]);
            }
            for (int k = 1; k < argc; ++k) {
                if (k != i && k != i + 1) {
                    plot.push_back(argv[k]);
                }
            }
            return plot;
        }
        // In -o --plot the second word is a folder name, so skipping it leaves the command an
        // ordinary conversion. An unknown option is passed over as a single word.
        const OptionSpec* option = argument.starts_with('-') ? FindOption(argument) : nullptr;
        if (option != nullptr && !option->argument.empty()) {
            ++i;  // its value, whatever it looks like
        }
    }
    return {};
}
