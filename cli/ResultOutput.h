#pragma once

#include <cstdio>
#include <vector>

#include "cli/ConsoleWindows.h"

// The results list as a tab-separated table with the window's column headers.
void PrintResultTable(std::FILE* out, const std::vector<ConsoleWindows::Row>& rows);

// One JSON object per row, one per line.
void PrintResultJson(std::FILE* out, const std::vector<ConsoleWindows::Row>& rows);

// The text as a JSON string literal; bytes that are not UTF-8 become \u00XX.
std::string JsonString(std::string_view text);
