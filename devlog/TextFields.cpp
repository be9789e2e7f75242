#include "devlog/TextFields.h"

#include <cstdint>
#include <limits>

namespace tokenizer_detail {

namespace {

// Past this the magnitude only has to stay above the 32-bit limits.
constexpr std::int64_t SaturatedMagnitude =
    std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

inline void AccumulateDigits(const std::uint8_t* next, const std::uint8_t* end,
                             std::int64_t& magnitude) {
    for (; next != end && IsDigit(*next); ++next) {
        if (magnitude <= SaturatedMagnitude) {
            magnitude = magnitude * 10 + (*next - '0');
        }
    }
}

inline std::int32_t ClampToInt32(bool negative, std::int64_t magnitude) {
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Out of line: the fields of the usual form never come here, and the readers stay small.
std::int32_t FieldNumber(const std::uint8_t* next, const std::uint8_t* end) {
    while (next != end && IsBlank(*next)) {
        ++next;
    }
    bool negative = false;
    if (next != end && (*next == '+' || *next == '-')) {
        negative = *next == '-';
        ++next;
    }
    std::int64_t magnitude = 0;
    AccumulateDigits(next, end, magnitude);
    return ClampToInt32(negative, magnitude);
}

}  // namespace tokenizer_detail
