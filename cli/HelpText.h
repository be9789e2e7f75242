#pragma once

#include <string>

// The text of --help, rendered from the command reference: the usage, the summary, one entry per
// option, the exit statuses. Lines are at most HelpTextWidth columns wide.
std::string HelpText();

inline constexpr std::size_t HelpTextWidth = 79;
