// A conversion run seen from the main dialog: Start, abort, the end of the window during a run,
// and the window operations that the run's events come to (through WindowBridge).
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <system_error>

#include "app/CConvertListBox.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "app/WindowBridge.h"
#include "app/WindowHandOff.h"
#include "convert/ConversionJob.h"
#include "res/Strings.h"
#include "res/resource.h"
#include "texts/ProgressLabels.h"
#include "texts/ResultRowText.h"

namespace {

constexpr int VantrelTab = 0;
constexpr int CsvTab = 1;

// Where the source path of a results row is kept, for its tooltip.
constexpr int SourcePathRole = Qt::UserRole;
constexpr int OutputsRole = Qt::UserRole + 1;
constexpr int CauseRole = Qt::UserRole + 2;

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

    // The options as Start found them; the controls stay disabled until the run has ended.
    ConversionRequest request;
    request.format = tab == VantrelTab ? OutputFormat::Vantrel : OutputFormat::Csv;
    if (request.format == OutputFormat::Csv) {
        request.csv = m_CsvPage->GetCsvOptions();
    }
    if (IsChecked(IDC_OUTPUT_TO_FOLDER)) {
        request.outputFolder =
            QFile::encodeName(Control<QLineEdit>(IDC_OUTPUT_FOLDER)->text()).toStdString();
    }

    // Busy from here, not only once the job has set its flag, so that neither a second Start
    // nor Add, Remove, Exit or an option can act while the worker is getting ready.
    m_bWorkerActive = true;
    UpdateControlStates();
    m_CsvPage->UpdateControlStates();

    m_pConvertThread = StartWorker([this, request] {
        WindowBridge bridge(*this);
        ConversionJob(request, bridge).Run();
        // The worker's last act: after it the dialog may join it at any time.
        m_pHandOff->Post([this] { OnWorkerFinished(); });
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
// It does not block the window thread; why that leaves the worker never waiting for it is told
// beside the hand-off (WindowHandOff).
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

void CTavikConverterDlg::PostConversionState() {
    QMetaObject::invokeMethod(m_CsvPage, &CExcelConvDlg::UpdateControlStates, Qt::QueuedConnection);
}

QString CTavikConverterDlg::SourcePathOf(const QTreeWidgetItem* row) {
    return row != nullptr ? row->data(SourceNameColumn, SourcePathRole).toString() : QString();
}

int CTavikConverterDlg::AppendResultRow(const QStringList& cells, const QString& sourcePath) {
    auto* item = new QTreeWidgetItem(cells);
    item->setTextAlignment(StatusColumn, Qt::AlignCenter);
    item->setData(SourceNameColumn, SourcePathRole, sourcePath);
    m_ResultList->addTopLevelItem(item);
    const int row = m_ResultList->indexOfTopLevelItem(item);
    UpdatePathTooltips(row);
    // The progress window may cover the list's lower part: the row in hand is kept in view.
    m_ResultList->scrollToItem(item);
    return row;
}

void CTavikConverterDlg::SetResultCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = m_ResultList->topLevelItem(row)) {
        item->setText(column, text);
        if (column == DestinationColumn) {
            UpdatePathTooltips(row);
        }
    }
}

void CTavikConverterDlg::SetResultDetails(int row, const QStringList& outputs,
                                          const QString& cause) {
    if (QTreeWidgetItem* item = m_ResultList->topLevelItem(row)) {
        item->setData(DestinationColumn, OutputsRole, outputs);
        item->setData(DestinationColumn, CauseRole, cause);
        UpdatePathTooltips(row);
    }
}

void CTavikConverterDlg::UpdatePathTooltips(int row) {
    QTreeWidgetItem* item = m_ResultList->topLevelItem(row);
    QStringList outputs = item->data(DestinationColumn, OutputsRole).toStringList();
    if (outputs.isEmpty()) {
        outputs << item->text(DestinationColumn);
    }
    QStringList lines{UiText(SourceLabelPrefix) +
                      item->data(SourceNameColumn, SourcePathRole).toString()};
    for (const QString& output : outputs) {
        lines << UiText(DestinationLabelPrefix) + output;
    }
    const QString cause = item->data(DestinationColumn, CauseRole).toString();
    if (!cause.isEmpty()) {
        lines << cause;
    }
    const QString tip = lines.join(QLatin1Char('\n'));
    for (int column = 0; column < m_ResultList->columnCount(); ++column) {
        item->setToolTip(column, tip);
    }
}

void CTavikConverterDlg::RemoveConvertListHead() {
    delete m_ConvertList->takeItem(0);
}
