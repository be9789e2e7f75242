#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>

#include "plotview/UiText.h"
#include "plotwindow/PlotCanvas.h"
#include "plotwindow/PlotWindow.h"
#include "testkit/LogGenerator.h"
#include "texts/PlotTexts.h"

namespace {

constexpr int ScanTimeoutMs = 60'000;

std::string WriteLog(const QTemporaryDir& dir, const char* name, LogProfile profile,
                     std::uint64_t size) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    GenerateDeviceLog(profile, 11, size, out);
    return path;
}

QString MessageOf(const CPlotWindow& window) {
    const auto* message = window.findChild<QLabel*>(QStringLiteral("plotMessage"));
    return message->isVisibleTo(&window) ? message->text() : QString();
}

}  // namespace

class PlotWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void ShowsTheChartsAndRereadsAZoomedRange() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "mixed.log", LogProfile::Mixed, 4'000'000);
        CPlotWindow window(nullptr, path);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        QVERIFY(MessageOf(window).isEmpty());
        QVERIFY(!window.findChild<QProgressBar*>(QStringLiteral("plotProgress"))->isVisible());
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("plotSummary"))->text().contains("senb"));

        PlotCanvas* canvas = window.Canvas();
        const std::int64_t begin = canvas->ViewBegin();
        const std::int64_t end = canvas->ViewEnd();
        QCOMPARE(begin, window.Plot()->envelope.FirstTime());
        // Ten notches of the wheel in the middle zoom to about a tenth of the span.
        const QPointF middle(canvas->width() / 2.0, PlotPainter::ChartHeight / 2.0);
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 1200),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        const std::int64_t span = canvas->ViewEnd() - canvas->ViewBegin();
        QVERIFY(span < (end - begin) / 8);
        QVERIFY(canvas->ViewBegin() > begin && canvas->ViewEnd() < end);
        // The zoomed view is re-read at full detail once it stays put.
        QTRY_VERIFY_WITH_TIMEOUT(window.IsReadingDetail(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsReadingDetail(), ScanTimeoutMs);
        QVERIFY(!canvas->grab().isNull());

        // The legend turns a value off and on; a double click resets the view.
        const QRect legend = PlotPainter::LegendRect(
            canvas->fontMetrics(), window.Plot()->envelope.Charts()[0], 0, 1, canvas->width());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QVERIFY(canvas->IsSeriesHidden(0, 1));
        QVERIFY(!canvas->IsSeriesHidden(0, 0));
        // A double click on the legend does not reset the view.
        canvas->SetView(begin + (end - begin) / 4, end - (end - begin) / 4);
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QCOMPARE(canvas->ViewBegin(), begin + (end - begin) / 4);
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 80));
        QCOMPARE(canvas->ViewBegin(), begin);
        QCOMPARE(canvas->ViewEnd(), end);
    }

    void DamagedLogsShowAMessage() {
        QTemporaryDir dir;
        const struct {
            std::string path;
            QString message;
        } cases[] = {
            {WriteLog(dir, "noise.log", LogProfile::Noise, 300'000), UiText(NoPlotDataMessage)},
            {WriteLog(dir, "empty.log", LogProfile::Noise, 0), UiText(NoPlotDataMessage)},
            {dir.filePath("missing.log").toStdString(), QStringLiteral("を開けませんでした")},
        };
        for (const auto& test : cases) {
            CPlotWindow window(nullptr, test.path);
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
            QVERIFY2(MessageOf(window).contains(test.message), qPrintable(MessageOf(window)));
            QVERIFY(!window.findChild<QScrollArea*>()->isVisible());
        }
    }

    void CancelStopsTheReadingAndShowsWhatWasRead() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        CPlotWindow window(nullptr, path);
        window.show();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("plotCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        QVERIFY(window.Plot()->summary.cancelled);
        QVERIFY(window.Plot()->summary.bytesRead < 60'000'000u);
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("plotSummary"))
                    ->text()
                    .contains(QStringLiteral("キャンセル")));
    }

    void ClosingWhileReadingEndsTheWindow() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        QPointer<CPlotWindow> window = new CPlotWindow(nullptr, path);
        window->show();
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    }
};

QTEST_MAIN(PlotWindowTest)
#include "PlotWindowTest.moc"
