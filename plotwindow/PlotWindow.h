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
// in view, on a thread of its own. The window thread never waits for a reader except to join one
// that has been told to stop, which ends within one read block.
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

    // The overview pass: the worker fills m_scanResult, then sets m_bScanDone.
    std::thread m_scanThread;
    std::atomic<bool> m_bCancelScan{false};
    std::atomic<bool> m_bScanDone{false};
    std::atomic<std::uint64_t> m_nBytesDone{0};
    std::unique_ptr<LogPlot> m_scanResult;
    std::unique_ptr<LogPlot> m_pPlot;  // the window thread's own once the pass is done

    // A detail read: the worker fills m_detailResult, then sets m_bDetailDone.
    std::thread m_detailThread;
    std::atomic<bool> m_bCancelDetail{false};
    std::atomic<bool> m_bDetailDone{false};
    std::optional<Envelope> m_detailResult;
    std::unique_ptr<Envelope> m_pDetail;

    // A CSV export: the worker fills m_exportResult, then sets m_bExportDone.
    std::thread m_exportThread;
    std::atomic<bool> m_bCancelExport{false};
    std::atomic<bool> m_bExportDone{false};
    RangeExport m_exportResult;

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
