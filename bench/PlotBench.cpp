// Measures the plot of a log: how soon the window shows a whole log and how much memory the
// program needs for it, and how long one paint of the charts takes at every zoom level.
//
//   plot_bench window LOG   seconds until the plot is on screen, and peak resident memory
//   plot_bench paint LOG    paint times (median and worst, ms) by zoom level, with panning
//   plot_bench span LOG     the time span the plot covers, and what the clock made of the stamps

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "plotview/PlotPainter.h"
#include "plotwindow/PlotCanvas.h"
#include "plotwindow/PlotWindow.h"

namespace {

// The part of the window that one paint covers: about four charts of a wide window.
constexpr int PaintWidth = 1100;
constexpr int PaintHeight = 4 * PlotPainter::ChartHeight;
constexpr int PansPerLevel = 8;

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int MeasureWindow(const char* log) {
    QElapsedTimer timer;
    timer.start();
    auto* window = new CPlotWindow(nullptr, log);
    window->resize(1100, 800);
    window->show();
    while (!window->IsScanFinished()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    window->grab();  // the first paint of the charts
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("window %s: on screen after %.2f s, peak resident memory %.1f MiB\n", log, seconds,
                PeakMiB());

    // Zoom to a 64th of the log in its middle: the window re-reads that range at full detail.
    PlotCanvas* canvas = window->Canvas();
    const std::int64_t span = canvas->ViewEnd() - canvas->ViewBegin();
    const std::int64_t middle = canvas->ViewBegin() + span / 2;
    canvas->SetView(middle - span / 128, middle + span / 128);
    QElapsedTimer zoom;
    zoom.start();
    bool started = false;
    while (zoom.elapsed() < 60'000 && (window->IsReadingDetail() || !started)) {
        started = started || window->IsReadingDetail() || zoom.elapsed() > 2000;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    window->grab();
    std::printf("  zoomed to 1/64 with a detail read: %.2f s, peak resident memory %.1f MiB\n",
                static_cast<double>(zoom.nsecsElapsed()) / 1e9, PeakMiB());
    delete window;
    return 0;
}

double PaintMs(QImage& image, const PlotScene& scene) {
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    PlotPainter::Paint(painter, PaintWidth, image.rect(), scene);
    painter.end();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int MeasurePaint(const char* log) {
    const LogPlot plot = ScanLog(log);
    if (plot.envelope.Empty()) {
        std::fprintf(stderr, "%s: nothing to plot\n", log);
        return 1;
    }
    const Envelope& overview = plot.envelope;
    QImage image(PaintWidth, PaintHeight, QImage::Format_RGB32);
    const std::int64_t first = overview.FirstTime();
    const std::int64_t full = overview.LastTime() + 1 - first;
    std::printf("%-14s %-10s %10s %10s\n", "span (ms)", "source", "median ms", "worst ms");
    // The first paint of a process also loads the fonts; the window has done that long before
    // anyone zooms.
    PaintMs(image, PlotScene{&overview, nullptr, first, first + full, nullptr});
    double worstOfAll = 0;
    for (std::int64_t span = full; span >= PlotCanvas::MinimumSpanMs; span /= 4) {
        // The window re-reads a view at full detail once the overview is coarser than a pixel.
        const std::int64_t center = first + full / 2;
        std::optional<Envelope> detail;
        if (overview.BucketWidth() * PaintWidth > span) {
            detail = ScanLogRange(log, overview, std::max(first, center - span),
                                  std::min(first + full, center + span));
        }
        std::vector<double> times;
        for (int pan = 0; pan < PansPerLevel; ++pan) {
            const std::int64_t begin =
                std::clamp(center - span / 2 + (pan - PansPerLevel / 2) * span / 16, first,
                           first + full - span);
            const PlotScene scene{&overview, detail ? &*detail : nullptr, begin, begin + span,
                                  nullptr};
            times.push_back(PaintMs(image, scene));
        }
        std::sort(times.begin(), times.end());
        worstOfAll = std::max(worstOfAll, times.back());
        std::printf("%-14lld %-10s %10.2f %10.2f\n", static_cast<long long>(span),
                    detail ? "detail" : "overview", times[times.size() / 2], times.back());
    }
    std::printf("worst paint: %.2f ms (goal: under 50 ms)\n", worstOfAll);
    return 0;
}

int MeasureSpan(const char* log) {
    const LogPlot plot = ScanLog(log);
    const double hours =
        static_cast<double>(plot.envelope.LastTime() - plot.envelope.FirstTime()) / 3'600'000.0;
    std::printf("span %s: %.2f h, %llu records, %llu outlier stamps, %llu new segments\n", log,
                hours, static_cast<unsigned long long>(plot.summary.records),
                static_cast<unsigned long long>(plot.summary.outlierStamps),
                static_cast<unsigned long long>(plot.summary.newSegments));
    return plot.summary.error ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "span") == 0) {
        return MeasureSpan(argv[2]);
    }
    if (argc != 3 || (std::strcmp(argv[1], "window") != 0 && std::strcmp(argv[1], "paint") != 0)) {
        std::fprintf(stderr, "usage: plot_bench window|paint|span LOG\n");
        return 2;
    }
    QApplication application(argc, argv);
    return std::strcmp(argv[1], "window") == 0 ? MeasureWindow(argv[2]) : MeasurePaint(argv[2]);
}
