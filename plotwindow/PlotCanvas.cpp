/*
 * Turns mouse, wheel and slot calls into a time range, value ranges and visibility flags, then
 * hands them to PlotPainter as one scene to draw. SetOverview comes first: it sizes the tables
 * kept by chart index, which the chart and series methods test before they index. Changes of the
 * time range end in SetView or ResetView, which repaint and emit viewChanged. A slot is a place on
 * the canvas and a chart is an index into the overview; m_shown translates the first into the
 * second, and UpdateLayout must rebuild it whenever a chart is shown or put away.
 */
#include "plotwindow/PlotCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "plotview/UiText.h"
#include "texts/PlotTexts.h"

namespace {

// One notch of the wheel shows this share of the span (of the time or of the values).
constexpr double WheelZoomFactor = 0.8;
// Qt gives wheel turns in eighths of a degree, so a usual notch of 15 degrees arrives as 120.
constexpr int WheelNotch = 120;
// A rectangle narrower than this is taken as a click, not as a zoom.
constexpr int MinimumDragPixels = 4;
// The smallest value span a chart zooms to: a few counts.
constexpr double MinimumValueSpan = 4;
// The last number is the alpha value: the line is translucent and the curves under it stay
// readable.
const QColor CursorColor(0x40, 0x40, 0x40, 0xa0);

// A column whose records all have the value 7 reads "7"; one holding values from 3 to 9 reads
// "3〜9".
QString ValueText(const CursorValue& value) {
    if (value.min == value.max) {
        return QString::number(value.min);
    }
    return QStringLiteral("%1〜%2").arg(value.min).arg(value.max);
}

}  // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plotCanvas"));
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is down, and the cursor line would
    // not follow a free mouse.
    setMouseTracking(true);
    // The canvas owns the band as its parent. Whether the band is visible also serves as the flag
    // that a left drag is under way.
    m_pRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
}

// Drops the detail, which belongs to the overview before it, and starts with all charts shown, no
// series hidden and fitted axes. The tables must be filled before UpdateLayout, which reads
// m_chartShown. Null leaves them empty.
void PlotCanvas::SetOverview(const Envelope* overview) {
    m_pOverview = overview;
    m_pDetail = nullptr;
    const std::size_t charts = overview != nullptr ? overview->Charts().size() : 0;
    m_hidden.assign(charts, {});
    m_chartShown.assign(charts, true);
    m_values.assign(charts, {});
    UpdateLayout();
    ResetView();
}

void PlotCanvas::SetDetail(const Envelope* detail) {
    m_pDetail = detail;
    update();
}

// The scene holds pointers to this canvas's own members, not copies, so it is meant for use at
// once and must not outlive the canvas.
PlotScene PlotCanvas::Scene() const {
    return PlotScene{m_pOverview, m_pDetail, m_nBegin,       m_nEnd,
                     &m_hidden,   &m_shown,  m_nChartHeight, &m_values};
}

void PlotCanvas::UpdateLayout() {
    m_shown.clear();
    for (std::size_t chart = 0; chart < m_chartShown.size(); ++chart) {
        if (m_chartShown[chart]) {
            m_shown.push_back(static_cast<int>(chart));
        }
    }
    const int count = static_cast<int>(m_shown.size());
    // A greater minimum can resize the widget at once and so enter UpdateLayout again through
    // resizeEvent; m_shown is already complete by then. Three charts on a height of 700 get 233
    // each; five need at least 850 and get 170 each.
    setMinimumHeight(PlotPainter::HeightFor(count));
    // The charts share what the scroll area gives beyond their least height.
    m_nChartHeight = std::max(PlotPainter::ChartHeight, count > 0 ? height() / count : 0);
    update();
}

// Dereferences the overview without a test: callers check for null and for an empty log first.
std::pair<std::int64_t, std::int64_t> PlotCanvas::Bounds() const {
    return PlotPainter::WholeLogView(*m_pOverview);
}

void PlotCanvas::ResetView() {
    if (m_pOverview == nullptr || m_pOverview->Empty()) {
        // A span of 1 instead of 0 keeps the view a proper range when there is no log to show.
        m_nBegin = 0;
        m_nEnd = 1;
    } else {
        std::tie(m_nBegin, m_nEnd) = Bounds();
    }
    update();
    emit viewChanged();
}

void PlotCanvas::SetView(std::int64_t begin, std::int64_t end) {
    if (m_pOverview == nullptr || m_pOverview->Empty()) {
        return;
    }
    const auto [first, last] = Bounds();
    // The span is settled before the start, so a view that runs past an end is moved back whole
    // instead of cut. With bounds 0 to 1000, a call for 900 to 1200 keeps its span of 300 and
    // shows 700 to 1000. A reversed range gets the minimum span. The clamp needs bounds at least
    // MinimumSpanMs apart, which WholeLogView provides.
    std::int64_t span = std::clamp(end - begin, MinimumSpanMs, last - first);
    begin = std::clamp(begin, first, last - span);
    m_nBegin = begin;
    m_nEnd = begin + span;
    update();
    emit viewChanged();
}

// Both ends move by the same amount, so at the edge of the log SetView stops the view without
// changing its span.
void PlotCanvas::Pan(double share) {
    const auto shift = std::llround(static_cast<double>(m_nEnd - m_nBegin) * share);
    SetView(m_nBegin + shift, m_nEnd + shift);
}

// A view of 0 to 1000 with factor 0.5 has its middle at 500 and half a span of 250, and becomes
// 250 to 750.
void PlotCanvas::Zoom(double factor) {
    const std::int64_t middle = m_nBegin + (m_nEnd - m_nBegin) / 2;
    const auto half = std::llround(static_cast<double>(m_nEnd - m_nBegin) * factor / 2);
    SetView(middle - half, middle + std::max<std::int64_t>(half, MinimumSpanMs / 2));
}

void PlotCanvas::FitValues() {
    // An empty range is the mark for a fitted axis, so no separate flag is kept.
    std::fill(m_values.begin(), m_values.end(), ValueRange{});
    update();
}

int PlotCanvas::PlotWidth() const {
    return PlotPainter::PlotRect(0, width()).width();
}

bool PlotCanvas::IsSeriesHidden(int chart, int series) const {
    return chart >= 0 && static_cast<std::size_t>(chart) < m_hidden.size() && series >= 0 &&
           series < MaxSeriesPerChart &&
           m_hidden[static_cast<std::size_t>(chart)][static_cast<std::size_t>(series)];
}

bool PlotCanvas::IsChartShown(int chart) const {
    return chart >= 0 && static_cast<std::size_t>(chart) < m_chartShown.size() &&
           m_chartShown[static_cast<std::size_t>(chart)];
}

ValueRange PlotCanvas::ValueAxis(int chart) const {
    return PlotPainter::ValueAxis(Scene(), chart, PlotWidth());
}

bool PlotCanvas::IsValueAxisFitted(int chart) const {
    // An index outside the table counts as fitted, just as IsSeriesHidden and IsChartShown answer
    // false for one.
    return chart < 0 || static_cast<std::size_t>(chart) >= m_values.size() ||
           m_values[static_cast<std::size_t>(chart)].Fitted();
}

void PlotCanvas::ToggleSeries(int chart, int series) {
    SetSeriesHidden(chart, series, !IsSeriesHidden(chart, series));
}

void PlotCanvas::SetSeriesHidden(int chart, int series, bool hidden) {
    // The range tests cannot be left to IsSeriesHidden: it answers false for a bad index, so a
    // call with hidden set to true would go on to index out of bounds. Returning when nothing
    // changes also ends the loop when a listener of seriesToggled calls back with the same state.
    if (chart < 0 || static_cast<std::size_t>(chart) >= m_hidden.size() || series < 0 ||
        series >= MaxSeriesPerChart || IsSeriesHidden(chart, series) == hidden) {
        return;
    }
    m_hidden[static_cast<std::size_t>(chart)][static_cast<std::size_t>(series)] = hidden;
    update();
    emit seriesToggled(chart, series, hidden);
}

// Hidden series and value axes are kept by chart index, so a chart that is shown again comes back
// with the settings it had.
void PlotCanvas::SetChartShown(int chart, bool shown) {
    if (chart < 0 || static_cast<std::size_t>(chart) >= m_chartShown.size() ||
        IsChartShown(chart) == shown) {
        return;
    }
    m_chartShown[static_cast<std::size_t>(chart)] = shown;
    UpdateLayout();
}

// Slot 0 stands for all charts, as they share the time axis. With a data area 1000 wide from x =
// 64 and a view of 0 to 2000, x = 564 is a share of 0.5 and gives 1000. An x outside the area
// gives a time outside the view; SetView brings it back within the log.
std::int64_t PlotCanvas::TimeAt(int x) const {
    const QRect plot = PlotPainter::PlotRect(0, width());
    const double share = static_cast<double>(x - plot.left()) / std::max(plot.width(), 1);
    return m_nBegin + std::llround(share * static_cast<double>(m_nEnd - m_nBegin));
}

int PlotCanvas::SlotAt(int y) const {
    const int slot = y / m_nChartHeight;
    // The test of y is needed because integer division rounds toward zero: y = -1 would give slot
    // 0.
    return y >= 0 && slot < static_cast<int>(m_shown.size()) ? slot : -1;
}

QString PlotCanvas::CursorReadout() const {
    if (m_pOverview == nullptr || m_pOverview->Empty() || m_nCursorX < 0) {
        return {};
    }
    const QRect plot = PlotPainter::PlotRect(0, width(), m_nChartHeight);
    const int x = m_nCursorX - plot.left();
    const std::int64_t span = m_nEnd - m_nBegin;
    // The step that the time labels would need at this zoom: milliseconds once they matter.
    const std::int64_t step = span / std::max(plot.width(), 1) < 1000 ? 1 : 1000;
    const QRect sight = visibleRegion().boundingRect();
    const PlotScene scene = Scene();
    QStringList charts;
    // The charts in sight: those the visible part of the canvas meets (the last may be taller
    // by the remainder of the shared height).
    const int count = static_cast<int>(m_shown.size());
    // With charts 170 high, visible rows 200 to 500 meet slots 1 and 2.
    const int firstSlot = std::clamp(sight.top() / m_nChartHeight, 0, count);
    const int lastSlot = std::clamp(sight.bottom() / m_nChartHeight, 0, count - 1);
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int chart = m_shown[static_cast<std::size_t>(slot)];
        const ChartKind kind = m_pOverview->Charts()[static_cast<std::size_t>(chart)].id.kind;
        const auto values = PlotPainter::ValuesAt(scene, chart, x, plot.width());
        QStringList parts;
        for (int series = 0; series < SeriesCount(kind); ++series) {
            const auto& value = values[static_cast<std::size_t>(series)];
            if (value.found && !IsSeriesHidden(chart, series)) {
                parts << PlotPainter::SeriesName(kind, series) + QLatin1Char(' ') +
                             ValueText(value);
            }
        }
        // A chart with no record in this column, or with its found values all hidden, adds no
        // title to the readout.
        if (!parts.isEmpty()) {
            charts << PlotPainter::ChartTitle(
                          m_pOverview->Charts()[static_cast<std::size_t>(chart)].id) +
                          QStringLiteral(": ") + parts.join(QLatin1Char(' '));
        }
    }
    // Both texts go into one arg call, so a percent sign and digit inside the first cannot be
    // taken for the place of the second.
    return UiText(PlotCursorText)
        .arg(PlotPainter::TimeText(TimeAt(m_nCursorX), step), charts.join(QStringLiteral("　")));
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    PlotPainter::Paint(painter, width(), event->rect(), Scene());
    const QRect plot = PlotPainter::PlotRect(0, width(), m_nChartHeight);
    // The cursor line is drawn after the charts to lie on top, and only inside the data area, not
    // over the margins.
    if (m_pOverview != nullptr && m_nCursorX >= plot.left() && m_nCursorX <= plot.right()) {
        painter.setPen(QPen(CursorColor, 1, Qt::DashLine));
        painter.drawLine(m_nCursorX, event->rect().top(), m_nCursorX, event->rect().bottom());
    }
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateLayout();
}

// anchorY counts from the top of the chart's own slot, which is why the rectangle of slot 0 serves
// for any chart. The value under the pointer stays in place: on an axis of 0 to 100 with the
// pointer halfway up, factor 0.8 gives a span of 80 around 50, so 10 to 90.
void PlotCanvas::ZoomValues(int chart, double anchorY, double factor) {
    // Starts from the axis as painted, so the first zoom of a fitted chart continues from what is
    // on screen. It is empty when no values are in view, and then there is nothing to scale.
    const ValueRange axis = ValueAxis(chart);
    if (axis.Fitted()) {
        return;
    }
    const QRect plot = PlotPainter::PlotRect(0, width(), m_nChartHeight);
    const double share =
        std::clamp((plot.bottom() - anchorY) / std::max(plot.height(), 1), 0.0, 1.0);
    const double anchor = axis.low + share * (axis.high - axis.low);
    // The least span also keeps low below high; an empty range stored here would read as fitted.
    const double span = std::max((axis.high - axis.low) * factor, MinimumValueSpan);
    m_values[static_cast<std::size_t>(chart)] = {anchor - share * span,
                                                 anchor + (1 - share) * span};
    update();
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
    // The plain wheel scrolls the chart list (the scroll area takes it); Ctrl zooms the time,
    // Shift the values of the chart under the pointer.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPoint delta = event->angleDelta();
    // Some systems turn Shift + wheel into a sideways turn.
    const double notches = static_cast<double>(delta.y() != 0 ? delta.y() : delta.x()) / WheelNotch;
    if (m_pOverview == nullptr || notches == 0 ||
        !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
        event->ignore();
        return;
    }
    // Notches multiply: two forward give 0.64, one back gives 1.25, and the part notches of fine
    // wheels work too.
    const double factor = std::pow(WheelZoomFactor, notches);
    if (modifiers & Qt::ShiftModifier) {
        const int slot = SlotAt(static_cast<int>(event->position().y()));
        if (slot >= 0) {
            ZoomValues(m_shown[static_cast<std::size_t>(slot)],
                       event->position().y() - slot * m_nChartHeight, factor);
        }
        // Taken even when no chart is under the pointer, so that a Shift turn does not scroll the
        // list.
        event->accept();
        return;
    }
    const std::int64_t anchor = TimeAt(static_cast<int>(event->position().x()));
    // Scales the distance to the anchor, which keeps the time under the pointer in place: a view
    // of 0 to 1000 with the anchor at 250 and factor 0.8 becomes 50 to 850.
    const auto scaled = [&](std::int64_t time) {
        return anchor + std::llround(static_cast<double>(time - anchor) * factor);
    };
    std::int64_t begin = scaled(m_nBegin);
    std::int64_t end = scaled(m_nEnd);
    // Left to SetView, a span that is too short would be lengthened at its end only; here it is
    // centred on the pointer.
    if (end - begin < MinimumSpanMs) {
        begin = anchor - MinimumSpanMs / 2;
        end = begin + MinimumSpanMs;
    }
    SetView(begin, end);
    event->accept();
}

bool PlotCanvas::OnLegend(QPoint position) const {
    return LegendEntryAt(position).first >= 0;
}

std::pair<int, int> PlotCanvas::LegendEntryAt(QPoint position) const {
    const int slot = SlotAt(position.y());
    if (m_pOverview == nullptr || slot < 0) {
        return {-1, -1};
    }
    const int chart = m_shown[static_cast<std::size_t>(slot)];
    const ChartEnvelope& envelope = m_pOverview->Charts()[static_cast<std::size_t>(chart)];
    for (int series = 0; series < SeriesCount(envelope.id.kind); ++series) {
        // The height must be the one the scene gives to Paint, or clicks would miss the entries as
        // drawn.
        if (PlotPainter::LegendRect(fontMetrics(), envelope, slot, series, width(), m_nChartHeight)
                .contains(position)) {
            return {chart, series};
        }
    }
    return {-1, -1};
}

bool PlotCanvas::ToggleLegendAt(QPoint position) {
    const auto [chart, series] = LegendEntryAt(position);
    if (chart < 0) {
        return false;
    }
    ToggleSeries(chart, series);
    return true;
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The legend is asked first, so a click on an entry never starts a zoom rectangle.
        if (ToggleLegendAt(position)) {
            return;
        }
        m_dragStart = position;
        m_pRubberBand->setGeometry(QRect(m_dragStart, QSize()));
        m_pRubberBand->show();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_bPanning = true;
        m_dragStart = position;
        // The view at the press is kept, and each move is worked out from it, so rounding errors
        // do not add up over a long drag.
        m_nPanBegin = m_nBegin;
        m_nPanEnd = m_nEnd;
        setCursor(Qt::ClosedHandCursor);
    }
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (m_nCursorX != position.x()) {
        // Only the two columns of the old and the new line are painted again.
        update(QRect(m_nCursorX - 1, 0, 3, height()));
        m_nCursorX = position.x();
        update(QRect(m_nCursorX - 1, 0, 3, height()));
        emit cursorMoved();
    }
    if (m_pRubberBand->isVisible()) {
        m_pRubberBand->setGeometry(QRect(m_dragStart, position).normalized());
    } else if (m_bPanning) {
        const double perPixel =
            static_cast<double>(m_nPanEnd - m_nPanBegin) / std::max(PlotWidth(), 1);
        // Dragging right goes to earlier times: at 2 ms per pixel, 50 pixels to the right shift
        // the view by -100 ms.
        const auto shift = std::llround((m_dragStart.x() - position.x()) * perPixel);
        SetView(m_nPanBegin + shift, m_nPanEnd + shift);
    }
}

void PlotCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_nCursorX >= 0) {
        update(QRect(m_nCursorX - 1, 0, 3, height()));
        // -1 means no cursor: CursorReadout then returns an empty text and paintEvent draws no
        // line.
        m_nCursorX = -1;
        emit cursorMoved();
    }
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pRubberBand->isVisible()) {
        m_pRubberBand->hide();
        const QRect band = QRect(m_dragStart, event->position().toPoint()).normalized();
        // QRect counts both end pixels: a drag from x = 100 to 102 is 3 wide and stays a click,
        // one to 103 is 4 wide and zooms.
        if (band.width() >= MinimumDragPixels) {
            SetView(TimeAt(band.left()), TimeAt(band.right()));
        }
    }
    if (m_bPanning) {
        m_bPanning = false;
        unsetCursor();
    }
}

// Only the time range is reset; value axes set by hand stay until FitValues or a new overview.
void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Two quick clicks on a legend entry are two toggles (their presses do that), not a reset.
    if (event->button() == Qt::LeftButton && !OnLegend(event->position().toPoint())) {
        ResetView();
    }
}
