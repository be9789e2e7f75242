#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "convert/RunFlags.h"

struct ListAdditions;
struct MainDialogState;
class CConvertListBox;
class CExcelConvDlg;
class CProgressDlg;
class CVantrelConvDlg;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class WindowHandOff;

// The main window: the conversion list with Add and Remove, the format tabs with their pages,
// the output folder settings, Start and Exit, the results list, and the hidden progress window.
// A run's job works on a worker thread; its events reach the window through a WindowBridge,
// which performs the window operations below on the window thread.
class CTavikConverterDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CTavikConverterDlg(QWidget* parent = nullptr);
    ~CTavikConverterDlg() override;

    // Runs the window modally; returns once it is closed and a run still going has ended.
    int DoModal();

    // The enable rule of the buttons and output controls, and its output part alone.
    void UpdateControlStates();
    void UpdateOutputControlStates();

    // A run is under way: from Start until its worker has ended (the converting flag alone
    // would leave Start usable until the worker has read its options).
    bool IsRunning() const;

    // Window menu commands: IDM_ABOUTBOX opens the About box, SC_CLOSE closes the window.
    void OnSysCommand(unsigned command);

    void OnAdd();
    void OnDropFiles(const QStringList& paths);
    // Puts an Add's or a drop's files into the list and tells what was left out.
    void AddToConvertList(const ListAdditions& additions);
    void OnRemove();
    void OnConvertListSelChange();
    void OnOutputModeClicked();
    void OnBrowse();
    // Validates the options and launches a run of the selected tab's format on a worker.
    void OnStart();
    // Command 1021, the progress window's abort button: asks a running job to stop.
    void OnAbort();

    // True when a conversion may start into the chosen folder: it is given and exists or has
    // been created; otherwise the user has been told why.
    bool PrepareOutputFolder();

    // Widens the conversion list's horizontal extent for an entry about to be added.
    void UpdateListExtent(const QString& text);

    // The context menus of a results row and of the conversion list, built afresh for each
    // request; each item is one line there.
    std::unique_ptr<QMenu> ResultRowMenu(QTreeWidgetItem* row);
    // entry: the conversion-list entry clicked, if any (its plot item needs one).
    std::unique_ptr<QMenu> ConvertListMenu(QListWidgetItem* entry = nullptr);
    // Opens the folder of a results row's output in the desktop's file manager; does nothing for
    // a row whose output is not on disk.
    void OnOpenOutputFolder(QTreeWidgetItem* row);
    // The output file of a results row, when there is one on disk.
    static std::optional<QString> OutputPathOf(const QTreeWidgetItem* row);
    // The full path of a results row's source log; empty if the row has none.
    static QString SourcePathOf(const QTreeWidgetItem* row);

    template <typename T = QWidget>
    T* Control(int id) const {
        return qobject_cast<T*>(m_controls.value(id));
    }
    CConvertListBox* ConvertList() const { return m_ConvertList; }
    QTreeWidget* ResultList() const { return m_ResultList; }
    QTabWidget* FormatTab() const { return m_FormatTab; }
    CExcelConvDlg* CsvPage() const { return m_CsvPage; }
    CVantrelConvDlg* VantrelPage() const { return m_VantrelPage; }
    CProgressDlg* ProgressDlg() const { return m_pProgressDlg; }
    RunFlags& Flags() { return m_flags; }
    const RunFlags& Flags() const { return m_flags; }
    int FilterIndex() const { return m_nFilterIndex; }

    // The window operations of a run, on the window thread (WindowBridge calls them).
    // The CSV page follows the run's state once the window thread is back in its event loop.
    void PostConversionState();
    // Appends a results row with the first cells (status, name, destination), scrolls it into
    // view and returns its index.
    int AppendResultRow(const QStringList& cells, const QString& sourcePath);
    void SetResultCell(int row, int column, const QString& text);
    // What the row's tooltip tells besides its source: every output (one line each, in place of
    // the destination cell's path; empty: that path) and, for an error, its cause.
    void SetResultDetails(int row, const QStringList& outputs, const QString& cause);
    void RemoveConvertListHead();
    // How a run's worker reaches the window thread.
    WindowHandOff& HandOff() const { return *m_pHandOff; }

  signals:
    // The worker of the last run has ended and been joined.
    void WorkerFinished();

  protected:
    // Starts body on a new thread; null when no thread could be started.
    virtual std::unique_ptr<std::thread> StartWorker(std::function<void()> body);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void OnInitDialog();
    void InsertResultColumns();
    void ConnectContextMenus();
    void ShowContextMenu(std::unique_ptr<QMenu> menu, QPoint globalPos);
    // Both paths of a results row (every output, and an error's cause), shown as the tooltip
    // of each of its cells.
    void UpdatePathTooltips(int row);
    bool IsChecked(int id) const;
    // What the enable rule looks at.
    MainDialogState DialogState() const;
    void OnWorkerFinished();
    void OnDestroy();

    CConvertListBox* m_ConvertList;
    QTreeWidget* m_ResultList;
    QTabWidget* m_FormatTab;
    CExcelConvDlg* m_CsvPage;
    CVantrelConvDlg* m_VantrelPage;
    CProgressDlg* m_pProgressDlg = nullptr;
    int m_nFilterIndex = 0;
    RunFlags m_flags;

    QIcon m_hIcon;
    QHash<int, QWidget*> m_controls;
    QMenu* m_pSystemMenu = nullptr;
    WindowHandOff* m_pHandOff;
    std::unique_ptr<std::thread> m_pConvertThread;
    // Set by Start, cleared once the worker has ended; read and written on the window thread.
    bool m_bWorkerActive = false;
};
