#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/FileResult.h"

// The columns of the results list, shared by the window and the console's table.
enum ResultColumn : int {
    StatusColumn = 0,
    SourceNameColumn = 1,
    DestinationColumn = 2,
    RecordsWrittenColumn = 3,
    SkippedRecordsColumn = 4,
    SkippedBytesColumn = 5,
};
inline constexpr int ResultColumnCount = 6;

// The results list's column headers (UTF-8).
inline constexpr std::string_view ResultColumnHeaders[ResultColumnCount] = {
    "状態",           "変換元ファイル",     "変換先ファイル",
    "出力データ個数", "スキップデータ個数", "スキップデータバイト数",
};

using ResultRowCells = std::array<std::string, ResultColumnCount>;

// Whether a row shows the result's counts: a file converted to its end does; an error row
// shows zeros; a row still converting or cancelled shows none.
bool ShowsCounts(ResultStatus status);

// One results row: status text, the source's file name, the destination, and the counts (see
// ShowsCounts; empty cells where none are shown, "0" for an error).
ResultRowCells MakeResultRowCells(const FileResult& result);
