/*
 * Reduces a chart's time buckets to the pixel columns of a view, in one pass from the nearest
 * filled bucket left of the view to the first column past its right edge.
 */
#include "plot/PlotColumns.h"

#include <algorithm>
#include <cmath>

std::vector<PlotColumn> ColumnsInView(const Envelope& envelope, const ChartEnvelope& chart,
                                      std::int64_t begin, std::int64_t end, int width) {
    std::vector<PlotColumn> columns;
    if (end <= begin || width <= 0) {
        return columns;
    }
    const double scale = static_cast<double>(width) / static_cast<double>(end - begin);
    const auto toX = [&](std::int64_t time) { return static_cast<double>(time - begin) * scale; };
    const std::int64_t threshold = chart.GapThreshold();
    const auto bucketCount = static_cast<std::int64_t>(chart.buckets.size());
    const auto firstIndex = static_cast<int>(
        std::clamp<std::int64_t>(envelope.BucketIndex(chart, begin), 0, bucketCount - 1));
    const auto lastIndex = static_cast<int>(
        std::clamp<std::int64_t>(envelope.BucketIndex(chart, end), 0, bucketCount - 1));

    // The nearest non-empty bucket left of the view, so that the line enters from the edge.
    int from = firstIndex;
    for (int i = firstIndex - 1; i >= 0; --i) {
        if (chart.buckets[static_cast<std::size_t>(i)].count > 0) {
            from = i;
            break;
        }
    }
    long lastPixel = 0;
    bool afterView = false;
    for (int i = from; i < bucketCount; ++i) {
        const EnvelopeBucket& bucket = chart.buckets[static_cast<std::size_t>(i)];
        if (bucket.count == 0) {
            continue;
        }
        const double x = toX(bucket.firstTime);
        // Floor, not a plain cast: x = -0.5 must land in pixel -1, or the left neighbour would
        // merge into pixel 0.
        const long pixel = static_cast<long>(std::floor(x));
        // Buckets of one pixel merge unless a gap lies between them; then a new column starts
        // there, so that the break is not lost. A threshold of 0 turns gaps off.
        if (!columns.empty() && pixel == lastPixel &&
            (threshold == 0 || bucket.firstTime - columns.back().bucket.lastTime <= threshold)) {
            columns.back().bucket.Merge(bucket);
            columns.back().lastX = toX(bucket.lastTime);
            continue;
        }
        if (afterView) {
            break;  // one column beyond the right edge is enough
        }
        PlotColumn column;
        column.firstX = x;
        column.lastX = toX(bucket.lastTime);
        column.bucket = bucket;
        column.breakBefore = !columns.empty() && threshold > 0 &&
                             bucket.firstTime - columns.back().bucket.lastTime > threshold;
        columns.push_back(column);
        lastPixel = pixel;
        // The loop runs on after this is set, so later buckets of the same pixel still merge; the
        // first one needing another column ends it.
        afterView = i > lastIndex || bucket.firstTime >= end;
    }
    return columns;
}
