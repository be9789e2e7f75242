#pragma once

#include <string_view>

#include "convert/ResultStatus.h"

// The text of the results list's status column (UTF-8): ○ △ × エラー キャンセル 変換中.
std::string_view StatusText(ResultStatus status);

// The console's row for a file that a stopped run never reached; the window keeps such files in
// its list instead.
inline constexpr std::string_view NotConvertedStatusText = "未変換";
