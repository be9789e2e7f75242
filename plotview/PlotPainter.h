#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "plot/Envelope.h"
#include "plot/LogScan.h"

class QPainter;
class QFontMetrics;

namespace PlotPainter {

// The least height of one chart, with its title, legend and time labels.
inline constexpr int ChartHeight = 170;
inline constexpr int LeftMargin = 64;  // room for the value labels
inline constexpr int RightMargin = 16;
inline constexpr int TitleHeight = 22;
inline constexpr int AxisHeight = 18;
// The shortest time span a view shows, in ms.
inline constexpr std::int64_t MinimumSpanMs = 20;

}  // namespace PlotPainter

// Which values the legend has turned off: by chart index, then series.
using HiddenSeries = std::vector<std::array<bool, MaxSeriesPerChart>>;

// A chart's value axis, from low to high; empty (low >= high) when it is fitted to the values
// in view.
struct ValueRange {
    double low = 0;
    double high = 0;

    bool Fitted() const { return low >= high; }
};

// What one paint shows: the overview of the whole log, a detail envelope of a time range when
// one has been read (drawn instead of the overview where it covers the view), the time range in
// view, the hidden values, the charts shown (their indexes, top to bottom; all when null), the
// height of each and the value axes set by hand (by chart index; fitted when null or empty).
struct PlotScene {
    const Envelope* overview = nullptr;
    const Envelope* detail = nullptr;
    std::int64_t begin = 0;
    std::int64_t end = 1;
    const HiddenSeries* hidden = nullptr;
    const std::vector<int>* shown = nullptr;
    int chartHeight = PlotPainter::ChartHeight;
    const std::vector<ValueRange>* values = nullptr;
};

// What the cursor finds in one value of a chart at one pixel column: the least and the greatest
// value of the records the column holds (equal for one record).
struct CursorValue {
    bool found = false;
    std::int16_t min = 0;
    std::int16_t max = 0;
};

// Draws a log's charts stacked one under the other on one shared time axis, with QPainter only
// (no widgets), for the window and for the PNG of tavik-convert alike. Costs one pass over the
// buckets in view per chart painted; charts outside the exposed rectangle are skipped.
namespace PlotPainter {

inline int HeightFor(int charts, int chartHeight = ChartHeight) {
    return charts * chartHeight;
}
// The data area of the chart in place `slot` (0 at the top) on a canvas `width` pixels wide.
QRect PlotRect(int slot, int width, int chartHeight = ChartHeight);
// The legend entry of one value of the chart in place `slot`, where a click turns it on and off.
QRect LegendRect(const QFontMetrics& metrics, const ChartEnvelope& chart, int slot, int series,
                 int width, int chartHeight = ChartHeight);
// Where a time label centred on x stands: whole within the canvas, so that the last one is not
// cut off at the right edge.
QRect TimeLabelRect(const QFontMetrics& metrics, const QString& label, int x, int top, int width);
// Paints the charts that meet `exposed` on a canvas `width` pixels wide.
void Paint(QPainter& painter, int width, const QRect& exposed, const PlotScene& scene);
// The times [begin, end) that show the whole log: its own, widened to MinimumSpanMs around a log
// of a moment, so that a lone record stands in the middle and not on the left edge.
std::pair<std::int64_t, std::int64_t> WholeLogView(const Envelope& envelope);
// The chart index (into the overview's charts) in place `slot`, or -1.
int ChartAt(const PlotScene& scene, int slot);
int ShownCount(const PlotScene& scene);
// The value axis of chart `index` as painted: the one set by hand, or fitted to the values of
// the shown series in view on a data area `plotWidth` pixels wide. Empty when nothing is in view.
ValueRange ValueAxis(const PlotScene& scene, int index, int plotWidth);
// The values of chart `index` in the pixel column `x` (0 at the data area's left edge) of a data
// area `plotWidth` pixels wide, from the envelope the paint uses.
std::array<CursorValue, MaxSeriesPerChart> ValuesAt(const PlotScene& scene, int index, int x,
                                                    int plotWidth);
QString SeriesName(ChartKind kind, int series);

// A time of the plot's axis as a time of day, with the days past the first one in front; the
// milliseconds only when the step between labels needs them.
QString TimeText(std::int64_t time, std::int64_t step = 1);
// The summary above the charts.
QString SummaryText(const PlotSummary& summary, const Envelope& envelope);
QString ChartTitle(ChartId id);

}  // namespace PlotPainter
