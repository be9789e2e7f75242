// A conversion run seen from the main dialog: Start, abort, the end of the window during a run,
// and the window operations that the job on the worker thread asks for.
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <chrono>
#include <system_error>

#include "app/CConvertListBox.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"
#include "app/PlotMenus.h"
#include "app/UiText.h"
#include "convert/ConversionJob.h"
#include "convert/ResultRow.h"
#include "csv/CExcelConvDlg.h"
#include "res/Strings.h"
#include "res/resource.h"

namespace {

constexpr int VantrelTab = 0;
constexpr int CsvTab = 1;

}  // namespace

void CTavikConverterDlg::OnStart() {
    if (IsRunning()) {
        return;
    }
    const int tab = m_FormatTab->currentIndex();
    if (tab == CsvTab && !m_CsvPage->UpdateData(true)) {
        return;
    }
    if (IsChecked(IDC_OUTPUT_TO_FOLDER) && !PrepareOutputFolder()) {
        return;
    }

    // Busy from here, not only once the job has set its flag, so that neither a second Start
    // nor Add, Remove, Exit or an option can act while the worker is getting ready.
    m_bWorkerActive = true;
    UpdateControlStates();
    m_CsvPage->UpdateControlStates();

    const auto threadProc = tab == VantrelTab ? &VantrelThreadProc : &CsvThreadProc;
    m_pConvertThread = StartWorker([this, threadProc] {
        threadProc(this);
        // The worker's last act: after it the dialog may join it at any time.
        QMetaObject::invokeMethod(this, "OnWorkerFinished", Qt::QueuedConnection);
    });
    if (!m_pConvertThread) {
        m_bWorkerActive = false;
        UpdateControlStates();
        m_CsvPage->UpdateControlStates();
        ShowMessageBox(this, UiText(ThreadStartFailedMessage), MessageIcon::Error,
                       MessageButtons::Ok);
    }
}

std::unique_ptr<std::thread> CTavikConverterDlg::StartWorker(std::function<void()> body) {
    try {
        return std::make_unique<std::thread>(std::move(body));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

void CTavikConverterDlg::VantrelThreadProc(CTavikConverterDlg* dialog) {
    ConversionJob(*dialog, OutputFormat::Vantrel).Run();
}

void CTavikConverterDlg::CsvThreadProc(CTavikConverterDlg* dialog) {
    ConversionJob(*dialog, OutputFormat::Csv).Run();
}

void CTavikConverterDlg::CallOnWindowThread(const std::function<void()>& work) {
    if (m_flags.m_bClosing) {
        return;
    }
    PendingCall call{work};
    {
        const std::lock_guard lock(m_callMutex);
        m_pPendingCall = &call;
    }
    QMetaObject::invokeMethod(this, "ServePendingCall", Qt::QueuedConnection);
    std::unique_lock lock(m_callMutex);
    m_callServed.wait(lock, [&call] { return call.done; });
}

void CTavikConverterDlg::ServePendingCall() {
    PendingCall* call = nullptr;
    {
        const std::lock_guard lock(m_callMutex);
        call = std::exchange(m_pPendingCall, nullptr);
    }
    if (call == nullptr) {
        return;
    }
    if (!m_flags.m_bClosing) {
        call->work();
    }
    {
        const std::lock_guard lock(m_callMutex);
        call->done = true;
    }
    m_callServed.notify_all();
}

void CTavikConverterDlg::OnWorkerFinished() {
    if (m_pConvertThread) {
        m_pConvertThread->join();
        m_pConvertThread.reset();
    }
    m_bWorkerActive = false;
    if (!m_flags.m_bClosing) {
        UpdateControlStates();
        m_CsvPage->UpdateControlStates();
    }
    emit WorkerFinished();
}

void CTavikConverterDlg::OnAbort() {
    if (m_flags.m_bConverting) {
        m_flags.m_bAbort = true;
    }
}

// Ends a run that is still going when the window goes: runs once the window's modal loop has
// returned (and from the destructor), so never from inside a call that the worker waits for.
//
// Why this cannot deadlock: the window thread does not block here, it runs a local event loop
// until the worker's last act, its queued "finished" notice, arrives. A worker call that is
// already queued, or is queued later, is served by that loop; the closing flag, set before the
// loop starts, makes every served call a no-op (no window change, no error box) and makes the
// worker skip any later call without queuing it. So whatever the worker is doing - reading a
// chunk, waiting on a progress update or an error box, between files, or pausing at the end -
// it is never left waiting for this thread, and it ends after the chunk in hand. The loop takes
// no user input, so no handler can start anything meanwhile.
void CTavikConverterDlg::OnDestroy() {
    if (!m_bWorkerActive) {
        return;
    }
    m_flags.m_bAbort = true;
    m_flags.m_bClosing = true;
    m_pProgressDlg->hide();
    QEventLoop loop;
    connect(this, &CTavikConverterDlg::WorkerFinished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool CTavikConverterDlg::IsChosenFolderMode() {
    return OnWindowThread([this] { return IsChecked(IDC_OUTPUT_TO_FOLDER); });
}

std::string CTavikConverterDlg::ChosenFolderText() {
    return OnWindowThread([this] {
        return QFile::encodeName(Control<QLineEdit>(IDC_OUTPUT_FOLDER)->text()).toStdString();
    });
}

std::uint32_t CTavikConverterDlg::CsvRowLimit() {
    return OnWindowThread([this] { return m_CsvPage->GetRowLimit(); });
}

CsvTimeStyle CTavikConverterDlg::CsvTime() {
    return OnWindowThread([this] { return m_CsvPage->GetTimeStyle(); });
}

void CTavikConverterDlg::PostConversionState() {
    // Queued without waiting: the page follows the run's state on the window thread.
    QMetaObject::invokeMethod(m_CsvPage, "UpdateControlStates", Qt::QueuedConnection);
}

void CTavikConverterDlg::SetSourceLabel(std::string_view text) {
    OnWindowThread([&] { m_pProgressDlg->SetSourceText(UiText(text)); });
}

void CTavikConverterDlg::SetDestinationLabel(std::string_view text) {
    OnWindowThread([&] { m_pProgressDlg->SetDestinationText(UiText(text)); });
}

void CTavikConverterDlg::SetFilesRange(int maximum) {
    // A range of 0 to 0 would make the bar an endless busy indicator; it stays empty instead.
    OnWindowThread([&] { m_pProgressDlg->m_TotalProgress->setRange(0, std::max(maximum, 1)); });
}

void CTavikConverterDlg::SetFilesPosition(int position) {
    // Files dropped during the run take the position past the range: the bar stays full.
    OnWindowThread([&] {
        QProgressBar* bar = m_pProgressDlg->m_TotalProgress;
        bar->setValue(std::min(position, bar->maximum()));
    });
}

void CTavikConverterDlg::SetBytesPosition(int percent) {
    OnWindowThread([&] { m_pProgressDlg->m_FileProgress->setValue(percent); });
}

void CTavikConverterDlg::ShowProgress(bool visible) {
    OnWindowThread([&] { m_pProgressDlg->setVisible(visible); });
}

int CTavikConverterDlg::ConvertListCount() {
    return OnWindowThread([this] { return m_ConvertList->count(); });
}

std::string CTavikConverterDlg::ConvertListHead() {
    return OnWindowThread([this] {
        const QListWidgetItem* head = m_ConvertList->item(0);
        return head != nullptr ? QFile::encodeName(head->text()).toStdString() : std::string();
    });
}

void CTavikConverterDlg::RemoveConvertListHead() {
    OnWindowThread([this] { delete m_ConvertList->takeItem(0); });
}

int CTavikConverterDlg::ResultRowCount() {
    return OnWindowThread([this] { return m_ResultList->topLevelItemCount(); });
}

void CTavikConverterDlg::InsertResultRow(int row) {
    OnWindowThread([&] {
        auto* item = new QTreeWidgetItem();
        item->setTextAlignment(0, Qt::AlignCenter);
        // The row's source is the conversion list's head: the plot menu opens it from here.
        if (QListWidgetItem* source = m_ConvertList->item(0)) {
            item->setData(SourceNameColumn, SourcePathRole, source->text());
        }
        m_ResultList->insertTopLevelItem(row, item);
    });
}

void CTavikConverterDlg::SetResultCell(int row, int column, std::string_view text) {
    OnWindowThread([&] {
        if (QTreeWidgetItem* item = m_ResultList->topLevelItem(row)) {
            item->setText(column, UiText(text));
        }
    });
}

void CTavikConverterDlg::ShowError(std::string_view message) {
    OnWindowThread(
        [&] { ShowMessageBox(this, UiText(message), MessageIcon::Error, MessageButtons::Ok); });
}

void CTavikConverterDlg::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
