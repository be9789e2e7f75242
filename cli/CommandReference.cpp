/*
 * Holds the command line's reference as constant tables: the options with their syntax, completion
 * hints and help texts, then the description, examples and output files. Accessors hand out views
 * of the tables without copying, and a lookup finds an option by either of its names. The argument
 * parser, the search for a picture command and the bash completion read the same option rows, so
 * one row settles whether a word is known, whether it takes a value and what the shell offers.
 */
#include "cli/CommandReference.h"

#include <array>

namespace {

// An empty argument marks an option without a value: the parser leaves the next word alone and
// completion writes no case arm. Completion reads words by kind: a space-separated choice list for
// Words, a file extension for File. The choices of -f and -t repeat those the parser compares
// against, so both places must change together; those of -s are suggestions only. A new row also
// needs a branch in the parser, which otherwise answers that it is listed but not handled; --plot
// has none and is picked out by PlotCommandArguments.
constexpr std::array<OptionSpec, 9> OptionRows = {{
    {.shortName = "-f",
     .argument = "vantrel|csv",
     .completion = ValueCompletion::Words,
     .words = "vantrel csv",
     .help = "output format (default vantrel)",
     .manual = "The output format: vantrel writes a Vantrel file (.dat) with a header that "
               "declares the variables and one comma-separated line per record; csv writes one "
               "CSV line (.csv) per record. The default is vantrel."},
    {.shortName = "-t",
     .argument = "time|msec",
     .completion = ValueCompletion::Words,
     .words = "time msec",
     .help = "CSV time column (with -f csv): time of day hhmmssmmm (default) or milliseconds "
             "since 0:00",
     .manual = "The CSV time column: time writes the time of day as hhmmssmmm, msec the "
               "milliseconds since 0:00. The default is time. Only with -f csv: Vantrel files "
               "always hold milliseconds, and -t without -f csv is a usage error."},
    {.shortName = "-s",
     .argument = "ROWS",
     .completion = ValueCompletion::Words,
     .words = "0 65536 1048576",
     .help = "CSV lines per file (with -f csv); longer outputs continue in numbered pieces "
             "(default 0: no split)",
     .manual = "At most ROWS lines in each CSV file; a longer output continues in the next free "
               "numbered name (name_001.csv, name_002.csv, ...). 65536 and 1048576 are the "
               "worksheet sizes of common spreadsheet programs. The default, 0, never splits. Only "
               "with -f csv."},
    {.shortName = "-o",
     .argument = "DIR",
     .completion = ValueCompletion::Folder,
     .help = "write every output into DIR, created with its parents if missing (default: next "
             "to each source)",
     .manual = "Write every output into DIR, which is created with its parents first when it is "
               "missing. Without -o each output is written next to its source file."},
    {.longName = "--per-kind",
     .help = "one output per record kind, NAME_KIND.csv or .dat, with a header naming its "
             "columns (Vantrel: one file per adin/rdio channel)",
     .manual = "Write one output per record kind that occurs instead of one interleaved file: "
               "NAME_KIND.csv or NAME_KIND.dat (a binary kind and its text twin share one), "
               "named by the same rules. A CSV output starts with a header line naming its "
               "columns in lower case (the time column time, or time_ms with -t msec; the "
               "values as the Python module names them, e.g. channel,ad) and, with -s, repeats "
               "it in every piece; a Vantrel output declares "
               "exactly its columns, and the analog and digital inputs get one file per "
               "channel (NAME_adin_CHANNEL.dat)."},
    {.longName = "--json",
     .help = "one JSON object per input file on stdout instead of the table; a byte of a path "
             "that is not valid UTF-8 is written as a lone surrogate \\udc80-\\udcff, so "
             "Python's os.fsencode(value) gives back the exact path",
     .manual = "Print one JSON object per input file and line instead of the results table: "
               "source, destination (the last piece made, empty when none was), pieces (every "
               "output in order; with --per-kind objects with path and kind), status (Converted, "
               "ConvertedWithSkips, "
               "NothingConverted, Error, Cancelled, or NotConverted for a file that a stopped "
               "run never reached), records, skippedRecords and skippedBytes (what was written "
               "and skipped, also for a cancelled file), valuesCut (text fields whose value "
               "did not fit and was written as its low 8 or 16 bits), error for a failed file "
               "and warning "
               "for a source that became shorter while it was read. Each byte of a path that "
               "is not part of valid UTF-8 is written as a lone surrogate \\udc80-\\udcff, "
               "as Python's os.fsdecode does, so os.fsencode(value) gives back the exact path."},
    {.longName = "--plot",
     .argument = "FILE.png",
     .completion = ValueCompletion::File,
     .words = "png",
     .help = "draw the charts of LOG into the picture FILE.png instead of converting; a "
             "taken name gets the next free _001 suffix",
     .manual = "Draw the charts of the device log LOG (one per record kind and input channel, "
               "on one time axis) into the PNG picture FILE.png, without a display, instead of "
               "converting. Like every output it never overwrites a file: when FILE.png is "
               "taken, the picture gets the next free _001, _002, ... name, told on standard "
               "error; a FILE.png that is LOG itself is refused. A picture that cannot be "
               "written whole is removed. Not available in a build without the desktop "
               "window.",
     .alone = true,
     .operands = "LOG"},
    {.shortName = "-h",
     .longName = "--help",
     .help = "show this text",
     .manual = "Print the usage and the options, and exit.",
     .alone = true},
    {.longName = "--version",
     .help = "show the version",
     .manual = "Print the program's version, and exit.",
     .alone = true},
}};

// One element is one paragraph. Adjacent literals join into one string, so only the commas divide
// paragraphs: dropping one would merge two and leave the last element empty, and it would still
// compile.
constexpr std::array<std::string_view, 3> Description = {
    "Converts device logs of the motion sensor into Vantrel (.dat) or CSV (.csv) files. Outputs "
    "never overwrite a file: a taken name gets the next free _001, _002, ... suffix.",
    "A device log is the sensor's serial byte stream: binary and text sample records "
    "(acceleration, angular rate, magnetic field, analog and digital input, temperature, each "
    "with a time stamp in milliseconds) mixed with command replies and noise. tavik-convert "
    "finds the records, counts the records and bytes it has to skip, and converts each FILE in "
    "turn; a file that cannot be read or written is reported and the others are still "
    "converted.",
    "On standard output it prints the results table, one tab-separated line per file: the "
    "status (○ converted, △ converted with skips, × nothing converted, エラー error, キャンセル "
    "cancelled), the source, the destination, the records written, the records skipped and the "
    "bytes skipped. Progress goes to standard error when that is a terminal.",
};

// The commands obey the parser: -t and -s stand with -f csv, without which they are refused.
// --json takes no value, so the -f after it is read as an option. The shell expands *.log, and the
// program sees the resulting names.
constexpr std::array<ExampleSpec, 3> ExampleRows = {{
    {"tavik-convert run1.log run2.log",
     "Convert two logs into Vantrel files next to them (run1.dat, run2.dat)."},
    {"tavik-convert -f csv -t msec -s 1048576 -o out *.log",
     "Convert every log of the folder into CSV files in out, with the time in milliseconds and "
     "at most 1048576 lines per file."},
    {"tavik-convert --json -f csv run1.log",
     "Convert into CSV and print the outcome as JSON, for a script to read."},
}};

// The CSV row lists several names because of -s: 100000 lines with -s 65536 put 65536 into
// NAME.csv and 34464 into NAME_001.csv, if both names are free.
constexpr std::array<FileSpec, 2> FileRows = {{
    {"NAME.dat",
     "the Vantrel output of a source named NAME or NAME.ext, next to it or in the -o folder; "
     "NAME_001.dat, NAME_002.dat, ... when the name is taken"},
    {"NAME.csv, NAME_001.csv, ...",
     "the CSV output and, with -s, its further pieces, each taking the next free name"},
}};

}  // namespace

// The view points into a table with static storage, so it stays valid for the whole run. Row order
// is also the order in which completion lists the names.
std::span<const OptionSpec> Options() {
    return OptionRows;
}

// Compares the whole word, case included: --json is found, --json=1 and -fcsv are not. The pointer
// leads into the table and must not be freed.
const OptionSpec* FindOption(std::string_view name) {
    for (const auto& option : OptionRows) {
        // Without the empty test, an empty name would equal the unset long name of -f and return
        // that row.
        if (!name.empty() && (name == option.shortName || name == option.longName)) {
            return &option;
        }
    }
    // Both callers in the command line code test for null: the parser reports an unknown option,
    // the search for --plot moves on to the next word.
    return nullptr;
}

std::span<const std::string_view> DescriptionParagraphs() {
    return Description;
}

std::span<const ExampleSpec> Examples() {
    return ExampleRows;
}

// The entries are name patterns to show to a reader, not paths that can be opened.
std::span<const FileSpec> Files() {
    return FileRows;
}
