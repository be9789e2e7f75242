#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <thread>

#include "app/RunView.h"
#include "convert/ConversionRequest.h"
#include "convert/RunFlags.h"

class CExcelConvDlg;
class CProgressDlg;
class ConvertListPanel;
class ResultsPanel;
class QWidget;

// A conversion run seen from the window: Start, the progress window and its abort button, the
// end of the window during a run, and the window operations that the run's events come to (the
// run view that WindowBridge drives from the worker).
class RunController : public QObject, public RunView {
    Q_OBJECT
  public:
    using WorkerStarter = std::function<std::unique_ptr<std::thread>(std::function<void()> body)>;

    // owner hosts the progress window; updateControls applies the dialog's enable rule;
    // startWorker starts the worker's body on a thread (null when none could be started).
    RunController(QWidget* owner, ConvertListPanel& list, ResultsPanel& results,
                  CExcelConvDlg& csvPage, std::function<void()> updateControls,
                  WorkerStarter startWorker);
    ~RunController() override;

    // A run is under way: from Start until its worker has ended (the converting flag alone
    // would leave Start usable until the worker has read its options).
    bool IsRunning() const;
    // The job has set its converting flag and not yet cleared it.
    bool IsConverting() const { return m_flags.m_bConverting; }
    CProgressDlg* ProgressDlg() const { return m_pProgressDlg; }

    // Launches a run of request on a worker; the options were checked by the caller.
    void Start(const ConversionRequest& request);
    // The progress window's abort button: asks a running job to stop.
    void Abort();
    // Ends a run that is still going when the window goes: called once the window's modal loop
    // has returned (and from the destructor), so never from inside a call that the worker waits
    // for. It does not block the window thread; why that leaves the worker never waiting for it
    // is told beside the hand-off (WindowHandOff).
    void EndWithWindow();

    // The run view, on the window thread.
    RunFlags& Flags() override { return m_flags; }
    WindowHandOff& HandOff() override { return *m_pHandOff; }
    std::optional<QString> ListHead() const override;
    void ShowRunStarted() override;
    int ShowFileStarted(const QString& sourceLabel, const QStringList& cells,
                        const QString& sourcePath, const QString& destinationLabel) override;
    void SetResultCell(int row, int column, const QString& text) override;
    void SetResultDetails(int row, const QStringList& outputs, const QString& cause) override;
    void SetDestinationLabel(const QString& text) override;
    void ShowFilePercent(int percent) override;
    void ShowBytesReceived(const QString& text) override;
    void ShowError(const QString& text) override;
    void ShowFileDone(int fileIndex, bool removeHead) override;
    void ShowRunFinished() override;

  signals:
    // The worker of the last run has ended and been joined.
    void WorkerFinished();

  private:
    void OnWorkerFinished();
    // The CSV page follows the run's state once the window thread is back in its event loop.
    void PostConversionState();

    QWidget* m_owner;
    ConvertListPanel& m_list;
    ResultsPanel& m_results;
    CExcelConvDlg& m_csvPage;
    std::function<void()> m_updateControls;
    WorkerStarter m_startWorker;

    RunFlags m_flags;
    WindowHandOff* m_pHandOff;
    CProgressDlg* m_pProgressDlg;
    std::unique_ptr<std::thread> m_pConvertThread;
    // Set by Start, cleared once the worker has ended; read and written on the window thread.
    bool m_bWorkerActive = false;
};
