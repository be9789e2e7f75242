#include "plotwindow/PlotCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// One notch of the wheel shows this share of the span.
constexpr double WheelZoomFactor = 0.8;
constexpr int WheelNotch = 120;
// A rectangle narrower than this is taken as a click, not as a zoom.
constexpr int MinimumDragPixels = 4;

}  // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plotCanvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    m_pRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
}

void PlotCanvas::SetOverview(const Envelope* overview) {
    m_pOverview = overview;
    m_pDetail = nullptr;
    const std::size_t charts = overview != nullptr ? overview->Charts().size() : 0;
    m_hidden.assign(charts, {});
    setMinimumHeight(PlotPainter::HeightFor(static_cast<int>(charts)));
    ResetView();
}

void PlotCanvas::SetDetail(const Envelope* detail) {
    m_pDetail = detail;
    update();
}

void PlotCanvas::ResetView() {
    if (m_pOverview == nullptr || m_pOverview->Empty()) {
        m_nBegin = 0;
        m_nEnd = 1;
    } else {
        m_nBegin = m_pOverview->FirstTime();
        m_nEnd = std::max(m_pOverview->LastTime() + 1, m_nBegin + MinimumSpanMs);
    }
    update();
    emit viewChanged();
}

void PlotCanvas::SetView(std::int64_t begin, std::int64_t end) {
    if (m_pOverview == nullptr || m_pOverview->Empty()) {
        return;
    }
    const std::int64_t first = m_pOverview->FirstTime();
    const std::int64_t last = std::max(m_pOverview->LastTime() + 1, first + MinimumSpanMs);
    std::int64_t span = std::clamp(end - begin, MinimumSpanMs, last - first);
    begin = std::clamp(begin, first, last - span);
    m_nBegin = begin;
    m_nEnd = begin + span;
    update();
    emit viewChanged();
}

int PlotCanvas::PlotWidth() const {
    return PlotPainter::PlotRect(0, width()).width();
}

bool PlotCanvas::IsSeriesHidden(int chart, int series) const {
    return chart >= 0 && static_cast<std::size_t>(chart) < m_hidden.size() &&
           m_hidden[static_cast<std::size_t>(chart)][static_cast<std::size_t>(series)];
}

void PlotCanvas::ToggleSeries(int chart, int series) {
    if (chart < 0 || static_cast<std::size_t>(chart) >= m_hidden.size() || series < 0 ||
        series >= MaxSeriesPerChart) {
        return;
    }
    bool& hidden = m_hidden[static_cast<std::size_t>(chart)][static_cast<std::size_t>(series)];
    hidden = !hidden;
    update();
}

std::int64_t PlotCanvas::TimeAt(int x) const {
    const QRect plot = PlotPainter::PlotRect(0, width());
    const double share = static_cast<double>(x - plot.left()) / std::max(plot.width(), 1);
    return m_nBegin + std::llround(share * static_cast<double>(m_nEnd - m_nBegin));
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const PlotScene scene{m_pOverview, m_pDetail, m_nBegin, m_nEnd, &m_hidden};
    PlotPainter::Paint(painter, width(), event->rect(), scene);
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
    // With Shift or Alt the wheel scrolls the charts instead of zooming.
    if (m_pOverview == nullptr || (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        event->ignore();
        return;
    }
    const double notches = static_cast<double>(event->angleDelta().y()) / WheelNotch;
    if (notches == 0) {
        event->ignore();
        return;
    }
    const double factor = std::pow(WheelZoomFactor, notches);
    const std::int64_t anchor = TimeAt(static_cast<int>(event->position().x()));
    const auto scaled = [&](std::int64_t time) {
        return anchor + std::llround(static_cast<double>(time - anchor) * factor);
    };
    std::int64_t begin = scaled(m_nBegin);
    std::int64_t end = scaled(m_nEnd);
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
    if (m_pOverview == nullptr) {
        return {-1, -1};
    }
    const int chart = position.y() / PlotPainter::ChartHeight;
    if (chart < 0 || static_cast<std::size_t>(chart) >= m_pOverview->Charts().size()) {
        return {-1, -1};
    }
    const ChartEnvelope& envelope = m_pOverview->Charts()[static_cast<std::size_t>(chart)];
    for (int series = 0; series < SeriesCount(envelope.id.kind); ++series) {
        if (PlotPainter::LegendRect(fontMetrics(), envelope, chart, series, width())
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
        if (ToggleLegendAt(position)) {
            return;
        }
        m_dragStart = position;
        m_pRubberBand->setGeometry(QRect(m_dragStart, QSize()));
        m_pRubberBand->show();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_bPanning = true;
        m_dragStart = position;
        m_nPanBegin = m_nBegin;
        m_nPanEnd = m_nEnd;
        setCursor(Qt::ClosedHandCursor);
    }
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (m_pRubberBand->isVisible()) {
        m_pRubberBand->setGeometry(QRect(m_dragStart, position).normalized());
    } else if (m_bPanning) {
        const double perPixel =
            static_cast<double>(m_nPanEnd - m_nPanBegin) / std::max(PlotWidth(), 1);
        const auto shift = std::llround((m_dragStart.x() - position.x()) * perPixel);
        SetView(m_nPanBegin + shift, m_nPanEnd + shift);
    }
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pRubberBand->isVisible()) {
        m_pRubberBand->hide();
        const QRect band = QRect(m_dragStart, event->position().toPoint()).normalized();
        if (band.width() >= MinimumDragPixels) {
            SetView(TimeAt(band.left()), TimeAt(band.right()));
        }
    }
    if (m_bPanning) {
        m_bPanning = false;
        unsetCursor();
    }
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Two quick clicks on a legend entry are two toggles (their presses do that), not a reset.
    if (event->button() == Qt::LeftButton && !OnLegend(event->position().toPoint())) {
        ResetView();
    }
}
