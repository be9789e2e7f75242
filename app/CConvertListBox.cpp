#include "app/CConvertListBox.h"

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

void CConvertListBox::updateGeometries() {
    QListWidget::updateGeometries();
    // The scroll range follows the extent alone, not the widest entry still in the list.
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(viewport()->width());
    bar->setRange(0, std::max(0, m_nHorizontalExtent - viewport()->width()));
}
