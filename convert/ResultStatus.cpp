#include "convert/ResultStatus.h"

std::string_view StatusName(ResultStatus status) {
    switch (status) {
        case ResultStatus::Converting:
            return "Converting";
        case ResultStatus::Cancelled:
            return "Cancelled";
        case ResultStatus::Converted:
            return "Converted";
        case ResultStatus::ConvertedWithSkips:
            return "ConvertedWithSkips";
        case ResultStatus::NothingConverted:
            return "NothingConverted";
        case ResultStatus::Error:
            return "Error";
    }
    return {};
}
