/*
 * Condenses a stream of samples into buckets of first, last, lowest and highest values for each
 * chart, on one shared time grid. For each sample Envelope::Add widens the grid until the time
 * fits, notes the bucket's resume point if it has none, finds or creates the chart and folds the
 * values in. Widening the grid and coarsening channel charts both merge neighbouring buckets in
 * pairs, which costs time resolution but keeps the extremes. Finish then sorts the charts and
 * rebuilds the index through which ChartOf finds them.
 */
#include "plot/Envelope.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int ChartKindCount = 6;
constexpr int ChannelCount = 256;

int IndexSlot(ChartId id) {
    // ChartKindCount has to exceed the largest kind value: a kind added without raising it would
    // give a slot past the end of chartIndex_.
    return static_cast<int>(id.kind) * ChannelCount + id.channel;
}

bool IsChannelChart(ChartId id) {
    return id.kind == ChartKind::AnalogInput || id.kind == ChartKind::DigitalInput;
}

// Merges each pair of a chart's buckets into one, halving their count.
void HalveBuckets(ChartEnvelope& chart, bool shrink) {
    const std::size_t half = chart.buckets.size() / 2;
    // Works in place from the front: bucket i is written only after buckets 2i and 2i + 1 have
    // been read, so no unread bucket is lost.
    for (std::size_t i = 0; i < half; ++i) {
        EnvelopeBucket merged = chart.buckets[2 * i];
        merged.Merge(chart.buckets[2 * i + 1]);
        chart.buckets[i] = merged;
    }
    // Shrinking gives memory back when a chart gets coarser. Otherwise the size stays, and the
    // upper half is emptied for the later times that the wider grid now covers.
    if (shrink) {
        chart.buckets.resize(half);
        chart.buckets.shrink_to_fit();
    } else {
        std::fill(chart.buckets.begin() + static_cast<std::ptrdiff_t>(half), chart.buckets.end(),
                  EnvelopeBucket{});
    }
}

}  // namespace

void EnvelopeBucket::Add(std::int64_t time,
                         const std::array<std::int16_t, MaxSeriesPerChart>& values) {
    if (count == 0) {
        firstTime = time;
        first = min = max = values;
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) {
            min[i] = std::min(min[i], values[i]);
            max[i] = std::max(max[i], values[i]);
        }
    }
    lastTime = time;
    last = values;
    ++count;
}

void EnvelopeBucket::Merge(const EnvelopeBucket& later) {
    if (later.count == 0) {
        return;
    }
    // An empty bucket's zeros must not enter the comparison: with values all at 500, min would
    // drop to 0.
    if (count == 0) {
        *this = later;
        return;
    }
    for (std::size_t i = 0; i < min.size(); ++i) {
        min[i] = std::min(min[i], later.min[i]);
        max[i] = std::max(max[i], later.max[i]);
    }
    lastTime = later.lastTime;
    last = later.last;
    count += later.count;
}

void IntervalHistogram::Add(std::int64_t interval) {
    if (interval <= 0) {
        return;
    }
    if (interval < ExactIntervals) {
        ++exact_[static_cast<std::size_t>(interval)];
    } else {
        // A positive interval has at most 63 significant bits, so the index fits the 64 counters.
        // 1024 to 2047 all count in powers_[11].
        ++powers_[static_cast<std::size_t>(std::bit_width(static_cast<std::uint64_t>(interval)))];
    }
    ++total_;
}

std::int64_t IntervalHistogram::Median() const {
    if (total_ == 0) {
        return 0;
    }
    const std::uint64_t half = (total_ + 1) / 2;
    std::uint64_t seen = 0;
    for (int interval = 1; interval < ExactIntervals; ++interval) {
        seen += exact_[static_cast<std::size_t>(interval)];
        if (seen >= half) {
            return interval;
        }
    }
    for (std::size_t bits = 0; bits < powers_.size(); ++bits) {
        seen += powers_[bits];
        if (seen >= half) {
            // powers_[11] gives 1 << 10 = 1024. The counters below 11 stay 0, so the search cannot
            // stop at bits 0, where the shift would be negative.
            return std::int64_t{1} << (bits - 1);
        }
    }
    return 0;
}

std::int64_t ChartEnvelope::GapThreshold() const {
    if (inheritedGapThreshold > 0) {
        return inheritedGapThreshold;
    }
    return GapFactor * intervals.Median();
}

Envelope::Envelope()
    : chartIndex_(ChartKindCount * ChannelCount, -1),
      resume_(EnvelopeBucketCount),
      resumeSet_(EnvelopeBucketCount) {}

Envelope::Envelope(std::int64_t begin, std::int64_t end) : Envelope() {
    growing_ = false;
    origin_ = begin;
    end_ = std::max(end, begin + 1);
    // Rounded up so that the buckets reach the end: a range of 10000 ms gives 14095 / 4096 = 3 ms,
    // which covers 12288. Add therefore never has to double the width of a range envelope.
    width_ =
        std::max<std::int64_t>(1, (end_ - begin + EnvelopeBucketCount - 1) / EnvelopeBucketCount);
}

// With a width of 4, offsets -4 to -1 give index -1 and -5 gives -2.
std::int64_t Envelope::BucketIndex(std::int64_t time) const {
    const std::int64_t offset = time - origin_;
    // Rounds towards minus infinity, so that times before the origin get negative indexes.
    return offset >= 0 ? offset / width_ : -((-offset + width_ - 1) / width_);
}

std::int64_t Envelope::BucketIndex(const ChartEnvelope& chart, std::int64_t time) const {
    const std::int64_t grid = BucketIndex(time);
    return grid >= 0 ? grid >> chart.shift : -((-grid) >> chart.shift) - 1;
}

ChartEnvelope& Envelope::ChartOf(ChartId id) {
    std::int16_t& index = chartIndex_[static_cast<std::size_t>(IndexSlot(id))];
    if (index < 0) {
        index = static_cast<std::int16_t>(charts_.size());
        ChartEnvelope& chart = charts_.emplace_back();
        chart.id = id;
        // All channel charts share one shift, which the budget check in CoarsenChannelCharts
        // counts on, so a new one starts as coarse as the rest.
        chart.shift = IsChannelChart(id) ? channelShift_ : 0;
        // Exactly as many as the chart uses: memory, not capacity, is what stays flat.
        chart.buckets.assign(static_cast<std::size_t>(EnvelopeBucketCount >> chart.shift),
                             EnvelopeBucket{});
        if (IsChannelChart(id)) {
            ++channelCharts_;
            CoarsenChannelCharts();
        }
    }
    return charts_[static_cast<std::size_t>(index)];
}

void Envelope::CoarsenChannelCharts() {
    // 32 channel charts of 4096 buckets just fill the budget of 131072. The 33rd makes it 135168,
    // so all of them go down to 2048 buckets.
    while (channelCharts_ * (EnvelopeBucketCount >> channelShift_) > ChannelBucketBudget) {
        ++channelShift_;
        for (ChartEnvelope& chart : charts_) {
            if (IsChannelChart(chart.id)) {
                HalveBuckets(chart, true);
                chart.shift = channelShift_;
            }
        }
    }
}

void Envelope::DoubleWidth() {
    constexpr int half = EnvelopeBucketCount / 2;
    for (ChartEnvelope& chart : charts_) {
        HalveBuckets(chart, false);
    }
    for (int i = 0; i < half; ++i) {
        const auto a = static_cast<std::size_t>(2 * i);
        // The earlier bucket of the pair wins, since a scan from the later one's point could miss
        // samples of the first half.
        const std::size_t pick = resumeSet_[a] ? a : a + 1;
        resume_[static_cast<std::size_t>(i)] = resume_[pick];
        resumeSet_[static_cast<std::size_t>(i)] = resumeSet_[pick];
    }
    std::fill(resumeSet_.begin() + half, resumeSet_.end(), false);
    width_ *= 2;
}

void Envelope::Add(std::int64_t time, const ChartSample& sample, const ScanPoint& resume) {
    if (!growing_ && (time < origin_ || time >= end_)) {
        pastEnd_ = pastEnd_ || time >= end_;
        return;
    }
    if (!started_) {
        started_ = true;
        firstTime_ = time;
        if (growing_) {
            origin_ = time;
        }
    }
    lastTime_ = std::max(lastTime_, time);
    // A long pause can take several doublings: for a sample 10000 ms behind the origin at width 1,
    // the index goes 10000, 5000, 2500. The index below is valid only after this loop.
    while (BucketIndex(time) >= EnvelopeBucketCount) {
        DoubleWidth();
    }
    const auto index = static_cast<std::size_t>(BucketIndex(time));
    if (!resumeSet_[index]) {
        resumeSet_[index] = true;
        resume_[index] = resume;
    }
    ChartEnvelope& chart = ChartOf(sample.chart);
    if (chart.samples > 0) {
        chart.intervals.Add(time - chart.lastTime);
    }
    chart.lastTime = time;
    ++chart.samples;
    // The shift has to be read after ChartOf, which may have raised it while making a new channel
    // chart.
    chart.buckets[index >> chart.shift].Add(time, sample.values);
}

void Envelope::Finish() {
    std::sort(charts_.begin(), charts_.end(),
              [](const ChartEnvelope& a, const ChartEnvelope& b) { return a.id < b.id; });
    std::fill(chartIndex_.begin(), chartIndex_.end(), std::int16_t{-1});
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        chartIndex_[static_cast<std::size_t>(IndexSlot(charts_[i].id))] =
            static_cast<std::int16_t>(i);
    }
}

void Envelope::InheritGapThresholds(const Envelope& overview) {
    for (ChartEnvelope& chart : charts_) {
        for (const ChartEnvelope& other : overview.charts_) {
            if (other.id == chart.id) {
                // A chart that the overview lacks keeps 0 and so falls back on its own median.
                // Charts created after this call get nothing, so the samples have to be in first.
                chart.inheritedGapThreshold = other.GapThreshold();
            }
        }
    }
}

ScanPoint Envelope::ResumePointFor(std::int64_t time) const {
    // A time behind the grid starts at the last bucket; one before the origin skips the loop and
    // gives the start of the log. The point belongs to its bucket's first sample, so it is early
    // enough even for a time in the middle of that bucket.
    std::int64_t index = std::min<std::int64_t>(BucketIndex(time), EnvelopeBucketCount - 1);
    for (; index >= 0; --index) {
        if (resumeSet_[static_cast<std::size_t>(index)]) {
            return resume_[static_cast<std::size_t>(index)];
        }
    }
    return ScanPoint{};
}
