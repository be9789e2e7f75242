#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/JobWindows.h"
#include "convert/ResultStatus.h"

// The columns of the results list.
enum ResultColumn : int {
    StatusColumn = 0,
    SourceNameColumn = 1,
    DestinationColumn = 2,
    RecordsWrittenColumn = 3,
    SkippedRecordsColumn = 4,
    SkippedBytesColumn = 5,
};

// The results list's column headers (UTF-8).
inline constexpr std::string_view ResultColumnHeaders[6] = {
    "状態",           "変換元ファイル",     "変換先ファイル",
    "出力データ個数", "スキップデータ個数", "スキップデータバイト数",
};

struct ResultRow {
    ResultStatus status = ResultStatus::Converting;
    std::string sourceName;
    std::string destinationPath;
    std::uint64_t recordsWritten = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
};

// Fills one results row; the counts are written only for statuses from Converted on.
void WriteResultRow(JobWindows& windows, ResultStatus status, int row, std::string_view sourcePath,
                    std::string_view destinationPath, std::uint64_t recordsWritten,
                    std::uint32_t skippedRecords, std::uint64_t skippedBytes);
