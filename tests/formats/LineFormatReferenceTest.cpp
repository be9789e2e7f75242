// The writers' line formatting, which computes digits without the C library, against a plain
// snprintf rendering of both formats, over many random records and every boundary of a digit
// count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "devlog/PrefixTable.h"
#include "formats/CsvWriter.h"
#include "formats/OutputLine.h"
#include "formats/VantrelWriter.h"
#include "testkit/ReferenceFormat.h"

namespace {

// Time stamps around every change of digit count, of both time forms' fields and of the hours.
std::vector<std::uint32_t> BoundaryTimes() {
    std::vector<std::uint32_t> times = {0, 4294967295u, 4294967294u};
    for (std::uint64_t power = 1; power <= 1000000000; power *= 10) {
        for (const std::uint64_t edge : {power - 1, power, power + 1}) {
            times.push_back(static_cast<std::uint32_t>(edge));
        }
    }
    for (const std::uint64_t hours : {1, 9, 10, 24, 99, 100, 999, 1000, 1193}) {
        for (const std::uint64_t rest : {0, 1, 999, 59999, 3599999}) {
            if (hours * 3600000 + rest <= 4294967295u) {
                times.push_back(static_cast<std::uint32_t>(hours * 3600000 + rest));
            }
        }
    }
    return times;
}

// Values around every change of digit count and sign.
std::vector<std::int16_t> BoundaryValues() {
    std::vector<std::int16_t> values = {-32768, -32767, 32767, 32766, 0};
    for (int power = 1; power <= 10000; power *= 10) {
        for (const int edge : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int16_t>(edge));
            values.push_back(static_cast<std::int16_t>(-edge));
        }
    }
    return values;
}

TEST(LineFormatReferenceTest, BothFormatsInEveryTimeStyleMatchPrintf) {
    const std::vector<std::uint32_t> times = BoundaryTimes();
    const std::vector<std::int16_t> values = BoundaryValues();
    std::mt19937_64 random(20240611);
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };

    constexpr int Records = 200000;
    LineBuffer line;
    auto text = [&](const char* end) { return std::string(line.cbegin(), end); };
    for (int i = 0; i < Records; ++i) {
        SampleRecord record;
        record.kind =
            static_cast<RecordKind>(KindIndex(RecordKind::Senb) + static_cast<int>(random() % 13));
        record.channel = static_cast<std::uint8_t>(random());
        // Half the fields from the boundary lists, half anywhere in their range.
        record.timeMs = random() % 2 ? pick(times) : static_cast<std::uint32_t>(random());
        record.valueCount = ValueCountOf(record.kind);
        for (std::int16_t& value : record.values) {
            value = random() % 2 ? pick(values) : static_cast<std::int16_t>(random());
        }

        ASSERT_EQ(text(VantrelWriter::FormatDataLine(record, line.data())),
                  reference::VantrelLine(record))
            << "record " << i;
        for (const CsvTimeStyle style : {CsvTimeStyle::TimeOfDay, CsvTimeStyle::MsSinceMidnight}) {
            ASSERT_EQ(text(FormatCsvLine(record, style, line.data())),
                      reference::CsvLine(record, style))
                << "record " << i << ", style " << static_cast<int>(style);
        }
    }
}

// The time texts come from tables of digit groups: every second of a day, and of the days after
// it up to three-digit hours, with milliseconds that pass through every entry of the groups.
TEST(LineFormatReferenceTest, EveryTimeOfDayMatchesPrintf) {
    LineBuffer line;
    auto text = [&](const char* end) { return std::string(line.cbegin(), end); };
    SampleRecord record;
    record.kind = RecordKind::Temp;
    record.valueCount = 1;
    constexpr std::uint32_t SecondsOfADay = 86400;
    for (std::uint32_t second = 0; second < 5 * SecondsOfADay; ++second) {
        if (second >= SecondsOfADay && second % 97 != 0) {
            continue;
        }
        record.timeMs = second * 1000 + second * 37 % 1000;
        ASSERT_EQ(text(FormatCsvLine(record, CsvTimeStyle::TimeOfDay, line.data())),
                  reference::CsvLine(record, CsvTimeStyle::TimeOfDay))
            << record.timeMs;
        ASSERT_EQ(text(VantrelWriter::FormatDataLine(record, line.data())),
                  reference::VantrelLine(record))
            << record.timeMs;
    }
}

}  // namespace
