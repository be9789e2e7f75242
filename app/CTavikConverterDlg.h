#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

struct MainDialogState;
class CConvertListBox;
class CExcelConvDlg;
class CProgressDlg;
class CVantrelConvDlg;
class ConvertListPanel;
class OutputFolderPanel;
class QMenu;
class QTabWidget;
class QTreeWidget;
class ResultsPanel;
class RunController;

// The main window, composed of its panels: the conversion list with Add and Remove, the format
// tabs with their pages, the output folder, the results list, and the run controller (Start, the
// hidden progress window, abort, the end of the window during a run). The window itself holds
// the enable rule over the panels' controls, Exit, the window menu and the drop target.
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

    // A run is under way: from Start until its worker has ended.
    bool IsRunning() const;

    // Window menu commands: IDM_ABOUTBOX opens the About box, SC_CLOSE closes the window.
    void OnSysCommand(unsigned command);

    // Validates the options and launches a run of the selected tab's format.
    void OnStart();

    // The control of a template identifier, which is also its object name ("IDC_1015").
    template <typename T = QWidget>
    T* Control(int id) const {
        return qobject_cast<T*>(m_controls.value(id));
    }
    ConvertListPanel& ListPanel() const { return *m_pListPanel; }
    OutputFolderPanel& OutputPanel() const { return *m_pOutputPanel; }
    ResultsPanel& Results() const { return *m_pResults; }
    RunController& Run() const { return *m_pRun; }

    CConvertListBox* ConvertList() const;
    QTreeWidget* ResultList() const;
    QTabWidget* FormatTab() const { return m_FormatTab; }
    CExcelConvDlg* CsvPage() const { return m_CsvPage; }
    CVantrelConvDlg* VantrelPage() const { return m_VantrelPage; }
    CProgressDlg* ProgressDlg() const;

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
    bool IsChecked(int id) const;
    // What the enable rule looks at.
    MainDialogState DialogState() const;

    QTabWidget* m_FormatTab;
    CExcelConvDlg* m_CsvPage = nullptr;
    CVantrelConvDlg* m_VantrelPage = nullptr;
    ConvertListPanel* m_pListPanel = nullptr;
    OutputFolderPanel* m_pOutputPanel = nullptr;
    ResultsPanel* m_pResults = nullptr;
    RunController* m_pRun = nullptr;

    QIcon m_hIcon;
    QHash<int, QWidget*> m_controls;
    QMenu* m_pSystemMenu = nullptr;
};
