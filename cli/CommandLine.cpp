#include "cli/CommandLine.h"

#include <charconv>

const char* const UsageText =
    "Usage: tavik-convert [-f vantrel|csv] [-t time|msec] [-s ROWS] [-o DIR] [--json] FILE...\n"
    "       tavik-convert --plot FILE.png LOG\n"
    "Converts device logs of the motion sensor into Vantrel (.dat) or CSV (.csv) files.\n"
    "Outputs never overwrite a file: a taken name gets the next free _001, _002, ... suffix.\n"
    "\n"
    "  -f vantrel|csv  output format (default vantrel)\n"
    "  -t time|msec    CSV time column: time of day hhmmssmmm (default) or milliseconds\n"
    "                  since 0:00\n"
    "  -s ROWS         CSV lines per file; longer outputs continue in numbered pieces\n"
    "                  (default 0: no split)\n"
    "  -o DIR          write every output into DIR, created with its parents if missing\n"
    "                  (default: next to each source)\n"
    "  --json          one JSON object per input file on stdout instead of the table\n"
    "  --plot PNG LOG  draw the charts of LOG into the picture PNG instead of converting\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when no file failed, 1 when any did, 2 for a usage error.\n"
    "Ctrl-C stops after the current chunk; what was written stays.\n";

namespace {

bool ParseRowLimit(const std::string& text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& result,
                      std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            result.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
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
        if (argument != "-f" && argument != "-t" && argument != "-s" && argument != "-o") {
            error = "unknown option: " + argument;
            return false;
        }
        if (i + 1 == arguments.size()) {
            error = "option " + argument + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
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
        } else {
            if (value.empty()) {
                error = "-o needs a folder";
                return false;
            }
            result.outputFolder = value;
        }
    }
    if (result.files.empty() && !result.help && !result.version) {
        error = "no input file given";
        return false;
    }
    return true;
}
