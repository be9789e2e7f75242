#include "cli/PlotCommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "plotview/PlotPainter.h"
#include "texts/FileErrorText.h"
#include "texts/PlotTexts.h"

namespace {

constexpr int ImageWidth = 1200;
constexpr int HeaderHeight = 64;
constexpr int FooterHeight = 28;
constexpr int Margin = 8;
// A log may hold hundreds of input channels; the picture keeps to the first charts so that its
// size and memory stay bounded.
constexpr int MaxChartsInImage = 24;

// The offscreen platform asks for a runtime folder it never uses; without a desktop session
// Qt warns of its absence on every run, which a script reading stderr would take for trouble.
void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int RunPlotCommand(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "tavik-convert: --plot takes a picture and a log\n%s",
                     HelpText().c_str());
        return ExitUsage;
    }
    const std::string imagePath = argv[2];
    const std::string logPath = argv[3];
    // No display is needed: the picture is drawn in memory.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(DropRuntimeFolderWarning);
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    const LogPlot plot = ScanLog(logPath);
    if (plot.summary.error) {
        std::fprintf(stderr, "tavik-convert: %s\n", FileErrorText(*plot.summary.error).c_str());
        return ExitFailure;
    }
    const int chartCount = static_cast<int>(plot.envelope.Charts().size());
    const int shown = std::min(chartCount, MaxChartsInImage);
    const bool empty = chartCount == 0;
    const int chartsHeight = empty ? PlotPainter::ChartHeight : PlotPainter::HeightFor(shown);
    const int height = HeaderHeight + chartsHeight + (chartCount > shown ? FooterHeight : 0);

    QImage image(ImageWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const QString title = QString::fromStdString(logPath);
    painter.drawText(
        QRect(Margin, Margin, ImageWidth - 2 * Margin, HeaderHeight - Margin),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        title + QLatin1Char('\n') + PlotPainter::SummaryText(plot.summary, plot.envelope));
    painter.translate(0, HeaderHeight);
    if (empty) {
        painter.drawText(QRect(0, 0, ImageWidth, chartsHeight), Qt::AlignCenter,
                         Utf8(NoPlotDataMessage));
        std::fprintf(stderr, "tavik-convert: %s: %s\n", logPath.c_str(),
                     std::string(NoPlotDataMessage).c_str());
    } else {
        const PlotScene scene{&plot.envelope, nullptr, plot.envelope.FirstTime(),
                              plot.envelope.LastTime() + 1, nullptr};
        PlotPainter::Paint(painter, ImageWidth, QRect(0, 0, ImageWidth, chartsHeight - 1), scene);
        if (chartCount > shown) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(Margin, chartsHeight, ImageWidth, FooterHeight),
                             Qt::AlignVCenter, Utf8(PlotOmittedChartsText).arg(chartCount - shown));
        }
    }
    painter.end();
    if (!image.save(QString::fromStdString(imagePath), "PNG")) {
        std::fprintf(stderr, "tavik-convert: cannot write the picture %s\n", imagePath.c_str());
        return ExitFailure;
    }
    return ExitSuccess;
}
