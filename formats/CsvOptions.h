#pragma once

#include <cstdint>

enum class CsvTimeStyle { TimeOfDay, MsSinceMidnight };

// Read once per CSV run; rowLimit 0 means no split.
struct CsvOptions {
    std::uint32_t rowLimit = 0;
    CsvTimeStyle timeStyle = CsvTimeStyle::TimeOfDay;
};
