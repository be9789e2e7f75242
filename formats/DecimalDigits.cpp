/*
 * Fills the table that gives a 16-bit value's comma and decimal text in one lookup.
 */
#include "formats/DecimalDigits.h"

#include <charconv>

namespace DecimalDigits {

const CommaValueTable CommaValues;

CommaValueTable::CommaValueTable() : entries_{} {
    for (int value = -32768; value <= 32767; ++value) {
        char text[8] = {','};
        const char* end = std::to_chars(text + 1, text + 7, value).ptr;
        const auto length = static_cast<std::uint64_t>(end - text);
        // The longest text, ",-32768", takes 7 bytes, which leaves the top byte free for the
        // length.
        std::uint64_t entry = length << 56;
        for (std::uint64_t i = 0; i < length; ++i) {
            entry |= std::uint64_t{static_cast<std::uint8_t>(text[i])} << (8 * i);
        }
        entries_[static_cast<std::uint16_t>(value)] = entry;
    }
}

}  // namespace DecimalDigits
