#pragma once

#include <string>
#include <string_view>

#include "convert/FileResult.h"

// The results table's header: the window's column headers, tab-separated, one line.
std::string ResultTableHeader();
// One file's row of the table, as the window's results list shows it.
std::string ResultTableLine(const FileResult& result);
// One file's JSON object, on one line: source, destination (the last piece made, "" when none
// was), pieces (for a
// per-kind conversion objects {"path", "kind"}, else the paths), status, records,
// skippedRecords, skippedBytes (what was written and skipped, also for a cancelled file; 0 for a
// failed one), for a failed file "error" and for a source that shrank while it was read
// "warning": the sentences printed on stderr.
std::string ResultJsonLine(const FileResult& result);

// The warning about a source that shrank while it was read, or "" when it did not.
std::string WarningText(const FileResult& result);

// The status name of a file that a stopped run never reached, in JSON.
inline constexpr std::string_view NotConvertedStatusName = "NotConverted";
// The table row and the JSON object of such a file: no destination, no counts.
std::string NotConvertedTableLine(const std::string& source);
std::string NotConvertedJsonLine(const std::string& source);

// The text as a JSON string literal. Each byte that is not part of valid UTF-8 becomes a lone
// surrogate \udc80-\udcff (the convention of Python's os.fsdecode), so that a path that is not
// UTF-8 stays apart from every other and os.fsencode(value) gives back its exact bytes.
std::string JsonString(std::string_view text);
// A name for a cell of the tab-separated table: backslash, tab, newline and the other control
// bytes escaped (\\, \t, \n, \r, \xNN), so that each row stays one line of six cells. Where the
// backslash is the separator (Windows) it stays as it is: names there hold no control bytes.
std::string TableCell(std::string_view text);
