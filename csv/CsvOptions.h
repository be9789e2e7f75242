#pragma once

#include <cstdint>

enum class CsvTimeStyle { TimeOfDay, MsSinceMidnight };

// Read once per CSV job; rowLimit 0 means no split.
struct CsvOptions {
    CsvTimeStyle timeStyle = CsvTimeStyle::TimeOfDay;
    std::uint32_t rowLimit = 0;
};
