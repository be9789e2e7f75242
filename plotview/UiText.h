#pragma once

#include <QString>
#include <string_view>

// A text of the resource tables (UTF-8) as Qt takes it: the one conversion every Qt front end
// uses.
inline QString UiText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
