/*
 * Shows a log's plot while worker threads read the file, so the window stays responsive. One
 * thread scans the whole log for an overview; later threads re-read the visible range in finer
 * buckets when the view has come to rest. A worker shares only a ReaderState with the window: it
 * stores its result, then sets done, and the poll timer picks the result up on the window's
 * thread. Widgets are touched on that thread alone. Closing the window cancels its workers without
 * waiting for a read that is still running.
 */
#include "app/PlotWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PlotCanvas.h"
#include "app/UiText.h"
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
// A thousand steps make a tenth of the step the percentage shown in the status.
constexpr int ProgressSteps = 1000;
constexpr QSize InitialSize(1100, 760);

}  // namespace

// Nobody keeps the pointer: WA_DeleteOnClose makes the window delete itself when it is closed.
void ShowPlotWindow(QWidget* parent, const std::string& sourcePath) {
    auto* window = new CPlotWindow(parent, sourcePath);
    window->show();
}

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
    m_pReset->setEnabled(false);
    m_pStatus = new QLabel(UiText(PlotHelpText), this);
    m_pStatus->setObjectName(QStringLiteral("plotStatus"));
    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("plotMessage"));
    m_pMessage->setAlignment(Qt::AlignCenter);
    m_pMessage->setWordWrap(true);
    m_pMessage->hide();

    m_pCanvas = new PlotCanvas();
    m_pScroll = new QScrollArea(this);
    m_pScroll->setWidgetResizable(true);
    // The scroll area takes ownership of the canvas, which was created without a parent.
    m_pScroll->setWidget(m_pCanvas);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* bar = new QHBoxLayout();
    bar->addWidget(m_pProgress, 1);
    bar->addWidget(m_pCancel);
    bar->addWidget(m_pStatus, 1);
    bar->addWidget(m_pReset);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    layout->addLayout(bar);
    layout->addWidget(m_pMessage, 1);
    layout->addWidget(m_pScroll, 1);

    connect(m_pCancel, &QPushButton::clicked, this, &CPlotWindow::OnCancel);
    connect(m_pReset, &QPushButton::clicked, this, &CPlotWindow::OnReset);
    connect(m_pCanvas, &PlotCanvas::viewChanged, this, &CPlotWindow::OnViewChanged);
    m_pPollTimer = new QTimer(this);
    connect(m_pPollTimer, &QTimer::timeout, this, &CPlotWindow::OnPoll);
    m_pDetailTimer = new QTimer(this);
    m_pDetailTimer->setSingleShot(true);
    connect(m_pDetailTimer, &QTimer::timeout, this, &CPlotWindow::StartDetailRead);

    // A size of 0 keeps OnPoll from dividing by it; the progress then stays put until the scan is
    // done.
    m_nFileBytes = static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(path).size(), 0));
    m_pStatus->setText(UiText(PlotReadingText).arg(0));
    // The thread holds its own reference to the state and its own copy of the path, never this, so
    // it may outlive the window.
    m_scanThread = std::thread([state = m_scan, path = m_sourcePath] {
        state->plot = std::make_shared<LogPlot>(
            ScanLog(path, ScanControl{&state->cancel, &state->bytesDone}));
        // The release store comes after the result is written; whoever sees done through an
        // acquire load also sees the complete plot.
        state->done.store(true, std::memory_order_release);
    });
    m_pPollTimer->start(PollIntervalMs);
}

CPlotWindow::~CPlotWindow() {
    LetGo(m_scanThread, m_scan);
    StopDetailRead();
}

// Ends the window's tie to a reader without blocking: a finished thread is joined, a running one
// is told to cancel and detached. Either way the thread object is no longer joinable and can be
// assigned again.
void CPlotWindow::LetGo(std::thread& thread, const std::shared_ptr<ReaderState>& state) {
    if (!thread.joinable()) {
        return;
    }
    state->cancel.store(true);
    if (state->done.load(std::memory_order_acquire)) {
        thread.join();
    } else {
        thread.detach();  // it stops within one read block, or when its read returns
    }
}

// Only raises the flag; the scan still ends through done and FinishScan, which shows whatever
// result it left.
void CPlotWindow::OnCancel() {
    m_scan->cancel.store(true);
    m_pCancel->setEnabled(false);
}

void CPlotWindow::OnReset() {
    m_pCanvas->ResetView();
}

void CPlotWindow::OnPoll() {
    if (m_pPlot == nullptr) {
        if (m_scan->done.load(std::memory_order_acquire)) {
            FinishScan();
        } else if (m_nFileBytes > 0) {
            const auto done =
                std::min(m_scan->bytesDone.load(std::memory_order_relaxed), m_nFileBytes);
            // With 3,000,000 of 8,000,000 bytes read, step is 375 and the status shows 37.
            const auto step = static_cast<int>(done * ProgressSteps / m_nFileBytes);
            m_pProgress->setValue(step);
            m_pStatus->setText(UiText(PlotReadingText).arg(step / 10));
        }
    }
    if (m_detailThread.joinable() && m_detail->done.load(std::memory_order_acquire)) {
        FinishDetailRead();
    }
    // Polling rests once the overview is there and no detail read runs; StartDetailRead starts it
    // again.
    if (m_pPlot != nullptr && !m_detailThread.joinable()) {
        m_pPollTimer->stop();
    }
}

// Call only after done was seen, or the join would block the window until the scan ends.
void CPlotWindow::FinishScan() {
    m_scanThread.join();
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
        m_pReset->setEnabled(true);
        // The canvas gets a pointer into m_pPlot, so the plot has to stay alive as long as the
        // canvas uses it.
        m_pCanvas->SetOverview(&m_pPlot->envelope);
        return;
    }
    m_pScroll->hide();
    m_pMessage->show();
}

void CPlotWindow::OnViewChanged() {
    // Each change restarts the single-shot timer, so a burst of wheel steps leads to one read.
    m_pDetailTimer->start(DetailDelayMs);
}

void CPlotWindow::StartDetailRead() {
    if (m_pPlot == nullptr || m_pPlot->envelope.Empty()) {
        return;
    }
    const Envelope& overview = m_pPlot->envelope;
    const std::int64_t begin = m_pCanvas->ViewBegin();
    const std::int64_t end = m_pCanvas->ViewEnd();
    const std::int64_t span = end - begin;
    const std::int64_t pixels = std::max(m_pCanvas->PlotWidth(), 1);
    // Finer buckets are of no use once one covers at most a pixel.
    const auto fineEnough = [&](std::int64_t width) {
        // For a span of 6000 on 800 pixels, a bucket width of 10 is too coarse (8000 > 6000) and 5
        // is enough. The max lets width 1 pass even when the span is smaller than the pixel count,
        // as nothing finer exists.
        return width * pixels <= std::max(span, pixels);
    };
    if (fineEnough(overview.BucketWidth())) {
        StopDetailRead();
        m_pDetail.reset();
        m_pCanvas->SetDetail(nullptr);
        return;
    }
    // The detail at hand serves as long as it covers the whole view and is fine enough for the
    // current zoom.
    if (m_pDetail != nullptr && m_pDetail->Origin() <= begin && m_pDetail->RangeEnd() >= end &&
        fineEnough(m_pDetail->BucketWidth())) {
        return;
    }
    StopDetailRead();
    const auto margin = static_cast<std::int64_t>(static_cast<double>(span) * DetailMargin);
    // A view from 1000 to 3000 reads 0 to 4000, cut to the log's own times; the end is exclusive,
    // hence LastTime() + 1.
    const std::int64_t readBegin = std::max(begin - margin, overview.FirstTime());
    const std::int64_t readEnd = std::min(end + margin, overview.LastTime() + 1);
    m_detail = std::make_shared<ReaderState>();
    m_pStatus->setText(UiText(PlotDetailText));
    // Capturing m_pPlot keeps the overview alive for the reader even if the window closes first.
    m_detailThread = std::thread(
        [state = m_detail, overview = m_pPlot, path = m_sourcePath, readBegin, readEnd] {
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
    if (m_detail->detail) {
        // This assignment destroys the envelope the canvas may still point to, so SetDetail must
        // follow before anything is painted.
        m_pDetail = std::make_unique<Envelope>(std::move(*m_detail->detail));
        m_pCanvas->SetDetail(m_pDetail.get());
    }
    m_detail.reset();
}

// Dropping m_detail releases only the window's share; a detached reader keeps its state until it
// returns.
void CPlotWindow::StopDetailRead() {
    LetGo(m_detailThread, m_detail);
    m_detail.reset();
}
