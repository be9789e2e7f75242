/*
 * Draws a scene's charts and answers what stands at a given place in them. Paint finds the slots
 * the exposed area touches and turns each into a chart index; a slot is a position on screen, an
 * index a position in the overview's chart list, and the hidden flags and set value ranges go by
 * index. For each chart the source envelope is chosen, reduced to pixel columns, given a value
 * range and then painted. ValueAxis and ValuesAt take the same path through ColumnsOf, so their
 * answers agree with the picture when given the same plot width.
 */
#include "plotview/PlotPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "devlog/PrefixTable.h"
#include "plot/PlotColumns.h"
#include "plotview/UiText.h"
#include "texts/PlotTexts.h"
#include "texts/StatusText.h"

namespace {

// Line colours by series: X, Y, Z; a chart of one value uses the first.
const std::array<QColor, MaxSeriesPerChart> SeriesColors = {
    QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c), QColor(0x1f, 0x77, 0xb4)};
const QColor SingleSeriesColor(0x1f, 0x77, 0xb4);
const QColor GridColor(0xe4, 0xe4, 0xe4);
const QColor FrameColor(0x90, 0x90, 0x90);
const QColor HiddenColor(0xb0, 0xb0, 0xb0);

constexpr int LegendLineLength = 18;
constexpr int LegendGap = 14;
// Time labels are spaced at least this far apart.
constexpr int MinLabelSpacing = 110;
constexpr int MinValueLabelSpacing = 28;
// Lines are smoothed while a chart has fewer columns than a quarter of its pixels.
constexpr int SparseColumnsFactor = 4;

constexpr double MarkerRadius = 2.5;
const QColor UnitColor(0x70, 0x70, 0x70);

using PlotPainter::SeriesName;

QColor SeriesColor(ChartKind kind, int series) {
    return SeriesCount(kind) == 1 ? SingleSeriesColor
                                  : SeriesColors[static_cast<std::size_t>(series)];
}

// The step between time labels: the smallest of the usual clock steps that leaves room.
std::int64_t TimeStep(double pixelsPerMs) {
    // With 1000 pixels for 60,000 ms, a step of 5000 gives 83 pixels, below the 110 needed, and
    // 10,000 gives 167, so labels stand 10 seconds apart.
    static constexpr std::int64_t steps[] = {
        1,         2,         5,          10,         20,         50,      100,
        200,       500,       1000,       2000,       5000,       10'000,  15'000,
        30'000,    60'000,    120'000,    300'000,    600'000,    900'000, 1'800'000,
        3'600'000, 7'200'000, 10'800'000, 21'600'000, 43'200'000, MsPerDay};
    for (std::int64_t step : steps) {
        if (static_cast<double>(step) * pixelsPerMs >= MinLabelSpacing) {
            return step;
        }
    }
    std::int64_t days = MsPerDay;
    // Beyond a day the step doubles in whole days, so labels stay on midnights: at 10 pixels a day
    // it ends at 16 days, or 160 pixels.
    while (static_cast<double>(days) * pixelsPerMs < MinLabelSpacing) {
        days *= 2;
    }
    return days;
}

// A step of 1, 2 or 5 times a power of ten that gives about `count` labels over span.
double NiceStep(double span, int count) {
    // The span must be above 0 for the logarithm. A span of 130 with 5 labels gives raw 26 and
    // power 10; 10 and 20 are too small, so the step is 50. Rounding up keeps the labels from
    // crowding closer than asked.
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

// Searches by id because an index counts the overview's charts, and another envelope need not hold
// the same ones. Null means the envelope has no such chart.
const ChartEnvelope* FindChart(const Envelope& envelope, ChartId id) {
    for (const ChartEnvelope& chart : envelope.Charts()) {
        if (chart.id == id) {
            return &chart;
        }
    }
    return nullptr;
}

// A missing list, or one too short for this index, means the series is shown.
bool Hidden(const PlotScene& scene, int index, int series) {
    return scene.hidden != nullptr && static_cast<std::size_t>(index) < scene.hidden->size() &&
           (*scene.hidden)[static_cast<std::size_t>(index)][static_cast<std::size_t>(series)];
}

void PaintTimeAxis(QPainter& painter, const QRect& plot, int width, const PlotScene& scene) {
    const double scale =
        static_cast<double>(plot.width()) / static_cast<double>(scene.end - scene.begin);
    const std::int64_t step = TimeStep(scale);
    // Rounds up to the first multiple of the step in view: begin 12,345 with step 5000 gives
    // 15,000. Labels thus keep to round times while the view is scrolled.
    std::int64_t tick = (scene.begin + step - 1) / step * step;
    const QFontMetrics metrics = painter.fontMetrics();
    for (; tick <= scene.end; tick += step) {
        // Each position is computed from the view's begin, not from the previous tick, so rounding
        // errors do not add up along the axis.
        const int x = plot.left() + static_cast<int>(std::lround((tick - scene.begin) * scale));
        painter.setPen(GridColor);
        painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
        painter.setPen(Qt::black);
        const QString label = PlotPainter::TimeText(tick, step);
        painter.drawText(PlotPainter::TimeLabelRect(metrics, label, x, plot.bottom() + 2, width),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void PaintValueAxis(QPainter& painter, const QRect& plot, double low, double high) {
    // A plot 140 pixels high asks for 5 labels; a very low one still asks for 2.
    const int count = std::max(2, plot.height() / MinValueLabelSpacing);
    const double step = NiceStep(high - low, count);
    const auto toY = [&](double value) {
        // Pixel rows grow downwards, so low maps to the bottom edge and larger values to smaller
        // y. The range must not be empty, as its length is the divisor.
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    };
    // Starts at the first multiple of the step inside the range: low -12 with step 5 gives -10.
    for (double value = std::ceil(low / step) * step; value <= high; value += step) {
        const int y = static_cast<int>(std::lround(toY(value)));
        painter.setPen(GridColor);
        painter.drawLine(plot.left() + 1, y, plot.right() - 1, y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - 10, PlotPainter::LeftMargin - 6, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'g', 6));
    }
}

// Draws one series from its columns with up to three lines each: a join from the previous column's
// last value to this one's first, an upright stroke from min to max, and a line from first to last
// value if the column is wide. Lines are collected and drawn in one call. The pen width follows
// the antialiasing hint the caller has set.
void PaintSeries(QPainter& painter, const QRect& plot, const std::vector<PlotColumn>& columns,
                 int series, double low, double high, const QColor& color) {
    std::vector<QPointF> markers;
    const auto s = static_cast<std::size_t>(series);
    const double left = plot.left();
    const auto toY = [&](std::int16_t value) {
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    };
    std::vector<QLineF> lines;
    lines.reserve(columns.size() * 3);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PlotColumn& column = columns[i];
        const EnvelopeBucket& bucket = column.bucket;
        const double x = left + column.firstX;
        if (i > 0 && !column.breakBefore) {
            const PlotColumn& previous = columns[i - 1];
            lines.emplace_back(left + previous.lastX, toY(previous.bucket.last[s]), x,
                               toY(bucket.first[s]));
        }
        // True when no line joins the column on either side: it is the sole column, or gaps or the
        // ends of the list enclose it. A flat column that is joined needs no upright stroke, as
        // the joining line already reaches its value.
        const bool alone = (i == 0 || column.breakBefore) &&
                           (i + 1 == columns.size() || columns[i + 1].breakBefore);
        if (alone && bucket.min[s] == bucket.max[s] && column.lastX - column.firstX < 1) {
            // A record with no neighbour to join is a point of its own: a marker shows it.
            markers.emplace_back(x, toY(bucket.min[s]));
        } else if (bucket.min[s] != bucket.max[s] || alone) {
            lines.emplace_back(x, toY(bucket.min[s]), x, toY(bucket.max[s]));
        }
        // A bucket can span more than a pixel, as when the overview is drawn in a narrow view.
        // This line carries the curve to lastX, where the join to the next column begins.
        if (column.lastX - column.firstX >= 1) {
            lines.emplace_back(x, toY(bucket.first[s]), left + column.lastX, toY(bucket.last[s]));
        }
    }
    painter.setPen(QPen(color, painter.testRenderHint(QPainter::Antialiasing) ? 1.2 : 1.0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    if (!markers.empty()) {
        // Antialiasing is switched on for the markers alone; the restore matters because the next
        // series picks its pen width by that hint.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        for (const QPointF& marker : markers) {
            painter.drawEllipse(marker, MarkerRadius, MarkerRadius);
        }
        painter.restore();
    }
}

// The envelope and chart that draw chart `index` of the overview: the detail wherever it covers
// the whole view.
std::pair<const Envelope*, const ChartEnvelope*> SourceOf(const PlotScene& scene, int index) {
    // A detail envelope of 1000 to 2000 serves a view of 1200 to 1800, but a view of 900 to 1500
    // falls back to the overview, since the detail would leave its left part blank. The chart
    // returned with the detail may be null.
    const ChartEnvelope& overviewChart = scene.overview->Charts()[static_cast<std::size_t>(index)];
    if (scene.detail != nullptr && scene.detail->Origin() <= scene.begin &&
        scene.detail->RangeEnd() >= scene.end) {
        return {scene.detail, FindChart(*scene.detail, overviewChart.id)};
    }
    return {scene.overview, &overviewChart};
}

std::vector<PlotColumn> ColumnsOf(const PlotScene& scene, int index, int plotWidth) {
    const auto [source, chart] = SourceOf(scene, index);
    // The detail covers the view but has no such chart, so there is nothing to draw; the overview
    // is not tried instead.
    if (chart == nullptr) {
        return {};
    }
    return ColumnsInView(*source, *chart, scene.begin, scene.end, plotWidth);
}

ValueRange FittedRange(const PlotScene& scene, int index, const std::vector<PlotColumn>& columns,
                       int plotWidth) {
    const int seriesCount =
        SeriesCount(scene.overview->Charts()[static_cast<std::size_t>(index)].id.kind);
    // The bounds start crossed, so low > high afterwards means that no visible value was seen.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const PlotColumn& column : columns) {
        // The neighbour columns outside the view serve to run lines to the edges; counting them
        // would stretch the axis for values that are not on screen.
        if (column.lastX < 0 || column.firstX >= plotWidth) {
            continue;
        }
        for (int series = 0; series < seriesCount; ++series) {
            if (!Hidden(scene, index, series)) {
                low = std::min<double>(low, column.bucket.min[static_cast<std::size_t>(series)]);
                high = std::max<double>(high, column.bucket.max[static_cast<std::size_t>(series)]);
            }
        }
    }
    if (low > high) {
        return {};
    }
    // A flat line sits in the middle; otherwise a little room above and below.
    const double pad = high > low ? (high - low) * 0.05 : 1.0;
    // Values from 100 to 300 give 90 to 310, and a flat 50 gives 49 to 51, so a fitted range has a
    // height above 0 and can be divided by.
    return {low - pad, high + pad};
}

ValueRange AxisOf(const PlotScene& scene, int index, const std::vector<PlotColumn>& columns,
                  int plotWidth) {
    // A range set for this chart wins over the fit. The list may be absent or shorter than the
    // charts, and an entry that reports Fitted() leaves the choice to the data.
    if (scene.values != nullptr && static_cast<std::size_t>(index) < scene.values->size()) {
        const ValueRange& set = (*scene.values)[static_cast<std::size_t>(index)];
        if (!set.Fitted()) {
            return set;
        }
    }
    return FittedRange(scene, index, columns, plotWidth);
}

// Paints one chart from title to frame. The slot gives its place on the widget, while the index
// selects its data, hidden flags and value range.
void PaintChart(QPainter& painter, int width, int slot, int index, const PlotScene& scene) {
    const ChartEnvelope& overviewChart = scene.overview->Charts()[static_cast<std::size_t>(index)];
    const int top = slot * scene.chartHeight;
    const ChartKind kind = overviewChart.id.kind;
    const int seriesCount = SeriesCount(kind);

    QFont titleFont = painter.font();
    titleFont.setBold(true);
    // The bold font is confined to the title: the legend and time labels below are measured with
    // the painter's own font metrics and would otherwise come out too wide.
    painter.save();
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const QString title = PlotPainter::ChartTitle(overviewChart.id);
    painter.drawText(QRect(8, top, width, PlotPainter::TitleHeight), Qt::AlignVCenter, title);
    // Measured with the bold font the title was drawn in, so the unit text starts clear of its
    // end.
    const int unitLeft = 8 + QFontMetrics(titleFont).horizontalAdvance(title) + 10;
    painter.restore();
    // The values are the device's raw counts: the axis says so.
    painter.setPen(UnitColor);
    painter.drawText(QRect(unitLeft, top, width, PlotPainter::TitleHeight), Qt::AlignVCenter,
                     UiText(PlotValueUnitText));
    for (int series = 0; series < seriesCount; ++series) {
        const QRect item = PlotPainter::LegendRect(painter.fontMetrics(), overviewChart, slot,
                                                   series, width, scene.chartHeight);
        const bool hidden = Hidden(scene, index, series);
        const int y = item.center().y();
        painter.setPen(QPen(hidden ? HiddenColor : SeriesColor(kind, series), 2));
        painter.drawLine(item.left(), y, item.left() + LegendLineLength, y);
        QFont font = painter.font();
        font.setStrikeOut(hidden);
        // Without the restore, a hidden entry's strike-out font would still be set when the time
        // labels are painted.
        painter.save();
        painter.setFont(font);
        painter.setPen(hidden ? HiddenColor : QColor(Qt::black));
        painter.drawText(item.adjusted(LegendLineLength + 4, 0, 0, 0), Qt::AlignVCenter,
                         SeriesName(kind, series));
        painter.restore();
    }

    const QRect plot = PlotPainter::PlotRect(slot, width, scene.chartHeight);
    // Later steps paint over earlier ones: the white ground, then the grid, then the curves, and
    // the frame last so that its edge stays whole.
    painter.fillRect(plot, Qt::white);
    PaintTimeAxis(painter, plot, width, scene);

    // The same columns feed both the axis fit and the curves, so the two cannot disagree.
    const std::vector<PlotColumn> columns = ColumnsOf(scene, index, plot.width());
    const ValueRange axis = AxisOf(scene, index, columns, plot.width());
    // A range that still reports Fitted() here has no bounds to scale by, so the chart keeps its
    // time axis and frame but gets no curves.
    if (!axis.Fitted()) {
        PaintValueAxis(painter, plot, axis.low, axis.high);
        painter.save();
        // Columns beside the view reach past the plot, and a set value range may be narrower than
        // the data. The one pixel inset keeps curves off the frame.
        painter.setClipRect(plot.adjusted(1, 1, -1, -1));
        // Smooth lines where they are few; a dense envelope gains nothing from it but the cost.
        painter.setRenderHint(
            QPainter::Antialiasing,
            static_cast<int>(columns.size()) * SparseColumnsFactor < plot.width());
        for (int series = 0; series < seriesCount; ++series) {
            if (!Hidden(scene, index, series)) {
                PaintSeries(painter, plot, columns, series, axis.low, axis.high,
                            SeriesColor(kind, series));
            }
        }
        painter.restore();
    }
    painter.setPen(FrameColor);
    painter.drawRect(plot);
}

}  // namespace

namespace PlotPainter {

QString SeriesName(ChartKind kind, int series) {
    return UiText(SeriesNames[static_cast<std::size_t>(kind)][static_cast<std::size_t>(series)]);
}

// Title above and time labels below are taken off the chart's height, with 8 pixels to spare. The
// width has a floor of 10, so the time scale stays above 0 in a very narrow widget.
QRect PlotRect(int slot, int width, int chartHeight) {
    const int top = slot * chartHeight + TitleHeight;
    return QRect(LeftMargin, top, std::max(width - LeftMargin - RightMargin, 10),
                 chartHeight - TitleHeight - AxisHeight - 8);
}

QRect TimeLabelRect(const QFontMetrics& metrics, const QString& label, int x, int top, int width) {
    const int labelWidth = metrics.horizontalAdvance(label) + 2;
    // A label 60 wide centred on x = 10 would start at -20 and is moved to 0. The inner max keeps
    // the clamp's bounds in order when the label is wider than the widget.
    const int left = std::clamp(x - labelWidth / 2, 0, std::max(width - labelWidth, 0));
    return QRect(left, top, labelWidth, AxisHeight);
}

QRect LegendRect(const QFontMetrics& metrics, const ChartEnvelope& chart, int slot, int series,
                 int width, int chartHeight) {
    // Entries stand right-aligned on the title line, in series order.
    int right = width - RightMargin;
    QRect item;
    // Runs from the last series back to the one asked for, because an entry's place depends on the
    // widths of those to its right. The metrics should be those of the font the legend is drawn
    // in, or the rectangles will not match the text.
    for (int s = SeriesCount(chart.id.kind) - 1; s >= series; --s) {
        const int itemWidth =
            LegendLineLength + 4 + metrics.horizontalAdvance(SeriesName(chart.id.kind, s));
        item = QRect(right - itemWidth, slot * chartHeight + 2, itemWidth, TitleHeight - 4);
        right -= itemWidth + LegendGap;
    }
    return item;
}

void Paint(QPainter& painter, int width, const QRect& exposed, const PlotScene& scene) {
    // An empty view is refused here, before the time axis divides by its length.
    if (scene.overview == nullptr || scene.end <= scene.begin) {
        return;
    }
    // With charts 200 high, an exposed area from 250 to 650 touches slots 1 to 3. With no charts
    // shown, last is -1 and the loop does not run. The chart height must be above 0.
    const int first = std::max(0, exposed.top() / scene.chartHeight);
    const int last = std::min(ShownCount(scene) - 1, exposed.bottom() / scene.chartHeight);
    for (int slot = first; slot <= last; ++slot) {
        PaintChart(painter, width, slot, ChartAt(scene, slot), scene);
    }
}

// Gives the view as a half-open range, so one is added to the last time to keep the last record
// inside. A log shorter than the minimum span is centred in a view of that length, which can
// therefore begin before the first record.
std::pair<std::int64_t, std::int64_t> WholeLogView(const Envelope& envelope) {
    std::int64_t first = envelope.FirstTime();
    std::int64_t last = envelope.LastTime() + 1;
    if (last - first < MinimumSpanMs) {
        first -= (MinimumSpanMs - (last - first)) / 2;
        last = first + MinimumSpanMs;
    }
    return {first, last};
}

int ShownCount(const PlotScene& scene) {
    if (scene.overview == nullptr) {
        return 0;
    }
    // A null list of shown charts means the overview's charts in their own order; an empty list
    // means none.
    return scene.shown != nullptr ? static_cast<int>(scene.shown->size())
                                  : static_cast<int>(scene.overview->Charts().size());
}

// A slot outside the shown charts gives -1, which ValueAxis and ValuesAt accept and answer with
// default values.
int ChartAt(const PlotScene& scene, int slot) {
    if (slot < 0 || slot >= ShownCount(scene)) {
        return -1;
    }
    return scene.shown != nullptr ? (*scene.shown)[static_cast<std::size_t>(slot)] : slot;
}

ValueRange ValueAxis(const PlotScene& scene, int index, int plotWidth) {
    if (scene.overview == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= scene.overview->Charts().size()) {
        return {};
    }
    // The fit depends on which columns fall in view, so plotWidth should be the width of the
    // painted plot to get the axis on screen.
    return AxisOf(scene, index, ColumnsOf(scene, index, plotWidth), plotWidth);
}

// Here x counts from the plot's left edge, as column positions do, not from the widget's. Entries
// stay at their defaults if the index is out of range or no column in view is nearest.
std::array<CursorValue, MaxSeriesPerChart> ValuesAt(const PlotScene& scene, int index, int x,
                                                    int plotWidth) {
    std::array<CursorValue, MaxSeriesPerChart> values{};
    if (scene.overview == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= scene.overview->Charts().size()) {
        return values;
    }
    // The column under x, or else the nearest: at full detail records stand pixels apart.
    const PlotColumn* nearest = nullptr;
    double distance = std::numeric_limits<double>::max();
    const std::vector<PlotColumn> columns = ColumnsOf(scene, index, plotWidth);
    for (const PlotColumn& column : columns) {
        const double left = std::floor(column.firstX);
        const double right = std::floor(column.lastX) + 1;
        // A column covering pixel 10 has left 10 and right 11: x = 10 gives 0, while x = 8 and x =
        // 12 both give 2. On a tie the earlier column stays, as a later one must be strictly
        // nearer.
        const double away = x < left ? left - x : (x >= right ? x - right + 1 : 0);
        if (away < distance) {
            distance = away;
            nearest = &column;
        }
    }
    // Neighbours outside the view take part in the search, but if one is nearest no value is
    // reported, since nothing of it is on screen.
    if (nearest != nullptr && nearest->lastX >= 0 && nearest->firstX < plotWidth) {
        for (std::size_t series = 0; series < values.size(); ++series) {
            // The three slots are filled whatever the chart's kind, so a reader should take just
            // the first SeriesCount(kind) of them.
            values[series] = {true, nearest->bucket.min[series], nearest->bucket.max[series]};
        }
    }
    return values;
}

// Splits an axis time into days passed and time of day: 90,061,005 with a step of 1 gives day 1
// and 01:01:01.005. Day 0 gets no prefix, and milliseconds appear only for steps under a second,
// where neighbouring labels would otherwise read the same.
QString TimeText(std::int64_t time, std::int64_t step) {
    const std::int64_t day = time / MsPerDay;
    const std::int64_t ofDay = time % MsPerDay;
    QString text = QString::asprintf("%02d:%02d:%02d", static_cast<int>(ofDay / 3'600'000),
                                     static_cast<int>(ofDay / 60'000 % 60),
                                     static_cast<int>(ofDay / 1000 % 60));
    if (step < 1000) {
        text += QString::asprintf(".%03d", static_cast<int>(ofDay % 1000));
    }
    if (day > 0) {
        text = UiText(PlotDayText).arg(day) + text;
    }
    return text;
}

QString ChartTitle(ChartId id) {
    QString title = UiText(ChartTitles[static_cast<std::size_t>(id.kind)]);
    // Just the two input kinds have a chart per channel, so only their titles have the channel
    // number filled in.
    if (id.kind == ChartKind::AnalogInput || id.kind == ChartKind::DigitalInput) {
        title = title.arg(id.channel);
    }
    return title;
}

QString SummaryText(const PlotSummary& summary, const Envelope& envelope) {
    QString span = UiText(PlotNoSpanText);
    QString length = UiText(PlotNoSpanText);
    if (!envelope.Empty()) {
        span =
            TimeText(envelope.FirstTime()) + QStringLiteral(" – ") + TimeText(envelope.LastTime());
        const std::int64_t ms = envelope.LastTime() - envelope.FirstTime();
        // Hours are not wrapped at 24, as this is a length and not a time of day: 90,000,000 ms
        // reads 25:00:00.000.
        length = QString::asprintf("%lld:%02d:%02d.%03d", static_cast<long long>(ms / 3'600'000),
                                   static_cast<int>(ms / 60'000 % 60),
                                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    }
    QStringList kinds;
    for (int kind = 0; kind < PrefixCount; ++kind) {
        // Kinds with no records are left out; if that leaves none, a single 0 stands in for the
        // list.
        if (const std::uint64_t count = summary.recordsPerKind[static_cast<std::size_t>(kind)]) {
            // The prefix without its trailing commas: "sens", "adin".
            QString name = UiText(PrefixTable[static_cast<std::size_t>(kind)]);
            while (name.endsWith(QLatin1Char(','))) {
                name.chop(1);
            }
            kinds << QStringLiteral("%1 %2").arg(name).arg(count);
        }
    }
    if (kinds.isEmpty()) {
        kinds << QStringLiteral("0");
    }
    // The first call fills three places in one pass, so a percent sign in those texts is not taken
    // for a place. Each later call fills the lowest number left, so the order of the calls must
    // follow the numbering in the format.
    QString text = UiText(PlotSummaryFormat)
                       .arg(UiText(StatusText(summary.Status())), span, length)
                       .arg(summary.skippedRecords)
                       .arg(summary.skippedBytes)
                       .arg(kinds.join(QStringLiteral(", ")));
    // The axis is not the stamps as they stand: say where it departs from them.
    if (summary.outlierStamps > 0 || summary.newSegments > 0) {
        text += QLatin1Char('\n') +
                UiText(PlotClockNoteFormat).arg(summary.outlierStamps).arg(summary.newSegments);
    }
    return text;
}

}  // namespace PlotPainter
