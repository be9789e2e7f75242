#pragma once

#include <QStyledItemDelegate>

// Draws a path cell that is too narrow for its path with the file name kept whole and the
// folder shortened in the middle ("/tmp/…/walk-0612_001.csv"); a file name wider than the cell
// keeps its end, where a numbered suffix and the extension stand.
class PathElideDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text a cell of width pixels shows for path in the font of metrics.
    static QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
