#include "app/CConvertListBox.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

CConvertListBox::CConvertListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // until an extent needs the bar
}

void CConvertListBox::SetHorizontalExtent(int extent) {
    m_nHorizontalExtent = extent;
    updateGeometries();
}

void CConvertListBox::SetEmptyHint(const QString& hint) {
    m_emptyHint = hint;
    viewport()->update();
}

void CConvertListBox::updateGeometries() {
    // The scroll range follows the extent alone, not the widest entry still in the list. The
    // base class sets a range from the entries and lays the bars out by it; left to decide
    // by range, it would hide the bar that the extent shows, the viewport would grow, and the
    // two would take turns for good. So the bar keeps its range and value through the base
    // class's pass, unheard, and is shown or hidden by the extent alone.
    QScrollBar* bar = horizontalScrollBar();
    const int maximum = bar->maximum();
    const int value = bar->value();
    {
        const QSignalBlocker quiet(bar);
        QListWidget::updateGeometries();
        bar->setRange(0, maximum);
        bar->setValue(value);
    }
    const int range = std::max(0, m_nHorizontalExtent - viewport()->width());
    bar->setPageStep(viewport()->width());
    bar->setRange(0, range);
    // Showing the bar narrows nothing, and a vertical bar that it brings only widens the
    // range: this settles at once.
    setHorizontalScrollBarPolicy(range > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CConvertListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (count() != 0 || m_emptyHint.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}
