/*
 * Checks how SplitRecord deals a record's value slots out to charts. Each case pairs a record with
 * the chart samples it should give, in order, and an Ok record should give none.
 */
#include "plot/PlotChart.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SampleRecord Record(RecordKind kind, std::uint8_t channel = 0) {
    SampleRecord record;
    record.kind = kind;
    record.channel = channel;
    // Slot i holds 10 * (i + 1), so no two slots share a value and a 40 can only have come from
    // slot 3.
    for (int i = 0; i < MaxValueCount; ++i) {
        record.values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(10 * (i + 1));
    }
    return record;
}

TEST(SplitRecord, EachKindFeedsItsChartsFromItsSlots) {
    using A = std::array<std::int16_t, 3>;
    struct Case {
        SampleRecord record;
        std::vector<ChartSample> expected;
    };
    const ChartId acceleration{ChartKind::Acceleration, 0};
    const ChartId rate{ChartKind::AngularRate, 0};
    const ChartId field{ChartKind::MagneticField, 0};
    // A kind with one value fills the first element and leaves the other two 0. Analog and digital
    // inputs keep the record's channel, while Temp ignores it: channel 9 still goes to chart
    // channel 0.
    const Case cases[] = {
        {Record(RecordKind::Senb), {{acceleration, A{10, 20, 30}}}},
        {Record(RecordKind::Gys), {{rate, A{10, 20, 30}}}},
        {Record(RecordKind::Mctb), {{field, A{10, 20, 30}}}},
        {Record(RecordKind::Agb), {{acceleration, A{10, 20, 30}}, {rate, A{40, 50, 60}}}},
        {Record(RecordKind::Agmcts),
         {{acceleration, A{10, 20, 30}}, {rate, A{40, 50, 60}}, {field, A{70, 80, 90}}}},
        {Record(RecordKind::Adin, 7), {{{ChartKind::AnalogInput, 7}, A{10, 0, 0}}}},
        {Record(RecordKind::Rdio, 2), {{{ChartKind::DigitalInput, 2}, A{10, 0, 0}}}},
        {Record(RecordKind::Temp, 9), {{{ChartKind::Temperature, 0}, A{10, 0, 0}}}},
        {Record(RecordKind::Ok), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(KindIndex(test.record.kind));
        std::array<ChartSample, 3> out;
        const int count = SplitRecord(test.record, out);
        // A wrong count ends the test here, because the loop below uses count to index expected.
        ASSERT_EQ(count, static_cast<int>(test.expected.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[static_cast<std::size_t>(i)].chart,
                      test.expected[static_cast<std::size_t>(i)].chart);
            EXPECT_EQ(out[static_cast<std::size_t>(i)].values,
                      test.expected[static_cast<std::size_t>(i)].values);
        }
    }
}

}  // namespace
