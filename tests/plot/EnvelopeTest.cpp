/*
 * Builds envelopes from log text in memory and checks the columns that a plot draws from them.
 * EnvelopeOf decodes the text, adds the samples in order and finishes the envelope; ColumnsInView
 * then merges a chart's buckets into columns for a time range and a width in pixels. The tests
 * look at line breaks, at samples kept through merging, at the median interval and at the limit on
 * buckets when there are many channels.
 */
#include "plot/Envelope.h"

#include <gtest/gtest.h>

#include "PlotTestSupport.h"
#include "plot/PlotColumns.h"
#include "testkit/TempFiles.h"

namespace {

// The span only refers to the text, so the string has to outlive it.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Envelope EnvelopeOf(const std::string& log) {
    Envelope envelope;
    for (const TimedSample& timed : PlainSamples(AsBytes(log))) {
        // The scan point stays at its default, since these tests do not reread a part of a file.
        envelope.Add(timed.time, timed.sample, ScanPoint{});
    }
    envelope.Finish();
    return envelope;
}

// Samples come every 10 ms. From number 1200 on they are 5000 ms later, so number 1199 stands at
// 12990 and number 1200 at 18000.
TEST(Envelope, APauseBreaksTheLineOnlyWhereItIs) {
    std::string steady;
    std::string paused;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        steady += TempLine(1000 + 10 * i, static_cast<int>(i % 50));
        paused += TempLine(1000 + 10 * i + (i >= 1200 ? 5000 : 0), static_cast<int>(i % 50));
    }
    const Envelope withPause = EnvelopeOf(paused);
    ASSERT_EQ(withPause.Charts().size(), 1u);
    const ChartEnvelope& chart = withPause.Charts()[0];
    // The threshold is ten times the usual interval: 100 ms, far above the steady 10 ms and far
    // below the pause of 5010 ms.
    EXPECT_EQ(chart.GapThreshold(), 10 * 10);

    // At every zoom: the whole log, a view around the pause, a view far into the detail.
    const std::int64_t pauseStart = 1000 + 10 * 1199;
    const struct {
        std::int64_t begin, end;
        int width;
    } views[] = {{withPause.FirstTime(), withPause.LastTime() + 1, 800},
                 {pauseStart - 2000, pauseStart + 7000, 300},
                 {pauseStart - 30, pauseStart + 5040, 2000}};
    // The last view spreads 5070 ms over 2000 pixels, about 2.5 ms each. Neighbouring samples then
    // lie several pixels apart, and those empty pixels must not count as breaks.
    for (const auto& view : views) {
        const auto columns = ColumnsInView(withPause, chart, view.begin, view.end, view.width);
        int breaks = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].breakBefore) {
                ++breaks;
                EXPECT_EQ(columns[i - 1].bucket.lastTime, pauseStart);
                EXPECT_EQ(columns[i].bucket.firstTime, pauseStart + 10 + 5000);
            }
        }
        EXPECT_EQ(breaks, 1);
    }

    const Envelope withoutPause = EnvelopeOf(steady);
    for (const PlotColumn& column :
         ColumnsInView(withoutPause, withoutPause.Charts()[0], withoutPause.FirstTime(),
                       withoutPause.LastTime() + 1, 800)) {
        EXPECT_FALSE(column.breakBefore);
    }
}

TEST(Envelope, ColumnsMergeBucketsToOnePerPixelAndKeepEverySample) {
    std::string log;
    for (std::uint32_t i = 0; i < 5000; ++i) {
        log += TempLine(1000 + 3 * i, static_cast<int>(i % 700) - 300);
    }
    const Envelope envelope = EnvelopeOf(log);
    const ChartEnvelope& chart = envelope.Charts()[0];
    const auto columns =
        ColumnsInView(envelope, chart, envelope.FirstTime(), envelope.LastTime() + 1, 37);
    EXPECT_LE(columns.size(), 37u);
    std::uint32_t samples = 0;
    // Starting from 0 is enough, because the values run from -300 to 399 and so lie on both sides
    // of it.
    std::int16_t low = 0;
    std::int16_t high = 0;
    for (const PlotColumn& column : columns) {
        samples += column.bucket.count;
        low = std::min(low, column.bucket.min[0]);
        high = std::max(high, column.bucket.max[0]);
        EXPECT_GE(column.firstX, 0);
        EXPECT_LT(column.lastX, 37);
    }
    // The exact sum shows that no bucket is lost between columns or counted in two of them.
    EXPECT_EQ(samples, 5000u);
    EXPECT_EQ(low, -300);
    EXPECT_EQ(high, 399);

    // A view inside the log has one neighbour column outside it on either side.
    const std::int64_t begin = envelope.FirstTime() + 3000;
    // The log spans 14997 ms and the view covers 3000 to 6000 ms after its start, so there are
    // samples on both sides.
    const auto inner = ColumnsInView(envelope, chart, begin, begin + 3000, 100);
    ASSERT_GE(inner.size(), 3u);
    EXPECT_LT(inner.front().firstX, 0);
    EXPECT_GE(inner.back().firstX, 100);
    EXPECT_GE(inner[1].firstX, 0);
}

TEST(IntervalHistogram, MedianOfPositiveIntervals) {
    IntervalHistogram none;
    none.Add(0);
    EXPECT_EQ(none.Median(), 0);

    IntervalHistogram mixed;
    // Zeros are left out: the median of 4, 5, 5, 9 and 100000 is 5, while counting the four zeros
    // would make it 4.
    for (std::int64_t interval : {0, 0, 0, 0, 4, 5, 5, 9, 100'000}) {
        mixed.Add(interval);
    }
    EXPECT_EQ(mixed.Median(), 5);

    IntervalHistogram slow;
    for (std::int64_t interval : {10'000, 10'000, 20'000}) {
        slow.Add(interval);
    }
    EXPECT_EQ(slow.Median(), 8192);  // rounded down to its power of two
}

}  // namespace

namespace {

TEST(Envelope, ManyChannelsShareABudgetOfBuckets) {
    std::string log;
    for (std::uint32_t i = 0; i < 20'000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s,%u,%08u,%u\r\n", i % 2 ? "adin" : "rdio",
                      (i / 2) % 256, 1000 + i, i);
        log += line;
    }
    const Envelope envelope = EnvelopeOf(log);
    ASSERT_EQ(envelope.Charts().size(), 512u);
    std::size_t buckets = 0;
    std::uint64_t samples = 0;
    for (const ChartEnvelope& chart : envelope.Charts()) {
        buckets += chart.buckets.size();
        for (const EnvelopeBucket& bucket : chart.buckets) {
            samples += bucket.count;
        }
    }
    // The budget holds for all charts together, and the sample count below shows that keeping to
    // it drops nothing.
    EXPECT_LE(buckets, static_cast<std::size_t>(ChannelBucketBudget));
    EXPECT_EQ(samples, 20'000u);
    ExpectEnvelopeMatches(envelope,
                          PlainBuckets(PlainSamples(AsBytes(log)), envelope, INT64_MIN, INT64_MAX));
}

}  // namespace
