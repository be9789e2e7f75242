#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <utility>

#include "plotview/PlotPainter.h"

class QRubberBand;

// The charts of one log, stacked on one time axis: the wheel zooms around the pointer, a
// rectangle dragged with the left button zooms to its time range, the right or middle button
// pans, a double click resets, a click on a legend entry turns that value on and off. It only
// draws the envelopes it is given and never reads a file.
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
    bool IsSeriesHidden(int chart, int series) const;

    static constexpr std::int64_t MinimumSpanMs = 20;

  public slots:
    void ResetView();
    void ToggleSeries(int chart, int series);

  signals:
    void viewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::int64_t TimeAt(int x) const;
    // The chart and series of the legend entry at position, or -1, -1.
    std::pair<int, int> LegendEntryAt(QPoint position) const;
    bool OnLegend(QPoint position) const;
    bool ToggleLegendAt(QPoint position);

    const Envelope* m_pOverview = nullptr;
    const Envelope* m_pDetail = nullptr;
    std::int64_t m_nBegin = 0;
    std::int64_t m_nEnd = 1;
    HiddenSeries m_hidden;
    QRubberBand* m_pRubberBand = nullptr;
    QPoint m_dragStart;
    bool m_bPanning = false;
    std::int64_t m_nPanBegin = 0;
    std::int64_t m_nPanEnd = 0;
};
