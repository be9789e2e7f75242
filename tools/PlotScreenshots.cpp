// Saves pictures of the plot window for docs/screenshots/: a generated mixed log, a recording
// with a pause, a log of pure noise, half an hour with one damaged time stamp, the cursor's
// readout on a zoomed view, and the export menu with the chart list open.
// scripts/plot-screenshots.sh runs it under a virtual X server with a Japanese font.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "plotwindow/PlotCanvas.h"
#include "plotwindow/PlotWindow.h"
#include "testkit/LogBytes.h"
#include "testkit/LogGenerator.h"

namespace {

constexpr double Pi = 3.14159265358979;

// A calm recording: agb records every 10 ms (slow swings, a little jitter), a temperature line
// every second, and a pause of 20 s a third of the way in.
void WriteRecordingWithPause(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t start = 10 * 3'600'000 + 15 * 60'000;  // 10:15:00
    std::uint32_t time = start;
    for (int tick = 0; tick < 9000; ++tick) {
        time += 10;
        if (tick == 3000) {
            time += 20'000;
        }
        const double t = (time - start) / 1000.0;
        std::string record = bytes("agb") + be32(time);
        const double values[6] = {800 * std::sin(2 * Pi * t / 7),   300 * std::cos(2 * Pi * t / 3),
                                  1000 + 50 * std::sin(2 * Pi * t), 120 * std::sin(2 * Pi * t / 11),
                                  -80 * std::cos(2 * Pi * t / 5),   40 * std::sin(2 * Pi * t / 2)};
        for (double value : values) {
            record += be16(static_cast<int>(value + (tick * 7919 % 31) - 15));
        }
        out << record << terminator;
        if (tick % 100 == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "temp,,%08u,%d\r\n", time,
                          250 + static_cast<int>(10 * std::sin(t / 20)));
            out << line;
        }
    }
}

// Half an hour of agb records every 100 ms, 11:50 to 12:20, of which the one at 12:00 carries
// the stamp 12:05: one damaged stamp, which the plot shows in its place.
void WriteGlitch(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t start = 11 * 3'600'000 + 50 * 60'000;
    for (std::uint32_t tick = 0; tick <= 18'000; ++tick) {
        const std::uint32_t time = start + tick * 100;
        const std::uint32_t stamp = tick == 6'000 ? time + 5 * 60'000 : time;
        const double t = tick / 10.0;
        std::string record = bytes("agb") + be32(stamp);
        const double values[6] = {
            600 * std::sin(2 * Pi * t / 90),       250 * std::cos(2 * Pi * t / 40),
            1000 + 60 * std::sin(2 * Pi * t / 15), 90 * std::sin(t / 30),
            -70 * std::cos(2 * Pi * t / 120),      30 * std::sin(t)};
        for (double value : values) {
            record += be16(static_cast<int>(value));
        }
        out << record << terminator;
    }
}

void WriteGenerated(const std::string& path, LogProfile profile, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    GenerateDeviceLog(profile, 3, size, out);
}

void Settle(const CPlotWindow& window) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    } while ((timer.elapsed() < 200 || window.IsReadingDetail()) && timer.elapsed() < 60'000);
}

// Shows the plot of log, lets pose arrange the window, and saves it: the window alone, or with
// screen the part of the screen it covers (for menus and other windows over it).
void Save(const std::string& log, const QString& picture,
          const std::function<void(CPlotWindow&)>& pose = {}, bool screen = false) {
    auto* window = new CPlotWindow(nullptr, log);
    window->resize(1100, 800);
    window->show();
    QElapsedTimer timer;
    timer.start();
    while (!window->IsScanFinished() && timer.elapsed() < 60'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // Let the window settle (layout, first paint) before taking the picture.
    Settle(*window);
    if (pose) {
        pose(*window);
        Settle(*window);
    }
    const QRect frame = window->frameGeometry();
    const QPixmap pixmap =
        screen ? window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                              window->geometry().bottom() - frame.y() + 1)
               : window->grab();
    if (!pixmap.save(picture)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(picture));
    }
    delete window;
}

// A zoomed view of a few seconds with the mouse over the first chart.
void PoseCursor(CPlotWindow& window) {
    PlotCanvas* canvas = window.Canvas();
    const std::int64_t begin = canvas->ViewBegin() + 10'000;
    canvas->SetView(begin, begin + 2000);
    Settle(window);
    const QRect plot = PlotPainter::PlotRect(0, canvas->width(), canvas->ChartHeight());
    const QPoint at(plot.left() + plot.width() * 3 / 5, plot.center().y());
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
}

// The chart list open with one value off, and the export menu dropped down.
void PoseExport(CPlotWindow& window) {
    window.findChild<QToolButton*>(QStringLiteral("plotChoose"))->click();
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("plotChartList"));
    list->expandAll();
    if (QTreeWidgetItem* chart = list->topLevelItem(0); chart && chart->childCount() > 2) {
        chart->child(2)->setCheckState(0, Qt::Unchecked);
    }
    Settle(window);
    auto* button = window.findChild<QToolButton*>(QStringLiteral("plotExport"));
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    const std::string mixed = dir.filePath(QStringLiteral("mixed.log")).toStdString();
    const std::string pause = dir.filePath(QStringLiteral("pause.log")).toStdString();
    const std::string noise = dir.filePath(QStringLiteral("noise.log")).toStdString();
    WriteGenerated(mixed, LogProfile::Mixed, 4'000'000);
    WriteRecordingWithPause(pause);
    WriteGenerated(noise, LogProfile::Noise, 1'000'000);
    const std::string glitch = dir.filePath(QStringLiteral("glitch.log")).toStdString();
    WriteGlitch(glitch);
    Save(glitch, out + QStringLiteral("/plot-glitch.png"));
    Save(mixed, out + QStringLiteral("/plot-mixed.png"));
    Save(pause, out + QStringLiteral("/plot-gap.png"));
    Save(noise, out + QStringLiteral("/plot-noise.png"));
    Save(pause, out + QStringLiteral("/plot-cursor.png"), PoseCursor);
    Save(mixed, out + QStringLiteral("/plot-export.png"), PoseExport, true);
    return 0;
}
