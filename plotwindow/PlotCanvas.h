#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

#include "plotview/PlotPainter.h"

class QRubberBand;

// The charts of one log, stacked on one time axis and sharing the height they are given (each at
// least PlotPainter::ChartHeight): Ctrl + wheel zooms the time around the pointer, Shift + wheel
// the values of the chart under it, a rectangle dragged with the left button zooms to its time
// range, the right or middle button pans, a double click resets, a click on a legend entry turns
// that value on and off. A vertical line follows the mouse. The plain wheel is left to the
// scroll area around it. It only draws the envelopes it is given and never reads a file.
class PlotCanvas : public QWidget {
    Q_OBJECT

  public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    // The overview of the whole log (owned by the caller, kept alive while shown); shows it all.
    void SetOverview(const Envelope* overview);
    // A detail envelope of a time range, or null; drawn where it covers the view.
    void SetDetail(const Envelope* detail);
    // Shows [begin, end) of the axis, kept within the log and to at least MinimumSpanMs.
    void SetView(std::int64_t begin, std::int64_t end);
    std::int64_t ViewBegin() const { return m_nBegin; }
    std::int64_t ViewEnd() const { return m_nEnd; }
    // The width of the data area in pixels: how fine a detail envelope needs to be.
    int PlotWidth() const;
    int ChartHeight() const { return m_nChartHeight; }
    bool IsSeriesHidden(int chart, int series) const;
    bool IsChartShown(int chart) const;
    // The value axis of a chart as drawn (set by hand, or fitted to the values in view).
    ValueRange ValueAxis(int chart) const;
    bool IsValueAxisFitted(int chart) const;
    // The time under the mouse and the values there of the shown charts in sight; empty when
    // the mouse is not over a chart.
    QString CursorReadout() const;
    PlotScene Scene() const;

    static constexpr std::int64_t MinimumSpanMs = PlotPainter::MinimumSpanMs;

  public slots:
    void ResetView();
    void ToggleSeries(int chart, int series);
    void SetSeriesHidden(int chart, int series, bool hidden);
    void SetChartShown(int chart, bool shown);
    // Moves the view by a share of its span (negative: to earlier times).
    void Pan(double share);
    // Shows `factor` times the span around its middle (below 1: zooms in).
    void Zoom(double factor);
    // Fits every value axis to the values in view again.
    void FitValues();

  signals:
    void viewChanged();
    void cursorMoved();
    // A value was turned on or off (the legend or a call): the chart list follows.
    void seriesToggled(int chart, int series, bool hidden);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::int64_t TimeAt(int x) const;
    // The times a view may span: the log's, widened to MinimumSpanMs around a short one.
    std::pair<std::int64_t, std::int64_t> Bounds() const;
    int SlotAt(int y) const;
    // The chart and series of the legend entry at position, or -1, -1.
    std::pair<int, int> LegendEntryAt(QPoint position) const;
    bool OnLegend(QPoint position) const;
    bool ToggleLegendAt(QPoint position);
    void ZoomValues(int chart, double anchorY, double factor);
    void UpdateLayout();

    const Envelope* m_pOverview = nullptr;
    const Envelope* m_pDetail = nullptr;
    std::int64_t m_nBegin = 0;
    std::int64_t m_nEnd = 1;
    HiddenSeries m_hidden;
    std::vector<bool> m_chartShown;  // by chart index
    std::vector<int> m_shown;        // the shown charts' indexes, top to bottom
    std::vector<ValueRange> m_values;
    int m_nChartHeight = PlotPainter::ChartHeight;
    int m_nCursorX = -1;
    QRubberBand* m_pRubberBand = nullptr;
    QPoint m_dragStart;
    bool m_bPanning = false;
    std::int64_t m_nPanBegin = 0;
    std::int64_t m_nPanEnd = 0;
};
