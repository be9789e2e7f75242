/*
 * Computes by a slow, direct route what an Envelope should hold, so that tests can compare the
 * two. PlainSamples turns a log into timed chart samples, PlainBuckets groups them into buckets,
 * and ExpectEnvelopeMatches compares the result with the envelope. The grid (origin, bucket width
 * and shifts) is taken from the envelope under test, so the comparison covers what the buckets
 * hold, not how the grid was chosen.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devlog/LogDecoder.h"
#include "plot/Envelope.h"
#include "plot/PlotChart.h"

// A text temperature line at time ms with one value.
inline std::string TempLine(std::uint32_t timeMs, int value) {
    // Times are padded to eight digits, so 5000 is written as 00005000. The longest possible line
    // is about 30 characters, well within the buffer.
    char line[64];
    std::snprintf(line, sizeof line, "temp,,%08u,%d\r\n", timeMs, value);
    return line;
}

struct TimedSample {
    std::int64_t time = 0;
    ChartSample sample;
};

// Every chart sample of a log, decoded in one piece and placed by a fresh clock.
inline std::vector<TimedSample> PlainSamples(std::span<const std::uint8_t> log) {
    std::vector<TimedSample> out;
    LogDecoder decoder;
    RunningClock clock;
    std::array<ChartSample, 3> samples;
    const auto onPlaced = [&](const SampleRecord& record, std::int64_t time, TimeMark) {
        const int count = SplitRecord(record, samples);
        for (int i = 0; i < count; ++i) {
            out.push_back({time, samples[static_cast<std::size_t>(i)]});
        }
    };
    const auto collect = [&](const DecodedChunk& chunk) {
        for (const SampleRecord& record : chunk.records) {
            clock.Add(record, onPlaced);
        }
    };
    // The decoder is finished before the clock, since its last records still pass through collect
    // into the clock.
    decoder.Feed(log, collect);
    decoder.Finish(collect);
    clock.Finish(onPlaced);
    return out;
}

// The buckets each chart should have on the envelope's grid, by a plain pass over the samples
// that fall within [begin, end).
inline std::map<ChartId, std::vector<EnvelopeBucket>> PlainBuckets(
    const std::vector<TimedSample>& samples, const Envelope& grid, std::int64_t begin,
    std::int64_t end) {
    std::map<ChartId, std::vector<EnvelopeBucket>> charts;
    for (const TimedSample& timed : samples) {
        if (timed.time < begin || timed.time >= end) {
            continue;
        }
        // The entry is made by the first sample in range, so a chart with no sample there is
        // missing from the result.
        auto& buckets = charts[timed.sample.chart];
        int shift = 0;
        for (const ChartEnvelope& chart : grid.Charts()) {
            if (chart.id == timed.sample.chart) {
                shift = chart.shift;
            }
        }
        // Each step of shift halves the number of buckets and doubles their width, so the time
        // covered stays the same.
        buckets.resize(EnvelopeBucketCount >> shift);
        // With origin 1000, bucket width 10 and shift 1, time 1045 falls in bucket 45 / 20 = 2. A
        // time beyond the grid makes at() throw.
        const std::int64_t index = (timed.time - grid.Origin()) / (grid.BucketWidth() << shift);
        EnvelopeBucket& bucket = buckets.at(static_cast<std::size_t>(index));
        if (bucket.count == 0) {
            bucket.firstTime = timed.time;
            bucket.first = bucket.min = bucket.max = timed.sample.values;
        }
        for (std::size_t v = 0; v < MaxSeriesPerChart; ++v) {
            bucket.min[v] = std::min(bucket.min[v], timed.sample.values[v]);
            bucket.max[v] = std::max(bucket.max[v], timed.sample.values[v]);
        }
        // Overwritten by each sample, so first and last follow the order of the samples, not the
        // size of their times.
        bucket.lastTime = timed.time;
        bucket.last = timed.sample.values;
        ++bucket.count;
    }
    return charts;
}

// Two empty buckets are equal whatever their other fields hold, as those mean nothing while count
// is 0.
inline bool SameBucket(const EnvelopeBucket& a, const EnvelopeBucket& b) {
    if (a.count != b.count) {
        return false;
    }
    return a.count == 0 ||
           (a.firstTime == b.firstTime && a.lastTime == b.lastTime && a.first == b.first &&
            a.last == b.last && a.min == b.min && a.max == b.max);
}

// Fails the test at the first chart or bucket where the envelope and the plain pass differ.
inline void ExpectEnvelopeMatches(const Envelope& envelope,
                                  const std::map<ChartId, std::vector<EnvelopeBucket>>& plain) {
    // Equal sizes keep chartIndex within Charts() in the loop below. A failed ASSERT leaves this
    // function only, and the calling test goes on.
    ASSERT_EQ(envelope.Charts().size(), plain.size());
    std::size_t chartIndex = 0;
    for (const auto& [id, buckets] : plain) {  // the map's order is the envelope's order
        const ChartEnvelope& chart = envelope.Charts()[chartIndex++];
        ASSERT_EQ(chart.id, id);
        ASSERT_EQ(chart.buckets.size(), buckets.size());
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            ASSERT_TRUE(SameBucket(chart.buckets[i], buckets[i]))
                << "chart kind " << int(id.kind) << " channel " << int(id.channel) << " bucket "
                << i << ": count " << chart.buckets[i].count << " vs " << buckets[i].count;
        }
    }
}
