#include "app/CConvertListBox.h"

#include <QPainter>
#include <QScrollBar>

CConvertListBox::CConvertListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    QListWidget::updateGeometries();
    // The scroll range follows the extent alone, not the widest entry still in the list.
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(viewport()->width());
    bar->setRange(0, std::max(0, m_nHorizontalExtent - viewport()->width()));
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
