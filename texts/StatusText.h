#pragma once

#include <string_view>

#include "convert/ResultStatus.h"

// The text of the results list's status column (UTF-8): ○ △ × エラー キャンセル 変換中.
std::string_view StatusText(ResultStatus status);
