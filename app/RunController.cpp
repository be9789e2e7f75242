/*
 * Start marks the controller busy and launches a worker, whose bridge turns each job event into a
 * call here on the window thread; those calls pass it on to the progress window, the results list
 * or the conversion list. m_bWorkerActive spans the worker's whole life, while m_bConverting is
 * only read here. The worker's last post leads to OnWorkerFinished, which joins the thread and
 * lets the local loop of EndWithWindow return.
 */
#include "app/RunController.h"

#include <QEventLoop>
#include <QWidget>

#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/ConvertListPanel.h"
#include "app/MessageBox.h"
#include "app/ResultsPanel.h"
#include "app/UiText.h"
#include "app/WindowBridge.h"
#include "app/WindowHandOff.h"
#include "convert/ConversionJob.h"
#include "res/Strings.h"

RunController::RunController(QWidget* owner, ConvertListPanel& list, ResultsPanel& results,
                             CExcelConvDlg& csvPage, std::function<void()> updateControls,
                             WorkerStarter startWorker)
    : QObject(owner),
      m_owner(owner),
      m_list(list),
      m_results(results),
      m_csvPage(csvPage),
      m_updateControls(std::move(updateControls)),
      m_startWorker(std::move(startWorker)),
      m_pHandOff(new WindowHandOff(m_flags, this)),
      m_pProgressDlg(new CProgressDlg(owner, [this] { Abort(); })) {}

// The worker's body uses this object and its flags, and destroying a joinable std::thread ends the
// program, so a run still going must end before the members do.
RunController::~RunController() {
    EndWithWindow();
}

bool RunController::IsRunning() const {
    return m_flags.m_bConverting || m_bWorkerActive;
}

void RunController::Start(const ConversionRequest& request) {
    // Busy from here, not only once the job has set its flag, so that neither a second Start
    // nor Add, Remove, Exit or an option can act while the worker is getting ready.
    m_bWorkerActive = true;
    m_updateControls();
    m_csvPage.UpdateControlStates();

    // The request is captured by copy, since the worker may outlast the caller's object.
    m_pConvertThread = m_startWorker([this, request] {
        WindowBridge bridge(*this);
        ConversionJob(request, bridge).Run();
        // The worker's last act: after it the window may join it at any time.
        m_pHandOff->Post([this] { OnWorkerFinished(); });
    });
    // Without a thread no finished notice will come, so the busy state is taken back here.
    if (!m_pConvertThread) {
        m_bWorkerActive = false;
        m_updateControls();
        m_csvPage.UpdateControlStates();
        ShowMessageBox(m_owner, UiText(ThreadStartFailedMessage), MessageIcon::Error,
                       MessageButtons::Ok);
    }
}

void RunController::OnWorkerFinished() {
    // The notice is queued, so even a job that ends at once cannot get here before Start has
    // stored the thread.
    if (m_pConvertThread) {
        m_pConvertThread->join();
        m_pConvertThread.reset();
    }
    m_bWorkerActive = false;
    if (!m_flags.m_bClosing) {
        m_updateControls();
        m_csvPage.UpdateControlStates();
    }
    // Comes last, when m_bWorkerActive is already false: a later EndWithWindow, such as the
    // destructor's, then returns at once.
    emit WorkerFinished();
}

void RunController::Abort() {
    if (m_flags.m_bConverting) {
        m_flags.m_bAbort = true;
    }
}

void RunController::EndWithWindow() {
    if (!m_bWorkerActive) {
        return;
    }
    // Set directly, because Abort ignores a worker that has not yet raised its converting flag.
    m_flags.m_bAbort = true;
    m_flags.m_bClosing = true;
    m_pProgressDlg->hide();
    QEventLoop loop;
    // The finished notice needs an event loop to be served, so the signal cannot slip by before
    // this connection.
    connect(this, &RunController::WorkerFinished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void RunController::PostConversionState() {
    m_pHandOff->Post([page = &m_csvPage] { page->UpdateControlStates(); });
}

std::optional<QString> RunController::ListHead() const {
    return m_list.Head();
}

void RunController::ShowRunStarted() {
    m_updateControls();
    PostConversionState();
    // Counted before ShowFileDone starts removing entries, so the range covers the whole list.
    m_pProgressDlg->BeginRun(m_list.Count());
    m_pProgressDlg->show();
}

int RunController::ShowFileStarted(const QString& sourceLabel, const QStringList& cells,
                                   const QString& sourcePath, const QString& destinationLabel) {
    m_pProgressDlg->SetSourceText(sourceLabel);
    const int row = m_results.AppendRow(cells, sourcePath);
    m_pProgressDlg->SetDestinationText(destinationLabel);
    return row;
}

void RunController::SetResultCell(int row, int column, const QString& text) {
    m_results.SetCell(row, column, text);
}

void RunController::SetResultDetails(int row, const QStringList& outputs, const QString& cause) {
    m_results.SetDetails(row, outputs, cause);
}

void RunController::SetDestinationLabel(const QString& text) {
    m_pProgressDlg->SetDestinationText(text);
}

void RunController::ShowFilePercent(int percent) {
    m_pProgressDlg->SetFilePercent(percent);
}

void RunController::ShowBytesReceived(const QString& text) {
    m_pProgressDlg->SetBytesReceived(text);
}

void RunController::ShowError(const QString& text) {
    ShowMessageBox(m_owner, text, MessageIcon::Error, MessageButtons::Ok);
}

void RunController::ShowFileDone(int fileIndex, bool removeHead) {
    // With fileIndex 0, one file is done.
    m_pProgressDlg->SetFilesDone(fileIndex + 1);
    // Removing the head is what moves ListHead on to the next file; after an abort the file in
    // hand stays listed.
    if (removeHead) {
        m_list.RemoveHead();
    }
}

void RunController::ShowRunFinished() {
    m_pProgressDlg->hide();
    m_updateControls();
    PostConversionState();
}
