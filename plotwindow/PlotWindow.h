#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "plot/LogScan.h"
#include "plot/RangeExport.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class PlotCanvas;

// Opens a window with the plot of the device log at sourcePath, read through the decoder on a
// worker thread (so it works before converting, for either format, and for cancelled files).
// The window deletes itself when closed; closing cancels the reading.
void ShowPlotWindow(QWidget* parent, const std::string& sourcePath);

// The plot window: a summary, a progress bar with a cancel button while the log is read, then
// the charts, with the time range in view above them, a readout of the values under the mouse,
// a list that chooses the charts and values shown, and the export of the view (PNG file or
// clipboard, the records of the time range as CSV). Keys: arrows pan, + and - zoom, Home resets, F
// fits the values, Esc closes. Zooming in past the overview's detail re-reads only the time range
// in view, on a thread of its own, and an export reads on one too. The window thread never waits
// for a reader: one that has not finished when it is let go is told to stop and left to end on
// its own, holding what it shares.
class CPlotWindow : public QWidget {
    Q_OBJECT

  public:
    CPlotWindow(QWidget* parent, std::string sourcePath);
    ~CPlotWindow() override;

    PlotCanvas* Canvas() const { return m_pCanvas; }
    // The overview has been read (completely, cut short by a cancel, or failed).
    bool IsScanFinished() const { return m_pPlot != nullptr; }
    // A detail read of the view is under way.
    bool IsReadingDetail() const { return m_detailThread.joinable(); }
    // A detail read has been drawn, and none is under way.
    bool HasDetail() const { return m_pDetail != nullptr && !IsReadingDetail(); }
    const LogPlot* Plot() const { return m_pPlot.get(); }

  public slots:
    void OnCancel();
    void OnReset();
    void OnFitValues();
    // Asks where to save the picture of the view (the dialog asks before replacing a file).
    void OnSavePng();
    void OnCopyImage();
    // Asks for a folder and writes the records of the time range in view there as CSV, one file
    // per kind, on a thread of its own.
    void OnSaveCsv();

  private slots:
    void OnPoll();
    void OnViewChanged();
    void StartDetailRead();
    void OnCursorMoved();
    void OnChartItemChanged(QTreeWidgetItem* item, int column);
    void OnSeriesToggled(int chart, int series, bool hidden);

  private:
    void FinishScan();
    void FinishDetailRead();
    void StopDetailRead();
    void FillChartList();
    void ShowRange();
    // The charts in sight as a picture, as the scroll area shows them.
    QImage ViewImage() const;
    void SavePngTo(const QString& path);
    void StartCsvExport(const QString& folder);
    void FinishCsvExport();

    std::string m_sourcePath;
    std::uint64_t m_nFileBytes = 0;

    // What a reader thread shares with the window. The thread holds it too, so that a reader
    // blocked in a read can be let go without the window waiting for it.
    struct ReaderState {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};  // set last, once the result is in
        std::atomic<std::uint64_t> bytesDone{0};
        std::shared_ptr<LogPlot> plot;  // the overview pass's result
        std::optional<Envelope> detail;
        RangeExport exported;  // a CSV export's result
    };
    // Joins a finished reader; tells an unfinished one to stop and lets it go.
    static void LetGo(std::thread& thread, const std::shared_ptr<ReaderState>& state);

    // The overview pass.
    std::thread m_scanThread;
    std::shared_ptr<ReaderState> m_scan = std::make_shared<ReaderState>();
    std::shared_ptr<const LogPlot> m_pPlot;  // the window thread's once the pass is done

    // A detail read; it reads the overview's resume points, so it holds the overview too.
    std::thread m_detailThread;
    std::shared_ptr<ReaderState> m_detail;
    std::unique_ptr<Envelope> m_pDetail;

    // A CSV export; it too reads the overview's resume points.
    std::thread m_exportThread;
    std::shared_ptr<ReaderState> m_export;

    QLabel* m_pSummary = nullptr;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pFit = nullptr;
    QToolButton* m_pChoose = nullptr;
    QToolButton* m_pExport = nullptr;
    QLabel* m_pRange = nullptr;
    QLabel* m_pCursor = nullptr;
    QLabel* m_pNotice = nullptr;
    QTreeWidget* m_pChartList = nullptr;
    bool m_bFillingList = false;
    QScrollArea* m_pScroll = nullptr;
    PlotCanvas* m_pCanvas = nullptr;
    QTimer* m_pPollTimer = nullptr;
    QTimer* m_pDetailTimer = nullptr;
};
