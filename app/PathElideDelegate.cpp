/*
 * Shortens paths at paint time only: the view asks for a cell's style option, and its text is
 * replaced by what fits, while the model keeps the full path.
 */
#include "app/PathElideDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace {

const QString Ellipsis = QStringLiteral("…");

}  // namespace

QString PathElideDelegate::ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString tail = Ellipsis + path.mid(slash);  // "…/name"
    if (slash < 0 || metrics.horizontalAdvance(tail) > width) {
        return metrics.elidedText(path, Qt::ElideLeft, width);
    }
    // As much of the folder's start as fits in front of the file name.
    qsizetype keep = 0;
    // With glyphs one unit wide and a width of 12, "/tmp/run/a.csv" (14) has a tail of 7, so five
    // characters are kept: "/tmp/…/a.csv".
    while (keep < slash && metrics.horizontalAdvance(path.left(keep + 1) + tail) <= width) {
        ++keep;
    }
    return path.left(keep) + tail;
}

void PathElideDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    // The base call must come first, as it fills in the text and font measured below.
    QStyledItemDelegate::initStyleOption(option, index);
    const QStyle* style =
        option->widget != nullptr ? option->widget->style() : QApplication::style();
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    option->text = ElidedPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
}
