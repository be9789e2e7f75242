#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class QMenu;
class QWidget;

// What the panels' context menus share: an item is one line, and a menu is built afresh for each
// request and goes once closed.
void AddMenuItem(QMenu& menu, std::string_view text, bool enabled, std::function<void()> action);
void PopUpMenu(std::unique_ptr<QMenu> menu, QPoint globalPos);

// Opens the plot of source, unless it is a stream (a FIFO, a pipe, a device): that can be read
// only once, by the conversion, and a plot would take its bytes or wait for them for good.
void OpenPlotOf(QWidget* owner, const QString& source);
