#include "cli/CommandLine.h"

#include <charconv>

const char* const UsageText =
    "Usage: tavik-convert [-f vantrel|csv] [-t time|msec] [-s ROWS] [-o DIR] [--per-kind]\n"
    "                     [--json] FILE...\n"
    "       tavik-convert --plot FILE.png LOG\n"
    "Converts device logs of the motion sensor into Vantrel (.dat) or CSV (.csv) files.\n"
    "Outputs never overwrite a file: a taken name gets the next free _001, _002, ... suffix.\n"
    "\n"
    "  -f vantrel|csv  output format (default vantrel)\n"
    "  -t time|msec    CSV time column (with -f csv): time of day hhmmssmmm (default) or\n"
    "                  milliseconds since 0:00\n"
    "  -s ROWS         CSV lines per file (with -f csv); longer outputs continue in numbered\n"
    "                  pieces (default 0: no split)\n"
    "  -o DIR          write every output into DIR, created with its parents if missing\n"
    "                  (default: next to each source)\n"
    "  --per-kind      one output per record kind, <name>_<kind>.csv or .dat, with a\n"
    "                  header naming its columns (Vantrel: one per adin/rdio channel)\n"
    "  --json          one JSON object per input file on stdout instead of the table; each\n"
    "                  byte of a path that is not part of valid UTF-8 is written as a lone\n"
    "                  surrogate \\udc80-\\udcff, so Python's os.fsencode(value) gives the\n"
    "                  exact path\n"
    "  --plot PNG LOG  draw the charts of LOG into the picture PNG instead of converting\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when no file failed, 1 when any did, 2 for a usage error, 128 + the\n"
    "signal's number when stopped by a signal.\n"
    "Ctrl-C, SIGTERM and SIGHUP stop after the current chunk: what was written stays, the file\n"
    "in hand ends Cancelled, and each file not reached gets a row of its own (NotConverted).\n"
    "A second signal of the same kind ends the program at once.\n";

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
    // Set by -s or -t: they shape CSV only, so without -f csv they would silently do nothing.
    std::string csvOnlyOption;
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
        if (argument == "--per-kind") {
            result.perKind = true;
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
        } else {
            if (value.empty()) {
                error = "-o needs a folder";
                return false;
            }
            result.outputFolder = value;
        }
    }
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
