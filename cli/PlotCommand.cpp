#include "cli/PlotCommand.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/ResultOutput.h"
#include "convert/OutputNaming.h"
#include "fileio/OutputFile.h"
#include "fileio/PathOps.h"
#include "plotview/PlotPainter.h"
#include "plotview/UiText.h"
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

// Only another program racing us for names can make a creation find its name taken; give up
// rather than loop for ever against one that keeps doing it.
constexpr int MaxNameRaces = 1000;

// Creates the picture under the name given or, as every output, its first free _001, _002, ...
// variant: exclusively, so that nothing is ever overwritten. The bytes of the name are kept.
bool CreatePicture(const std::string& requested, OutputFile& file, FileError& error) {
    const std::string folder = WithTrailingSeparator(RemoveFileSpec(requested));
    const std::string_view name = FindFileName(requested);
    const std::size_t dot = name.rfind('.');
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    unsigned long number = 0;
    for (int race = 0;; ++race, ++number) {
        const std::string path = MakeUniqueOutputPathFrom(requested, folder, extension, number);
        if (file.Create(path, error)) {
            return true;
        }
        if (error.code != EEXIST || race == MaxNameRaces) {
            return false;
        }
    }
}

// Writes the encoded picture into a new file; on failure removes what was begun, so that no
// truncated picture is left, and says why.
bool SavePicture(const std::string& requested, const QByteArray& png) {
    OutputFile file;
    FileError error;
    if (CreatePicture(requested, file, error)) {
        file.Write(png.constData(), static_cast<std::size_t>(png.size()));
        if (file.Close()) {
            if (file.Path() != requested) {
                std::fprintf(stderr, "tavik-convert: %s is taken: the picture is %s\n",
                             TableCell(requested).c_str(), TableCell(file.Path()).c_str());
            }
            return true;
        }
        error = *file.Error();
        RemoveFile(file.Path());
    }
    std::fprintf(stderr, "tavik-convert: cannot write the picture %s: %s\n",
                 TableCell(error.path).c_str(), ErrorCauseText(error.code).c_str());
    return false;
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
    if (SameFile(imagePath, logPath)) {
        std::fprintf(stderr, "tavik-convert: --plot: the picture would replace the log %s\n",
                     TableCell(logPath).c_str());
        return ExitUsage;
    }
    // No display is needed: the picture is drawn in memory.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(DropRuntimeFolderWarning);
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    const LogPlot plot = ScanLog(logPath);
    if (plot.summary.error) {
        std::fprintf(stderr, "tavik-convert: %s\n",
                     TableCell(FileErrorText(*plot.summary.error)).c_str());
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
                         UiText(NoPlotDataMessage));
        std::fprintf(stderr, "tavik-convert: %s: %s\n", TableCell(logPath).c_str(),
                     std::string(NoPlotDataMessage).c_str());
    } else {
        const auto [begin, end] = PlotPainter::WholeLogView(plot.envelope);
        const PlotScene scene{&plot.envelope, nullptr, begin, end, nullptr};
        PlotPainter::Paint(painter, ImageWidth, QRect(0, 0, ImageWidth, chartsHeight - 1), scene);
        if (chartCount > shown) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(Margin, chartsHeight, ImageWidth, FooterHeight),
                             Qt::AlignVCenter,
                             UiText(PlotOmittedChartsText).arg(chartCount - shown));
        }
    }
    painter.end();
    // Encoded in memory and written through fileio, which keeps the name's bytes as they are and
    // never replaces a file.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        std::fputs("tavik-convert: cannot draw the picture: not enough memory\n", stderr);
        return ExitFailure;
    }
    return SavePicture(imagePath, png) ? ExitSuccess : ExitFailure;
}
