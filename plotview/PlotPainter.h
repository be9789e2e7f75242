#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "plot/Envelope.h"
#include "plot/LogScan.h"

class QPainter;
class QFontMetrics;

// Which values the legend has turned off: by chart index, then series.
using HiddenSeries = std::vector<std::array<bool, MaxSeriesPerChart>>;

// What one paint shows: the overview of the whole log, a detail envelope of a time range when
// one has been read (drawn instead of the overview where it covers the view), the time range in
// view and the hidden values.
struct PlotScene {
    const Envelope* overview = nullptr;
    const Envelope* detail = nullptr;
    std::int64_t begin = 0;
    std::int64_t end = 1;
    const HiddenSeries* hidden = nullptr;
};

// Draws a log's charts stacked one under the other on one shared time axis, with QPainter only
// (no widgets), for the window and for the PNG of tavik-convert alike. Costs one pass over the
// buckets in view per chart painted; charts outside the exposed rectangle are skipped.
namespace PlotPainter {

inline constexpr int ChartHeight = 170;  // one chart with its title, legend and time labels
inline constexpr int LeftMargin = 64;    // room for the value labels
inline constexpr int RightMargin = 16;
inline constexpr int TitleHeight = 22;
inline constexpr int AxisHeight = 18;

inline int HeightFor(int charts) {
    return charts * ChartHeight;
}
// The data area of chart `index` on a canvas `width` pixels wide.
QRect PlotRect(int index, int width);
// The legend entry of one value of chart `index`, where a click turns it on and off.
QRect LegendRect(const QFontMetrics& metrics, const ChartEnvelope& chart, int index, int series,
                 int width);
// Paints the charts that meet `exposed` on a canvas `width` pixels wide.
void Paint(QPainter& painter, int width, const QRect& exposed, const PlotScene& scene);

// A time of the plot's axis as a time of day, with the days past the first one in front; the
// milliseconds only when the step between labels needs them.
QString TimeText(std::int64_t time, std::int64_t step = 1);
// The summary above the charts.
QString SummaryText(const PlotSummary& summary, const Envelope& envelope);
QString ChartTitle(ChartId id);

}  // namespace PlotPainter
