#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The results list: one row per converted file, whose cells a run fills in, with both paths (every
// output, and an error's cause) as the tooltip of each cell; a row's menu and its double-click
// open the output's folder or the source's plot.
class ResultsPanel : public QObject {
    Q_OBJECT
  public:
    // owner hosts the list and owns the menus and boxes the panel opens.
    ResultsPanel(QWidget* owner, QTreeWidget* list);

    QTreeWidget* List() const { return m_list; }

    // Appends a row with the first cells (status, name, destination), scrolls it into view and
    // returns its index.
    int AppendRow(const QStringList& cells, const QString& sourcePath);
    void SetCell(int row, int column, const QString& text);
    // What the row's tooltip tells besides its source: every output (one line each, in place of
    // the destination cell's path; empty: that path) and, for an error, its cause.
    void SetDetails(int row, const QStringList& outputs, const QString& cause);

    // A row's menu, built afresh for each request.
    std::unique_ptr<QMenu> RowMenu(QTreeWidgetItem* row);
    // Opens the folder of a row's output in the desktop's file manager; does nothing for a row
    // whose output is not on disk.
    void OpenOutputFolder(QTreeWidgetItem* row);
    // The output file of a row, when there is one on disk.
    static std::optional<QString> OutputPathOf(const QTreeWidgetItem* row);
    // The full path of a row's source log; empty if the row has none.
    static QString SourcePathOf(const QTreeWidgetItem* row);

  private:
    void InsertColumns();
    void UpdatePathTooltips(int row);

    QWidget* m_owner;
    QTreeWidget* m_list;
};
