/*
 * Builds the plot window and runs its three readers: the scan of the whole log, a detail read of
 * the range in view and a CSV export, each on a thread with a ReaderState of its own. A thread
 * puts its result into that state and sets done last; OnPoll, called by a timer on the window
 * thread, sees done, joins the thread and takes the result, so widgets are touched by the window
 * thread alone. A view change starts a second timer, whose timeout decides whether a detail read
 * is needed. A joinable thread object is the mark that its reader has not been finished yet.
 */
#include "plotwindow/PlotWindow.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "plotview/UiText.h"
#include "plotwindow/PlotCanvas.h"
#include "texts/FileErrorText.h"
#include "texts/PlotTexts.h"

namespace {

// How often the window looks at the readers' progress.
constexpr int PollIntervalMs = 40;
// A view that stays put this long is re-read at full detail, not every step of a wheel turn.
constexpr int DetailDelayMs = 150;
// A detail read covers the view and this share of its span on either side, so that a short pan
// needs no new read.
constexpr double DetailMargin = 0.5;
// The bar counts in thousandths, so a tenth of its value is the percentage in the status text:
// step 437 reads as 43.
constexpr int ProgressSteps = 1000;
constexpr QSize InitialSize(1100, 760);
// An arrow key moves the view by this share of its span; + and - zoom by this factor.
constexpr double KeyPanShare = 0.1;
constexpr double KeyZoomFactor = 0.8;
constexpr int ChartListWidth = 220;
// The roles of a chart list item: its chart index, and its series (-1 for the chart itself).
constexpr int ChartRole = Qt::UserRole;
constexpr int SeriesRole = Qt::UserRole + 1;

// Splits a length of zero or more into fields; hours are not wrapped at a day. 3723045 ms gives
// 1:02:03.045.
QString LengthText(std::int64_t ms) {
    return QString::asprintf("%lld:%02d:%02d.%03d", static_cast<long long>(ms / 3'600'000),
                             static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60),
                             static_cast<int>(ms % 1000));
}

}  // namespace

void ShowPlotWindow(QWidget* parent, const std::string& sourcePath) {
    // The pointer is not kept: WA_DeleteOnClose, set in the constructor, leaves the deleting to
    // the window itself.
    auto* window = new CPlotWindow(parent, sourcePath);
    window->show();
}

// Builds the widgets and connects them before it starts the scan thread and the poll timer, so
// that OnPoll finds in place what it uses. Qt::Window makes this a window of its own even when it
// has a parent.
CPlotWindow::CPlotWindow(QWidget* parent, std::string sourcePath)
    : QWidget(parent, Qt::Window), m_sourcePath(std::move(sourcePath)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("plotWindow"));
    const QString path = QString::fromStdString(m_sourcePath);
    setWindowTitle(UiText(PlotWindowTitle).arg(QFileInfo(path).fileName()));
    resize(InitialSize);

    m_pSummary = new QLabel(this);
    m_pSummary->setObjectName(QStringLiteral("plotSummary"));
    m_pSummary->setWordWrap(true);
    m_pSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("plotProgress"));
    m_pProgress->setRange(0, ProgressSteps);
    m_pCancel = new QPushButton(UiText(PlotCancelText), this);
    m_pCancel->setObjectName(QStringLiteral("plotCancel"));
    m_pReset = new QPushButton(UiText(PlotResetText), this);
    m_pReset->setObjectName(QStringLiteral("plotReset"));
    // Like the fit, choose and export buttons below, disabled until FinishScan has charts to draw.
    // OnReset and the export slots test this state themselves, since keys reach them too.
    m_pReset->setEnabled(false);
    m_pStatus = new QLabel(UiText(PlotHelpText), this);
    m_pStatus->setObjectName(QStringLiteral("plotStatus"));
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("plotMessage"));
    m_pMessage->setAlignment(Qt::AlignCenter);
    m_pMessage->setWordWrap(true);
    m_pMessage->hide();

    m_pStatus->setWordWrap(true);
    m_pFit = new QPushButton(UiText(PlotFitText), this);
    m_pFit->setObjectName(QStringLiteral("plotFit"));
    m_pFit->setEnabled(false);
    m_pChoose = new QToolButton(this);
    m_pChoose->setObjectName(QStringLiteral("plotChoose"));
    m_pChoose->setText(UiText(PlotChooseText));
    m_pChoose->setCheckable(true);
    m_pChoose->setEnabled(false);
    m_pExport = new QToolButton(this);
    m_pExport->setObjectName(QStringLiteral("plotExport"));
    m_pExport->setText(UiText(PlotExportText));
    m_pExport->setPopupMode(QToolButton::InstantPopup);
    m_pExport->setEnabled(false);
    auto* exportMenu = new QMenu(m_pExport);
    exportMenu->setObjectName(QStringLiteral("plotExportMenu"));
    QAction* savePng =
        exportMenu->addAction(UiText(PlotSavePngText), this, &CPlotWindow::OnSavePng);
    savePng->setObjectName(QStringLiteral("plotSavePng"));
    savePng->setShortcut(QKeySequence::Save);
    QAction* copyImage =
        exportMenu->addAction(UiText(PlotCopyImageText), this, &CPlotWindow::OnCopyImage);
    copyImage->setObjectName(QStringLiteral("plotCopyImage"));
    copyImage->setShortcut(QKeySequence::Copy);
    QAction* saveCsv =
        exportMenu->addAction(UiText(PlotSaveCsvText), this, &CPlotWindow::OnSaveCsv);
    saveCsv->setObjectName(QStringLiteral("plotSaveCsv"));
    m_pExport->setMenu(exportMenu);
    // The window holds these two actions besides the menu, so their shortcuts do not depend on the
    // menu being open.
    addActions({savePng, copyImage});

    m_pRange = new QLabel(this);
    m_pRange->setObjectName(QStringLiteral("plotRange"));
    m_pRange->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // What the last export did, beside the range (the status line is the readers').
    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName(QStringLiteral("plotNotice"));
    m_pNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pCursor = new QLabel(this);
    m_pCursor->setObjectName(QStringLiteral("plotCursor"));
    // Without a fixed format a QLabel guesses from the text whether it is rich text.
    m_pCursor->setTextFormat(Qt::PlainText);
    m_pCursor->setWordWrap(true);
    // Room for two lines is kept from the start, so that the charts do not change height when the
    // readout goes from empty to two lines.
    m_pCursor->setMinimumHeight(m_pCursor->fontMetrics().lineSpacing() * 2);
    m_pCursor->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_pChartList = new QTreeWidget(this);
    m_pChartList->setObjectName(QStringLiteral("plotChartList"));
    m_pChartList->setHeaderLabel(UiText(PlotChartsHeader));
    m_pChartList->hide();

    // Made without a parent: setWidget below hands it to the scroll area, which owns it from then
    // on.
    m_pCanvas = new PlotCanvas();
    m_pScroll = new QScrollArea(this);
    m_pScroll->setObjectName(QStringLiteral("plotScroll"));
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setWidget(m_pCanvas);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_pChartList);
    splitter->addWidget(m_pScroll);
    // Index 1 is the scroll area: it takes the extra width when the window grows, while the list
    // keeps its own. At first the charts get 1100 - 220 = 880 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ChartListWidth, InitialSize.width() - ChartListWidth});

    auto* bar = new QHBoxLayout();
    bar->addWidget(m_pProgress, 1);
    bar->addWidget(m_pCancel);
    bar->addWidget(m_pStatus, 1);
    bar->addWidget(m_pChoose);
    bar->addWidget(m_pFit);
    bar->addWidget(m_pExport);
    bar->addWidget(m_pReset);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    layout->addLayout(bar);
    auto* rangeLine = new QHBoxLayout();
    rangeLine->addWidget(m_pRange, 1);
    rangeLine->addWidget(m_pNotice, 1);
    layout->addLayout(rangeLine);
    // The message and the splitter take turns in this place: FinishScan hides the splitter when it
    // shows the message.
    layout->addWidget(m_pMessage, 1);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_pCursor);

    connect(m_pCancel, &QPushButton::clicked, this, &CPlotWindow::OnCancel);
    connect(m_pReset, &QPushButton::clicked, this, &CPlotWindow::OnReset);
    connect(m_pFit, &QPushButton::clicked, this, &CPlotWindow::OnFitValues);
    connect(m_pChoose, &QToolButton::toggled, m_pChartList, &QWidget::setVisible);
    connect(m_pCanvas, &PlotCanvas::viewChanged, this, &CPlotWindow::OnViewChanged);
    connect(m_pCanvas, &PlotCanvas::cursorMoved, this, &CPlotWindow::OnCursorMoved);
    connect(m_pCanvas, &PlotCanvas::seriesToggled, this, &CPlotWindow::OnSeriesToggled);
    connect(m_pChartList, &QTreeWidget::itemChanged, this, &CPlotWindow::OnChartItemChanged);

    // The keys work wherever the focus is in the window.
    const auto key = [this](QKeySequence sequence, auto slot) {
        // A QShortcut acts by default for the whole window of its parent, so no child has to pass
        // the key on.
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(Qt::Key_Left, [this] { m_pCanvas->Pan(-KeyPanShare); });
    key(Qt::Key_Right, [this] { m_pCanvas->Pan(KeyPanShare); });
    // On many keyboards + is Shift and =, so = zooms in without Shift.
    for (const auto zoomIn : {Qt::Key_Plus, Qt::Key_Equal}) {
        key(zoomIn, [this] { m_pCanvas->Zoom(KeyZoomFactor); });
    }
    key(Qt::Key_Minus, [this] { m_pCanvas->Zoom(1 / KeyZoomFactor); });
    key(Qt::Key_Home, [this] { OnReset(); });
    key(Qt::Key_F, [this] { OnFitValues(); });
    key(Qt::Key_Escape, [this] { close(); });

    m_pPollTimer = new QTimer(this);
    connect(m_pPollTimer, &QTimer::timeout, this, &CPlotWindow::OnPoll);
    m_pDetailTimer = new QTimer(this);
    m_pDetailTimer->setSingleShot(true);
    connect(m_pDetailTimer, &QTimer::timeout, this, &CPlotWindow::StartDetailRead);

    // Taken once, before the scan. OnPoll divides by it, so it leaves the bar alone when this is
    // 0, and it caps the bytes done at this size in case the file grows meanwhile.
    m_nFileBytes = static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(path).size(), 0));
    m_pStatus->setText(UiText(PlotReadingText).arg(0));
    // The lambda copies the shared state and the path and does not capture this, so the thread can
    // outlive the window after LetGo detaches it.
    m_scanThread = std::thread([state = m_scan, path = m_sourcePath] {
        state->plot = std::make_shared<LogPlot>(
            ScanLog(path, ScanControl{&state->cancel, &state->bytesDone}));
        // Nothing may be written to the state after this, as the window thread moves the result
        // out once it sees done. The release store pairs with the acquire load there, which makes
        // the finished plot visible.
        state->done.store(true, std::memory_order_release);
    });
    m_pPollTimer->start(PollIntervalMs);
}

// A std::thread destroyed while joinable ends the program, so each of the three has to be joined
// or detached here.
CPlotWindow::~CPlotWindow() {
    LetGo(m_scanThread, m_scan);
    LetGo(m_exportThread, m_export);
    StopDetailRead();
}

// Leaves the thread object not joinable in each case, so that the caller can start another reader
// or be destroyed. When there is no thread to let go, state is not looked at and may be null.
void CPlotWindow::LetGo(std::thread& thread, const std::shared_ptr<ReaderState>& state) {
    if (!thread.joinable()) {
        return;
    }
    state->cancel.store(true);
    if (state->done.load(std::memory_order_acquire)) {
        // After done, the thread only has to drop its captures and return, so this wait is short.
        thread.join();
    } else {
        thread.detach();  // it stops within one read block, or when its read returns
    }
}

// Only raises the flag that the scan is given. OnPoll then takes whatever plot the scan returns,
// by the same path as after a complete one.
void CPlotWindow::OnCancel() {
    m_scan->cancel.store(true);
    m_pCancel->setEnabled(false);
}

void CPlotWindow::OnReset() {
    // The Home key calls this even while the button is disabled and the canvas has nothing to
    // reset.
    if (m_pReset->isEnabled()) {
        m_pCanvas->ResetView();
    }
}

void CPlotWindow::OnFitValues() {
    m_pCanvas->FitValues();
}

QImage CPlotWindow::ViewImage() const {
    // Grabbing the viewport rather than the canvas leaves out the scroll bar and the charts
    // scrolled out of sight.
    return m_pScroll->viewport()->grab().toImage();
}

void CPlotWindow::OnSavePng() {
    // The window's own shortcut gets here whatever the menu button shows. The button is also
    // disabled during a CSV export, which holds back pictures until that ends.
    if (!m_pExport->isEnabled()) {
        return;
    }
    auto* dialog = new QFileDialog(this, UiText(PlotSavePngTitle));
    dialog->setObjectName(QStringLiteral("plotSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(UiText(PlotPngFilter));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    // The desktop's convention: the dialog asks before it replaces a file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    const QFileInfo source(QString::fromStdString(m_sourcePath));
    dialog->setDirectory(source.absolutePath());
    // Only the last suffix is replaced: day.1.log suggests day.1.png, in the log's folder.
    dialog->selectFile(source.completeBaseName() + QStringLiteral(".png"));
    connect(dialog, &QFileDialog::fileSelected, this, &CPlotWindow::SavePngTo);
    // Returns at once; the choice comes later through fileSelected. A dismissed dialog sends no
    // such signal, and nothing is saved.
    dialog->open();
}

void CPlotWindow::SavePngTo(const QString& path) {
    // The picture is taken after the choice, so it shows the view as it is then. It is written as
    // PNG whatever suffix the path has.
    const bool saved = ViewImage().save(path, "PNG");
    m_pNotice->setText(UiText(saved ? PlotSavedText : PlotSaveFailedText).arg(path));
}

void CPlotWindow::OnCopyImage() {
    if (!m_pExport->isEnabled()) {
        return;
    }
    QGuiApplication::clipboard()->setImage(ViewImage());
    m_pNotice->setText(UiText(PlotCopiedText));
}

void CPlotWindow::OnSaveCsv() {
    if (!m_pExport->isEnabled() || m_exportThread.joinable()) {
        return;
    }
    auto* dialog = new QFileDialog(this, UiText(PlotSaveCsvTitle));
    dialog->setObjectName(QStringLiteral("plotCsvDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(QFileInfo(QString::fromStdString(m_sourcePath)).absolutePath());
    connect(dialog, &QFileDialog::fileSelected, this, &CPlotWindow::StartCsvExport);
    dialog->open();
}

void CPlotWindow::StartCsvExport(const QString& folder) {
    // Tested again, since the folder arrives some time after OnSaveCsv looked.
    if (m_exportThread.joinable() || m_pPlot == nullptr) {
        return;
    }
    m_export = std::make_shared<ReaderState>();
    m_pExport->setEnabled(false);
    m_pNotice->setText(UiText(PlotExportingText));
    // Read here, on the window thread, and passed by value: the reader must not ask a widget, and
    // a later pan does not change what is exported.
    const std::int64_t begin = m_pCanvas->ViewBegin();
    const std::int64_t end = m_pCanvas->ViewEnd();
    m_exportThread = std::thread([state = m_export, overview = m_pPlot, path = m_sourcePath, begin,
                                  end, target = folder.toStdString()] {
        state->exported = ExportRangeCsv(path, overview->envelope, begin, end, target, {},
                                         ScanControl{&state->cancel, nullptr});
        state->done.store(true, std::memory_order_release);
    });
    // OnPoll stops this timer when no reader is left, so each new reader starts it again.
    m_pPollTimer->start(PollIntervalMs);
}

void CPlotWindow::FinishCsvExport() {
    m_exportThread.join();
    m_pExport->setEnabled(true);
    const RangeExport exported = std::move(m_export->exported);
    m_export.reset();
    QStringList names;
    for (const std::string& file : exported.files) {
        names << QFileInfo(QString::fromStdString(file)).fileName();
    }
    // An error is reported even if files holds names. Only no error and no files together mean
    // that the range had nothing to export.
    if (exported.error) {
        m_pNotice->setText(UiText(PlotSaveFailedText).arg(UiText(FileErrorText(*exported.error))));
    } else if (names.isEmpty()) {
        m_pNotice->setText(UiText(PlotNothingToExportText));
    } else {
        m_pNotice->setText(UiText(PlotSavedText).arg(names.join(QStringLiteral(", "))));
    }
}

void CPlotWindow::OnCursorMoved() {
    m_pCursor->setText(m_pCanvas->CursorReadout());
}

void CPlotWindow::ShowRange() {
    const std::int64_t begin = m_pCanvas->ViewBegin();
    const std::int64_t end = m_pCanvas->ViewEnd();
    // Milliseconds once the view is short enough for them to matter.
    const std::int64_t step = end - begin < 60'000 ? 1 : 1000;
    // A view of 45000 ms has its ends written with step 1, one of exactly 60000 ms with step 1000.
    // The length keeps its milliseconds either way.
    m_pRange->setText(UiText(PlotRangeText)
                          .arg(PlotPainter::TimeText(begin, step), PlotPainter::TimeText(end, step),
                               LengthText(end - begin)));
}

void CPlotWindow::FillChartList() {
    // QTreeWidget sends itemChanged for changes made by code too. The flag makes
    // OnChartItemChanged ignore them, so that filling the list does not reach the canvas as a row
    // of clicks.
    m_bFillingList = true;
    m_pChartList->clear();
    const auto charts = m_pPlot->envelope.Charts();
    // Items are added in the order of Charts(), so a chart's index is also its row at the top
    // level. OnSeriesToggled finds the item by that, so the list must not be sorted.
    for (std::size_t index = 0; index < charts.size(); ++index) {
        auto* chart =
            new QTreeWidgetItem(m_pChartList, {PlotPainter::ChartTitle(charts[index].id)});
        chart->setData(0, ChartRole, static_cast<int>(index));
        chart->setData(0, SeriesRole, -1);
        chart->setCheckState(0, Qt::Checked);
        const ChartKind kind = charts[index].id.kind;
        // A chart with a single series gets no child items, as its own box already shows or hides
        // it. One with three gets items 0 to 2.
        for (int series = 0; SeriesCount(kind) > 1 && series < SeriesCount(kind); ++series) {
            auto* item = new QTreeWidgetItem(chart, {PlotPainter::SeriesName(kind, series)});
            item->setData(0, ChartRole, static_cast<int>(index));
            item->setData(0, SeriesRole, series);
            item->setCheckState(0, Qt::Checked);
        }
    }
    m_bFillingList = false;
}

void CPlotWindow::OnChartItemChanged(QTreeWidgetItem* item, int column) {
    if (m_bFillingList || column != 0) {
        return;
    }
    const int chart = item->data(0, ChartRole).toInt();
    const int series = item->data(0, SeriesRole).toInt();
    const bool checked = item->checkState(0) == Qt::Checked;
    // The canvas is told shown for a chart but hidden for a series, hence the negation in one of
    // the two calls.
    if (series < 0) {
        m_pCanvas->SetChartShown(chart, checked);
    } else {
        m_pCanvas->SetSeriesHidden(chart, series, !checked);
    }
}

void CPlotWindow::OnSeriesToggled(int chart, int series, bool hidden) {
    // A click on the legend: the list follows.
    QTreeWidgetItem* chartItem = m_pChartList->topLevelItem(chart);
    // Null for a chart with a single series, which has no child items; the list then has nothing
    // to follow.
    QTreeWidgetItem* item = chartItem != nullptr ? chartItem->child(series) : nullptr;
    if (item != nullptr) {
        // Without the flag the new check state would come back through OnChartItemChanged and be
        // sent to the canvas again.
        m_bFillingList = true;
        item->setCheckState(0, hidden ? Qt::Unchecked : Qt::Checked);
        m_bFillingList = false;
    }
}

void CPlotWindow::OnPoll() {
    if (m_pPlot == nullptr) {
        if (m_scan->done.load(std::memory_order_acquire)) {
            FinishScan();
        } else if (m_nFileBytes > 0) {
            // The count only drives the bar and no other data is read on the strength of it, so
            // relaxed order is enough.
            const auto done =
                std::min(m_scan->bytesDone.load(std::memory_order_relaxed), m_nFileBytes);
            // With 3000000 of 8000000 bytes done this is step 375, shown as 37 in the text.
            const auto step = static_cast<int>(done * ProgressSteps / m_nFileBytes);
            m_pProgress->setValue(step);
            m_pStatus->setText(UiText(PlotReadingText).arg(step / 10));
        }
    }
    // Joinable has to be tested first: m_detail is null when no read is under way. The same goes
    // for m_export below.
    if (m_detailThread.joinable() && m_detail->done.load(std::memory_order_acquire)) {
        FinishDetailRead();
    }
    if (m_exportThread.joinable() && m_export->done.load(std::memory_order_acquire)) {
        FinishCsvExport();
    }
    // Comes after the finish calls, so that the tick which ends the last reader also stops the
    // timer.
    if (m_pPlot != nullptr && !m_detailThread.joinable() && !m_exportThread.joinable()) {
        m_pPollTimer->stop();
    }
}

void CPlotWindow::FinishScan() {
    m_scanThread.join();
    // From here on m_pPlot is not null, even when the scan failed, which is what OnPoll goes by.
    // It points to const data, as later readers share it with the window thread without a lock.
    m_pPlot = std::move(m_scan->plot);
    m_pProgress->hide();
    m_pCancel->hide();
    m_pStatus->setText(UiText(PlotHelpText));
    m_pSummary->setText(PlotPainter::SummaryText(m_pPlot->summary, m_pPlot->envelope));
    if (m_pPlot->summary.error) {
        m_pMessage->setText(UiText(FileErrorText(*m_pPlot->summary.error)));
    } else if (m_pPlot->envelope.Empty()) {
        m_pMessage->setText(UiText(NoPlotDataMessage));
    } else {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_pReset, m_pFit, m_pChoose, m_pExport}) {
            control->setEnabled(true);
        }
        // The canvas gets a plain pointer into m_pPlot, which is not replaced after this.
        // ShowRange needs this call first, as it asks the canvas for the view.
        m_pCanvas->SetOverview(&m_pPlot->envelope);
        FillChartList();
        ShowRange();
        // The canvas takes the focus so that the scroll area's arrow keys do not move it.
        m_pCanvas->setFocus();
        return;
    }
    // The parent is the splitter, since addWidget took the scroll area over, so the chart list is
    // hidden along with the charts.
    m_pScroll->parentWidget()->hide();
    m_pRange->hide();
    m_pMessage->show();
}

void CPlotWindow::OnViewChanged() {
    ShowRange();
    // Starting the single-shot timer again resets it, so a run of changes less than 150 ms apart
    // leads to one timeout, after the last of them.
    m_pDetailTimer->start(DetailDelayMs);
}

// Tries the cheapest source first: the overview if its buckets are fine enough for the view, then
// the detail already held, and only then a new read.
void CPlotWindow::StartDetailRead() {
    if (m_pPlot == nullptr || m_pPlot->envelope.Empty()) {
        return;
    }
    const Envelope& overview = m_pPlot->envelope;
    const std::int64_t begin = m_pCanvas->ViewBegin();
    const std::int64_t end = m_pCanvas->ViewEnd();
    const std::int64_t span = end - begin;
    // Kept at 1 or more: with 0 pixels the test below would pass for any bucket width.
    const std::int64_t pixels = std::max(m_pCanvas->PlotWidth(), 1);
    // Finer buckets are of no use once one covers at most a pixel.
    const auto fineEnough = [&](std::int64_t width) {
        // The same as width <= span / pixels, but without rounding. For 600000 ms on 1000 pixels,
        // buckets of 600 ms pass and those of 1000 ms do not. The max lets a 1 ms bucket pass
        // however short the span is.
        return width * pixels <= std::max(span, pixels);
    };
    // Zoomed out this far, a read under way is of no more use than the detail held, so both are
    // dropped.
    if (fineEnough(overview.BucketWidth())) {
        StopDetailRead();
        m_pDetail.reset();
        m_pCanvas->SetDetail(nullptr);
        return;
    }
    // A pan within the margin ends here. After zooming in further the range still fits, but the
    // buckets may have become too coarse, and a new read starts.
    if (m_pDetail != nullptr && m_pDetail->Origin() <= begin && m_pDetail->RangeEnd() >= end &&
        fineEnough(m_pDetail->BucketWidth())) {
        return;
    }
    StopDetailRead();
    // Half the span on either side: a view from 10000 to 20000 ms is read from 5000 to 25000, cut
    // to the times of the overview.
    const auto margin = static_cast<std::int64_t>(static_cast<double>(span) * DetailMargin);
    const std::int64_t readBegin = std::max(begin - margin, overview.FirstTime());
    const std::int64_t readEnd = std::min(end + margin, overview.LastTime() + 1);
    m_detail = std::make_shared<ReaderState>();
    m_pStatus->setText(UiText(PlotDetailText));
    m_detailThread = std::thread(
        [state = m_detail, overview = m_pPlot, path = m_sourcePath, readBegin, readEnd] {
            // The range passed is at least 1 ms long, even where the cuts above leave readEnd at
            // or before readBegin.
            state->detail =
                ScanLogRange(path, overview->envelope, readBegin, std::max(readEnd, readBegin + 1),
                             ScanControl{&state->cancel, nullptr});
            state->done.store(true, std::memory_order_release);
        });
    m_pPollTimer->start(PollIntervalMs);
}

void CPlotWindow::FinishDetailRead() {
    m_detailThread.join();
    m_pStatus->setText(UiText(PlotHelpText));
    // Without a result the canvas keeps what it has, be it the overview alone or an earlier
    // detail.
    if (m_detail->detail) {
        // The assignment frees the detail that the canvas may still point to, so SetDetail has to
        // follow before anything is drawn.
        m_pDetail = std::make_unique<Envelope>(std::move(*m_detail->detail));
        m_pCanvas->SetDetail(m_pDetail.get());
    }
    m_detail.reset();
}

// A detached thread keeps its own hold on the old state and writes its result there, where nobody
// looks, so a late result cannot replace that of a newer read.
void CPlotWindow::StopDetailRead() {
    LetGo(m_detailThread, m_detail);
    m_detail.reset();
}
