#include "convert/ResultStatus.h"

#include <array>

namespace {

struct StatusInfo {
    ResultStatus status;
    std::string_view text;
    std::string_view name;
};

constexpr std::array<StatusInfo, 6> Statuses = {{
    {ResultStatus::Converting, "変換中", "Converting"},
    {ResultStatus::Cancelled, "キャンセル", "Cancelled"},
    {ResultStatus::Converted, "○", "Converted"},
    {ResultStatus::ConvertedWithSkips, "△", "ConvertedWithSkips"},
    {ResultStatus::NothingConverted, "×", "NothingConverted"},
    {ResultStatus::Error, "エラー", "Error"},
}};

const StatusInfo& InfoOf(ResultStatus status) {
    return Statuses[static_cast<std::size_t>(static_cast<int>(status) - 1)];
}

}  // namespace

std::string_view StatusText(ResultStatus status) {
    return InfoOf(status).text;
}

std::string_view StatusName(ResultStatus status) {
    return InfoOf(status).name;
}

std::optional<ResultStatus> StatusFromText(std::string_view text) {
    for (const auto& info : Statuses) {
        if (info.text == text) {
            return info.status;
        }
    }
    return std::nullopt;
}
