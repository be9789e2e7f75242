#pragma once

#include <array>

#include "convert/DecimalDigits.h"

// Room for one line of either format. The longest line is 84 bytes, and a number writes at most
// DigitsSlack bytes beyond its digits, so a line written into this much room needs no bounds
// checks. Writers get it inside the output file's buffer (OutputFile::Reserve).
inline constexpr int OutputLineBufferSize = 128;
inline constexpr int LongestOutputLine = 84;
static_assert(LongestOutputLine + DecimalDigits::DigitsSlack <= OutputLineBufferSize);

// Room for one line outside an output file.
using LineBuffer = std::array<char, OutputLineBufferSize>;
