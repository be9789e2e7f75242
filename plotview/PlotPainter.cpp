#include "plotview/PlotPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "devlog/PrefixTable.h"
#include "plot/PlotColumns.h"
#include "texts/PlotTexts.h"
#include "texts/StatusText.h"

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

QColor SeriesColor(ChartKind kind, int series) {
    return SeriesCount(kind) == 1 ? SingleSeriesColor
                                  : SeriesColors[static_cast<std::size_t>(series)];
}

QString SeriesName(ChartKind kind, int series) {
    return Utf8(SeriesNames[static_cast<std::size_t>(kind)][static_cast<std::size_t>(series)]);
}

// The step between time labels: the smallest of the usual clock steps that leaves room.
std::int64_t TimeStep(double pixelsPerMs) {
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
    while (static_cast<double>(days) * pixelsPerMs < MinLabelSpacing) {
        days *= 2;
    }
    return days;
}

// A step of 1, 2 or 5 times a power of ten that gives about `count` labels over span.
double NiceStep(double span, int count) {
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

const ChartEnvelope* FindChart(const Envelope& envelope, ChartId id) {
    for (const ChartEnvelope& chart : envelope.Charts()) {
        if (chart.id == id) {
            return &chart;
        }
    }
    return nullptr;
}

bool Hidden(const PlotScene& scene, int index, int series) {
    return scene.hidden != nullptr && static_cast<std::size_t>(index) < scene.hidden->size() &&
           (*scene.hidden)[static_cast<std::size_t>(index)][static_cast<std::size_t>(series)];
}

void PaintTimeAxis(QPainter& painter, const QRect& plot, const PlotScene& scene) {
    const double scale =
        static_cast<double>(plot.width()) / static_cast<double>(scene.end - scene.begin);
    const std::int64_t step = TimeStep(scale);
    std::int64_t tick = (scene.begin + step - 1) / step * step;
    const QFontMetrics metrics = painter.fontMetrics();
    for (; tick <= scene.end; tick += step) {
        const int x = plot.left() + static_cast<int>(std::lround((tick - scene.begin) * scale));
        painter.setPen(GridColor);
        painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
        painter.setPen(Qt::black);
        const QString label = PlotPainter::TimeText(tick, step);
        const int labelWidth = metrics.horizontalAdvance(label);
        painter.drawText(
            QRect(x - labelWidth / 2, plot.bottom() + 2, labelWidth, PlotPainter::AxisHeight),
            Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void PaintValueAxis(QPainter& painter, const QRect& plot, double low, double high) {
    const int count = std::max(2, plot.height() / MinValueLabelSpacing);
    const double step = NiceStep(high - low, count);
    const auto toY = [&](double value) {
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    };
    for (double value = std::ceil(low / step) * step; value <= high; value += step) {
        const int y = static_cast<int>(std::lround(toY(value)));
        painter.setPen(GridColor);
        painter.drawLine(plot.left() + 1, y, plot.right() - 1, y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y - 10, PlotPainter::LeftMargin - 6, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'g', 6));
    }
}

void PaintSeries(QPainter& painter, const QRect& plot, const std::vector<PlotColumn>& columns,
                 int series, double low, double high, const QColor& color) {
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
        const bool alone = (i == 0 || column.breakBefore) &&
                           (i + 1 == columns.size() || columns[i + 1].breakBefore);
        if (bucket.min[s] != bucket.max[s] || alone) {
            // A lone sample still shows: a short mark instead of a line of no length.
            const double extra = bucket.min[s] == bucket.max[s] ? 1.5 : 0;
            lines.emplace_back(x, toY(bucket.min[s]) + extra, x, toY(bucket.max[s]) - extra);
        }
        if (column.lastX - column.firstX >= 1) {
            lines.emplace_back(x, toY(bucket.first[s]), left + column.lastX, toY(bucket.last[s]));
        }
    }
    painter.setPen(QPen(color, painter.testRenderHint(QPainter::Antialiasing) ? 1.2 : 1.0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void PaintChart(QPainter& painter, int width, int index, const ChartEnvelope& overviewChart,
                const PlotScene& scene) {
    const int top = index * PlotPainter::ChartHeight;
    const ChartKind kind = overviewChart.id.kind;
    const int seriesCount = SeriesCount(kind);

    QFont titleFont = painter.font();
    titleFont.setBold(true);
    painter.save();
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(8, top, width, PlotPainter::TitleHeight), Qt::AlignVCenter,
                     PlotPainter::ChartTitle(overviewChart.id));
    painter.restore();
    for (int series = 0; series < seriesCount; ++series) {
        const QRect item =
            PlotPainter::LegendRect(painter.fontMetrics(), overviewChart, index, series, width);
        const bool hidden = Hidden(scene, index, series);
        const int y = item.center().y();
        painter.setPen(QPen(hidden ? HiddenColor : SeriesColor(kind, series), 2));
        painter.drawLine(item.left(), y, item.left() + LegendLineLength, y);
        QFont font = painter.font();
        font.setStrikeOut(hidden);
        painter.save();
        painter.setFont(font);
        painter.setPen(hidden ? HiddenColor : QColor(Qt::black));
        painter.drawText(item.adjusted(LegendLineLength + 4, 0, 0, 0), Qt::AlignVCenter,
                         SeriesName(kind, series));
        painter.restore();
    }

    const QRect plot = PlotPainter::PlotRect(index, width);
    painter.fillRect(plot, Qt::white);
    PaintTimeAxis(painter, plot, scene);

    // The detail envelope draws the chart wherever it covers the whole view.
    const Envelope* source = scene.overview;
    const ChartEnvelope* chart = &overviewChart;
    if (scene.detail != nullptr && scene.detail->Origin() <= scene.begin &&
        scene.detail->RangeEnd() >= scene.end) {
        source = scene.detail;
        chart = FindChart(*scene.detail, overviewChart.id);
    }
    std::vector<PlotColumn> columns;
    if (chart != nullptr) {
        columns = ColumnsInView(*source, *chart, scene.begin, scene.end, plot.width());
    }
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const PlotColumn& column : columns) {
        if (column.lastX < 0 || column.firstX >= plot.width()) {
            continue;
        }
        for (int series = 0; series < seriesCount; ++series) {
            if (!Hidden(scene, index, series)) {
                low = std::min<double>(low, column.bucket.min[static_cast<std::size_t>(series)]);
                high = std::max<double>(high, column.bucket.max[static_cast<std::size_t>(series)]);
            }
        }
    }
    if (low <= high) {
        // A flat line sits in the middle; otherwise a little room above and below.
        const double pad = high > low ? (high - low) * 0.05 : 1.0;
        low -= pad;
        high += pad;
        PaintValueAxis(painter, plot, low, high);
        painter.save();
        painter.setClipRect(plot.adjusted(1, 1, -1, -1));
        // Smooth lines where they are few; a dense envelope gains nothing from it but the cost.
        painter.setRenderHint(
            QPainter::Antialiasing,
            static_cast<int>(columns.size()) * SparseColumnsFactor < plot.width());
        for (int series = 0; series < seriesCount; ++series) {
            if (!Hidden(scene, index, series)) {
                PaintSeries(painter, plot, columns, series, low, high, SeriesColor(kind, series));
            }
        }
        painter.restore();
    }
    painter.setPen(FrameColor);
    painter.drawRect(plot);
}

}  // namespace

namespace PlotPainter {

QRect PlotRect(int index, int width) {
    const int top = index * ChartHeight + TitleHeight;
    return QRect(LeftMargin, top, std::max(width - LeftMargin - RightMargin, 10),
                 ChartHeight - TitleHeight - AxisHeight - 8);
}

QRect LegendRect(const QFontMetrics& metrics, const ChartEnvelope& chart, int index, int series,
                 int width) {
    // Entries stand right-aligned on the title line, in series order.
    int right = width - RightMargin;
    QRect item;
    for (int s = SeriesCount(chart.id.kind) - 1; s >= series; --s) {
        const int itemWidth =
            LegendLineLength + 4 + metrics.horizontalAdvance(SeriesName(chart.id.kind, s));
        item = QRect(right - itemWidth, index * ChartHeight + 2, itemWidth, TitleHeight - 4);
        right -= itemWidth + LegendGap;
    }
    return item;
}

void Paint(QPainter& painter, int width, const QRect& exposed, const PlotScene& scene) {
    if (scene.overview == nullptr || scene.end <= scene.begin) {
        return;
    }
    const auto charts = scene.overview->Charts();
    const int first = std::max(0, exposed.top() / ChartHeight);
    const int last = std::min(static_cast<int>(charts.size()) - 1, exposed.bottom() / ChartHeight);
    for (int index = first; index <= last; ++index) {
        PaintChart(painter, width, index, charts[static_cast<std::size_t>(index)], scene);
    }
}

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
        text = Utf8(PlotDayText).arg(day) + text;
    }
    return text;
}

QString ChartTitle(ChartId id) {
    QString title = Utf8(ChartTitles[static_cast<std::size_t>(id.kind)]);
    if (id.kind == ChartKind::AnalogInput || id.kind == ChartKind::DigitalInput) {
        title = title.arg(id.channel);
    }
    return title;
}

QString SummaryText(const PlotSummary& summary, const Envelope& envelope) {
    QString span = Utf8(PlotNoSpanText);
    QString length = Utf8(PlotNoSpanText);
    if (!envelope.Empty()) {
        span =
            TimeText(envelope.FirstTime()) + QStringLiteral(" – ") + TimeText(envelope.LastTime());
        const std::int64_t ms = envelope.LastTime() - envelope.FirstTime();
        length = QString::asprintf("%lld:%02d:%02d.%03d", static_cast<long long>(ms / 3'600'000),
                                   static_cast<int>(ms / 60'000 % 60),
                                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    }
    QStringList kinds;
    for (int kind = 0; kind < PrefixCount; ++kind) {
        if (const std::uint64_t count = summary.recordsPerKind[static_cast<std::size_t>(kind)]) {
            // The prefix without its trailing commas: "sens", "adin".
            QString name = Utf8(PrefixTable[static_cast<std::size_t>(kind)]);
            while (name.endsWith(QLatin1Char(','))) {
                name.chop(1);
            }
            kinds << QStringLiteral("%1 %2").arg(name).arg(count);
        }
    }
    if (kinds.isEmpty()) {
        kinds << QStringLiteral("0");
    }
    QString text = Utf8(PlotSummaryFormat)
                       .arg(Utf8(StatusText(summary.Status())), span, length)
                       .arg(summary.skippedRecords)
                       .arg(summary.skippedBytes)
                       .arg(kinds.join(QStringLiteral(", ")));
    // The axis is not the stamps as they stand: say where it departs from them.
    if (summary.outlierStamps > 0 || summary.newSegments > 0) {
        text += QLatin1Char('\n') +
                Utf8(PlotClockNoteFormat).arg(summary.outlierStamps).arg(summary.newSegments);
    }
    return text;
}

}  // namespace PlotPainter
