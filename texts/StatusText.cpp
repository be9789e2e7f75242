/*
 * Maps a status to a string literal, so the returned view stays valid for the whole run; a value
 * outside the cases gives an empty view.
 */
#include "texts/StatusText.h"

std::string_view StatusText(ResultStatus status) {
    switch (status) {
        case ResultStatus::Converting:
            return "変換中";
        case ResultStatus::Cancelled:
            return "キャンセル";
        case ResultStatus::Converted:
            return "○";
        case ResultStatus::ConvertedWithSkips:
            return "△";
        case ResultStatus::NothingConverted:
            return "×";
        case ResultStatus::Error:
            return "エラー";
    }
    return {};
}
