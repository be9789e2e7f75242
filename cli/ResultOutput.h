#pragma once

#include <string>
#include <string_view>

#include "convert/FileResult.h"

// The results table's header: the window's column headers, tab-separated, one line.
std::string ResultTableHeader();
// One file's row of the table, as the window's results list shows it.
std::string ResultTableLine(const FileResult& result);
// One file's JSON object, on one line: source, destination (the last piece), pieces, status,
// records, skippedRecords, skippedBytes (0 where the window shows no count), and for a failed
// file "error": the sentence printed on stderr.
std::string ResultJsonLine(const FileResult& result);

// The text as a JSON string literal; bytes that are not UTF-8 become \u00XX.
std::string JsonString(std::string_view text);
