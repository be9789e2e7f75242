#pragma once

#include <cstdint>
#include <vector>

#include "plot/Envelope.h"

// One pixel column of a chart: the buckets whose first sample falls into it, merged.
struct PlotColumn {
    double firstX = 0;  // where the column's first and last sample stand, in pixels from the
    double lastX = 0;   // view's left edge (outside 0 .. width for the neighbours of the view)
    EnvelopeBucket bucket;
    bool breakBefore = false;  // a gap: no line joins this column to the one before
};

// The columns that draw one chart of the envelope in a view of the times [begin, end) that is
// `width` pixels wide, left to right: at most one per pixel, plus the nearest column outside
// the view on either side so that lines run on to the edges. A pause between two columns longer
// than the chart's gap threshold breaks the line. Costs one pass over the buckets in view.
std::vector<PlotColumn> ColumnsInView(const Envelope& envelope, const ChartEnvelope& chart,
                                      std::int64_t begin, std::int64_t end, int width);
