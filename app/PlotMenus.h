#pragma once

#include <Qt>

class QListWidget;
class QTreeWidget;
class QWidget;

// The role under which a results row keeps the full path of its source log.
inline constexpr int SourcePathRole = Qt::UserRole + 1;

// Gives the results list and the conversion list a context menu with "グラフ表示", which opens
// the plot window of the clicked row's source log (a results row's SourcePathRole data, a
// conversion-list entry's text) with `window` as its parent.
void InstallPlotMenus(QWidget* window, QTreeWidget* resultList, QListWidget* convertList);
