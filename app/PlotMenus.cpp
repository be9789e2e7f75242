/*
 * Connects the context menu requests of two lists to one shared popup that opens a plot window.
 * Each handler finds the item under the pointer and takes its path, and the popup does the rest; a
 * click on empty space or an item without a path shows no menu.
 */
#include "app/PlotMenus.h"

#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

#include "app/PlotWindow.h"
#include "app/UiText.h"
#include "texts/PlotTexts.h"
#include "texts/ResultRowText.h"

namespace {

// position is relative to list, so callers pass the viewport, whose coordinates the request signal
// uses.
void PopUpPlotMenu(QWidget* window, QWidget* list, const QPoint& position, const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    QMenu menu(list);
    QAction* plot = menu.addAction(UiText(PlotMenuText));
    // exec blocks until the menu closes and returns null when it is dismissed, which never equals
    // plot.
    if (menu.exec(list->mapToGlobal(position)) == plot) {
        ShowPlotWindow(window, path.toStdString());
    }
}

}  // namespace

void InstallPlotMenus(QWidget* window, QTreeWidget* resultList, QListWidget* convertList) {
    resultList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(resultList, &QWidget::customContextMenuRequested, window,
                     [window, resultList](const QPoint& position) {
                         if (QTreeWidgetItem* item = resultList->itemAt(position)) {
                             PopUpPlotMenu(window, resultList->viewport(), position,
                                           item->data(SourceNameColumn, SourcePathRole).toString());
                         }
                     });
    convertList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(convertList, &QWidget::customContextMenuRequested, window,
                     [window, convertList](const QPoint& position) {
                         if (QListWidgetItem* item = convertList->itemAt(position)) {
                             PopUpPlotMenu(window, convertList->viewport(), position, item->text());
                         }
                     });
}
