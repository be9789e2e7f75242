#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "convert/JobWindows.h"
#include "convert/RunFlags.h"

class CConvertListBox;
class CExcelConvDlg;
class CProgressDlg;
class CVantrelConvDlg;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The main window: the conversion list with Add and Remove, the format tabs with their pages,
// the output folder settings, Start and Exit, the results list, and the hidden progress window.
// It is also the conversion job's view of the windows: the job runs on a worker thread and every
// window operation it asks for is carried out here, on the window thread.
class CTavikConverterDlg : public QDialog, public JobWindows {
    Q_OBJECT
  public:
    explicit CTavikConverterDlg(QWidget* parent = nullptr);
    ~CTavikConverterDlg() override;

    // Runs the window modally; returns once it is closed and a run still going has ended.
    int DoModal();

    // The enable rule of the buttons and output controls, and its output part alone.
    void UpdateControlStates() override;
    void UpdateOutputControlStates();

    // A run is under way: from Start until its worker has ended (the converting flag alone
    // would leave Start usable until the worker has read its options).
    bool IsRunning() const;

    // Window menu commands: IDM_ABOUTBOX opens the About box, SC_CLOSE closes the window.
    void OnSysCommand(unsigned command);

    void OnAdd();
    void OnDropFiles(const QStringList& paths);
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
    std::unique_ptr<QMenu> ConvertListMenu();
    // Opens the folder of a results row's output in the desktop's file manager; does nothing for
    // a row whose output is not on disk.
    void OnOpenOutputFolder(QTreeWidgetItem* row);
    // The output file of a results row, when there is one on disk.
    static std::optional<QString> OutputPathOf(const QTreeWidgetItem* row);

    template <typename T = QWidget>
    T* Control(int id) const {
        return qobject_cast<T*>(m_controls.value(id));
    }

    CConvertListBox* m_ConvertList;
    QTreeWidget* m_ResultList;
    QTabWidget* m_FormatTab;
    CExcelConvDlg* m_CsvPage;
    CVantrelConvDlg* m_VantrelPage;
    CProgressDlg* m_pProgressDlg = nullptr;
    int m_nFilterIndex = 0;
    RunFlags m_flags;

    // JobWindows: the job's calls, each carried out on the window thread.
    RunFlags& Flags() override { return m_flags; }
    bool IsChosenFolderMode() override;
    std::string ChosenFolderText() override;
    std::uint32_t CsvRowLimit() override;
    CsvTimeStyle CsvTime() override;
    void PostConversionState() override;
    void SetSourceLabel(std::string_view text) override;
    void SetDestinationLabel(std::string_view text) override;
    void SetFilesRange(int maximum) override;
    void SetFilesPosition(int position) override;
    void SetBytesPosition(int percent) override;
    void ShowProgress(bool visible) override;
    int ConvertListCount() override;
    std::string ConvertListHead() override;
    void RemoveConvertListHead() override;
    int ResultRowCount() override;
    void InsertResultRow(int row) override;
    void SetResultCell(int row, int column, std::string_view text) override;
    void ShowError(std::string_view message) override;
    void Pause(int milliseconds) override;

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
    bool IsChecked(int id) const;
    Q_INVOKABLE void OnWorkerFinished();
    void OnDestroy();

    template <typename Work>
    auto OnWindowThread(Work&& work);

    // The worker's side of a call carried out on the window thread, and the window thread's.
    struct PendingCall {
        const std::function<void()>& work;
        bool done = false;
    };
    void CallOnWindowThread(const std::function<void()>& work);
    Q_INVOKABLE void ServePendingCall();

    static void VantrelThreadProc(CTavikConverterDlg* dialog);
    static void CsvThreadProc(CTavikConverterDlg* dialog);

    QIcon m_hIcon;
    QHash<int, QWidget*> m_controls;
    QMenu* m_pSystemMenu = nullptr;
    std::unique_ptr<std::thread> m_pConvertThread;
    // Set by Start, cleared once the worker has ended; read and written on the window thread.
    bool m_bWorkerActive = false;
    // The call the worker is waiting for; a plain mutex and condition variable rather than a
    // blocking queued connection, so that the hand-over is visible to the thread sanitizer.
    std::mutex m_callMutex;
    std::condition_variable m_callServed;
    PendingCall* m_pPendingCall = nullptr;
};

// The one way by which the worker reaches the windows: the work is carried out on the window
// thread while the worker waits for it (a direct call when already there). Once the window is
// closing, its thread is waiting for the worker, so the work is skipped and a default answer
// returned instead.
template <typename Work>
auto CTavikConverterDlg::OnWindowThread(Work&& work) {
    using Result = std::invoke_result_t<Work&>;
    if (QThread::currentThread() == thread()) {
        return work();
    }
    if constexpr (std::is_void_v<Result>) {
        CallOnWindowThread([&] { work(); });
    } else {
        Result result{};
        CallOnWindowThread([&] { result = work(); });
        return result;
    }
}
