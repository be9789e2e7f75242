// Saves pictures of the plot window for docs/screenshots/: a generated mixed log, a recording
// with a pause, a log of pure noise, and half an hour with one damaged time stamp.
// scripts/plot-screenshots.sh runs it under a virtual X server with a Japanese font.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/PlotCanvas.h"
#include "app/PlotWindow.h"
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

void Save(const std::string& log, const QString& picture) {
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
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    if (!window->grab().save(picture)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(picture));
    }
    delete window;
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
    return 0;
}
