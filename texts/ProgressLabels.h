/*
 * Builds each line by copying a fixed prefix into a new string and appending the path, so the
 * result does not depend on the view passed in.
 */
#pragma once

#include <string>
#include <string_view>

// The run's texts in the progress window (UTF-8).
inline constexpr std::string_view SourceLabelPrefix = "変換元：";
inline constexpr std::string_view DestinationLabelPrefix = "変換先：";

inline std::string SourceLabelText(std::string_view path) {
    return std::string(SourceLabelPrefix).append(path);
}
inline std::string DestinationLabelText(std::string_view path) {
    return std::string(DestinationLabelPrefix).append(path);
}
