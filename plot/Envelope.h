#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "plot/PlotChart.h"
#include "timeline/RunningClock.h"

// Buckets of the time grid: a few more than a wide screen has pixels, so that the overview of
// any log is as sharp as the screen and costs the same memory whatever the log's size.
inline constexpr int EnvelopeBucketCount = 4096;
// Buckets that the input channels' charts may hold together. A log may carry any of 256 channels
// of each input kind; past 32 channel charts each gets coarser buckets (a power of two of
// grid buckets), so that memory stays flat however many channels occur.
inline constexpr int ChannelBucketBudget = 128 * 1024;
// A pause longer than this many median intervals of a chart is drawn as a break in its lines.
inline constexpr std::int64_t GapFactor = 10;

// The samples of one chart that fell into one time bucket. Times are running times (RunningClock).
struct EnvelopeBucket {
    std::int64_t firstTime = 0;
    std::int64_t lastTime = 0;
    std::uint32_t count = 0;  // 0: the bucket is empty and its other fields mean nothing
    std::array<std::int16_t, MaxSeriesPerChart> first{};  // each value of the first sample
    std::array<std::int16_t, MaxSeriesPerChart> last{};   // ... and of the last one
    std::array<std::int16_t, MaxSeriesPerChart> min{};
    std::array<std::int16_t, MaxSeriesPerChart> max{};

    void Add(std::int64_t time, const std::array<std::int16_t, MaxSeriesPerChart>& values);
    // Takes in a bucket whose samples all come after this one's.
    void Merge(const EnvelopeBucket& later);
};

// The intervals between a chart's successive samples, for their median: exact up to
// ExactIntervals ms, in powers of two above. Zero intervals (two kinds of record at one tick)
// are left out, since they say nothing about the sampling rate.
class IntervalHistogram {
  public:
    static constexpr int ExactIntervals = 1024;

    void Add(std::int64_t interval);
    // The median interval in ms (rounded down to its power of two above ExactIntervals);
    // 0 when there was no positive interval.
    std::int64_t Median() const;

  private:
    std::vector<std::uint32_t> exact_ = std::vector<std::uint32_t>(ExactIntervals);
    std::array<std::uint64_t, 64> powers_{};
    std::uint64_t total_ = 0;
};

// Where a scan of the log can start to see a bucket's samples again: the offset of the decoder
// window that holds the bucket's first sample and the clock as it stood before that window.
struct ScanPoint {
    std::uint64_t offset = 0;
    RunningClock clock;
};

struct ChartEnvelope {
    ChartId id;
    // Each bucket spans 2^shift buckets of the envelope's grid.
    int shift = 0;
    std::vector<EnvelopeBucket> buckets;  // EnvelopeBucketCount >> shift of them
    IntervalHistogram intervals;
    std::uint64_t samples = 0;
    std::int64_t lastTime = 0;
    std::int64_t inheritedGapThreshold = 0;  // > 0: the gap threshold of the overview

    // The pause, in ms, beyond which this chart's lines break; 0 when none can be told.
    std::int64_t GapThreshold() const;
};

// Min/max envelopes of every chart that occurs in a log, on one time grid shared by all charts:
// EnvelopeBucketCount buckets of equal width from an origin. Memory does not grow with the log.
//
// Samples are added in time order (as a RunningClock places them). A growing envelope (the
// overview of a whole log) starts at the first sample with buckets of 1 ms and doubles the
// width, merging pairs of buckets, whenever a sample falls behind the last bucket. A range
// envelope covers a fixed time range (a zoomed view) and ignores samples outside it.
class Envelope {
  public:
    Envelope();                                      // growing
    Envelope(std::int64_t begin, std::int64_t end);  // range [begin, end)

    // Adds one chart sample; resume is where a scan could start to see it again.
    void Add(std::int64_t time, const ChartSample& sample, const ScanPoint& resume);
    // Sorts the charts by kind and channel; call once the samples are in.
    void Finish();
    // Takes each chart's gap threshold from the same chart of another (the overview), so that a
    // zoomed view breaks its lines where the overview does.
    void InheritGapThresholds(const Envelope& overview);

    std::span<const ChartEnvelope> Charts() const { return charts_; }
    bool Empty() const { return charts_.empty(); }
    std::int64_t Origin() const { return origin_; }
    std::int64_t BucketWidth() const { return width_; }
    // The grid bucket that holds time, which may lie outside 0 .. EnvelopeBucketCount - 1.
    std::int64_t BucketIndex(std::int64_t time) const;
    // The same for one chart's own (possibly coarser) buckets.
    std::int64_t BucketWidth(const ChartEnvelope& chart) const { return width_ << chart.shift; }
    std::int64_t BucketIndex(const ChartEnvelope& chart, std::int64_t time) const;
    // Time of the first and the last sample added; both 0 when there is none.
    std::int64_t FirstTime() const { return firstTime_; }
    std::int64_t LastTime() const { return lastTime_; }
    // The end of a range envelope's range; 0 for a growing one.
    std::int64_t RangeEnd() const { return growing_ ? 0 : end_; }
    // A range envelope has seen a sample after its range: a scan may stop.
    bool PastEnd() const { return pastEnd_; }
    // Where a scan must start to see every sample from time on: the resume point of the last
    // bucket at or before time that has samples, or the start of the log.
    ScanPoint ResumePointFor(std::int64_t time) const;

  private:
    ChartEnvelope& ChartOf(ChartId id);
    void DoubleWidth();
    void CoarsenChannelCharts();

    bool growing_ = true;
    bool started_ = false;
    bool pastEnd_ = false;
    std::int64_t origin_ = 0;
    std::int64_t width_ = 1;
    std::int64_t end_ = 0;
    std::int64_t firstTime_ = 0;
    std::int64_t lastTime_ = 0;
    int channelShift_ = 0;
    int channelCharts_ = 0;
    std::vector<ChartEnvelope> charts_;
    std::vector<std::int16_t> chartIndex_;  // by kind and channel; -1: no chart yet
    std::vector<ScanPoint> resume_;
    std::vector<bool> resumeSet_;
};
