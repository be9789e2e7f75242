/*
 * Gives the panels' context menus their items, pop-up and plot action. A panel creates a menu,
 * fills it through AddMenuItem and hands it to PopUpMenu, which gives up ownership. The plot item
 * ends in OpenPlotOf, which checks the source before the plot window opens.
 */
#include "app/ContextMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/MessageBox.h"
#include "app/UiText.h"
#include "plotwindow/PlotWindow.h"
#include "res/Strings.h"

void AddMenuItem(QMenu& menu, std::string_view text, bool enabled, std::function<void()> action) {
    QAction* item = menu.addAction(UiText(text));
    item->setEnabled(enabled);
    // With the menu as context object, the connection ends when the menu is deleted.
    QObject::connect(item, &QAction::triggered, &menu, std::move(action));
}

void PopUpMenu(std::unique_ptr<QMenu> menu, QPoint globalPos) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu must outlive this call; closing it deletes it.
    menu.release()->popup(globalPos);
}

void OpenPlotOf(QWidget* owner, const QString& source) {
    const QFileInfo info(source);
    // A path that does not exist is not refused here and goes on to ShowPlotWindow.
    if (info.exists() && !info.isFile() && !info.isDir()) {
        ShowMessageBox(owner, UiText(PlotStreamRefusedMessage).arg(source), MessageIcon::Error,
                       MessageButtons::Ok);
        return;
    }
    ShowPlotWindow(owner, source.toStdString());
}
