#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Decimal text of the numbers in an output line, written straight into the line. Values of
// random length make a digit loop (and std::to_chars) mispredict a branch per number; these
// compute all digits at once and store a whole 8-byte word, so each call may write up to
// DigitsSlack bytes past the text it returns the end of. Every pointer returned is one past the
// last digit.
namespace DecimalDigits {

inline constexpr int DigitsSlack = 8;

// The four digits of each value 0 to 9999, zero-padded, the first in the lowest byte.
inline constexpr std::array<std::uint32_t, 10000> FourDigitTexts = [] {
    std::array<std::uint32_t, 10000> texts{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        texts[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 |
                   ('0' + i % 10) << 24;
    }
    return texts;
}();

// The 8 decimal digits of value < 10^8, zero-padded, first digit in the lowest byte: the word's
// bytes in memory order on a little-endian host. Two lookups: a time stamp's upper half changes
// seldom, so its entry stays cached, and the lower half's entries are read in the order of the
// lines.
constexpr std::uint64_t EightDigitWord(std::uint32_t value) {
    return FourDigitTexts[value / 10000] | std::uint64_t{FourDigitTexts[value % 10000]} << 32;
}

// 10^n, except 0 for n = 0 so that DigitCount(0) is 1.
inline constexpr std::array<std::uint32_t, 10> DigitCountThresholds = {
    0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Number of decimal digits of value, 1 for 0: log10 estimated from the bit width (1233 / 4096
// is just above log10(2)), then corrected by one comparison.
constexpr int DigitCount(std::uint32_t value) {
    const int estimate = std::bit_width(value | 1u) * 1233 >> 12;
    return estimate + 1 - (value < DigitCountThresholds[static_cast<std::size_t>(estimate)]);
}

inline void StoreWord(char* out, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(out, &word, sizeof word);
}

// The last `count` (1 to 8) digits of the zero-padded 8-digit form of value.
inline char* WriteLastDigits(char* out, std::uint32_t value, int count) {
    StoreWord(out, EightDigitWord(value) >> (8 * (8 - count)));
    return out + count;
}

// "%u"
inline char* WriteUnsigned(char* out, std::uint32_t value) {
    constexpr std::uint32_t EightDigitLimit = 100000000;
    if (value >= EightDigitLimit) {
        const std::uint32_t head = value / EightDigitLimit;
        out = WriteLastDigits(out, head, DigitCount(head));
        return WriteLastDigits(out, value % EightDigitLimit, 8);
    }
    return WriteLastDigits(out, value, DigitCount(value));
}

// ",%d" of every 16-bit value (the values of a sample record), indexed by the value's bits: the
// text in the low bytes of a word, in memory order, and its length in the top byte.
class CommaValueTable {
  public:
    CommaValueTable();

    // Writes all 8 bytes of the entry and returns the end of the text.
    char* Write(char* out, std::int16_t value) const {
        const std::uint64_t entry = entries_[static_cast<std::uint16_t>(value)];
        StoreWord(out, entry);
        return out + (entry >> 56);
    }

    // Asks for the entries of some values ahead of their use: the table is larger than the
    // core's own cache, and which entry a line needs is known only from its values.
    template <std::size_t N>
    void Prefetch(const std::array<std::int16_t, N>& values) const {
        for (const std::int16_t value : values) {
            __builtin_prefetch(&entries_[static_cast<std::uint16_t>(value)]);
        }
    }

  private:
    std::array<std::uint64_t, 65536> entries_;
};

// Built once at start-up, read-only afterwards.
extern const CommaValueTable CommaValues;

// The two digits of each value 0 to 99, the first in the lower byte.
inline constexpr std::array<std::uint64_t, 100> DigitPairs = [] {
    std::array<std::uint64_t, 100> pairs{};
    for (std::uint64_t i = 0; i < 100; ++i) {
        pairs[i] = ('0' + i / 10) | ('0' + i % 10) << 8;
    }
    return pairs;
}();

// "%02u%02u%02u%03u" of the hours, minutes, seconds and milliseconds of ms since 0:00, the hours
// not reduced to a day: hhmmssmmm, and more digits of hours from 100 on. Each part is a table
// lookup, where the digits of one 9-digit number would need many more steps.
inline char* WriteTimeOfDay(char* out, std::uint32_t ms) {
    const std::uint32_t seconds = ms / 1000;
    const std::uint32_t minutes = seconds / 60;
    const std::uint32_t hours = minutes / 60;
    const std::uint32_t clock = hours % 100 * 100 + (minutes - hours * 60);
    if (hours >= 100) [[unlikely]] {
        out = WriteUnsigned(out, hours / 100);
    }
    // hhmm and ss in one word, then mmm over its last two bytes.
    StoreWord(out, FourDigitTexts[clock] | DigitPairs[seconds - minutes * 60] << 32);
    StoreWord(out + 6, FourDigitTexts[ms - seconds * 1000] >> 8);
    return out + 9;
}

inline char* WriteLineEnd(char* out) {
    std::memcpy(out, "\r\n", 2);
    return out + 2;
}

}  // namespace DecimalDigits
