/*
 * Runs CPlotWindow on generated logs and checks what the user sees: charts, summary, messages,
 * zoom and legend. Reading goes on in the background, so the tests show the window, let the event
 * loop run until IsScanFinished, and only then look at Plot and the child widgets, which they find
 * by object name. Other tests interrupt the reading by cancelling, by closing the window or with a
 * FIFO whose reader is blocked. The last ones open the plot through the menus of the main dialog.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "GuiTestSupport.h"

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "app/PlotCanvas.h"
#include "app/PlotWindow.h"
#include "testkit/LogGenerator.h"
#include "texts/PlotTexts.h"

namespace {

// An upper limit only: the waiting macros go on as soon as their condition holds.
constexpr int ScanTimeoutMs = 60'000;

// A string_view need not end in a null character, so the length is passed along.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string WriteLog(const QTemporaryDir& dir, const char* name, LogProfile profile,
                     std::uint64_t size) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    // Binary mode keeps the generated bytes as they are. The stream is closed when the function
    // returns, so the log is complete on disk before a window opens it.
    std::ofstream out(path, std::ios::binary);
    GenerateDeviceLog(profile, 11, size, out);
    return path;
}

// An empty result means that no message is shown. isVisibleTo asks whether the label itself is
// hidden, so the answer does not depend on the window being on screen.
QString MessageOf(const CPlotWindow& window) {
    const auto* message = window.findChild<QLabel*>(QStringLiteral("plotMessage"));
    return message->isVisibleTo(&window) ? message->text() : QString();
}

// Lets a reader that waits in opening the FIFO at path go on (to its end), if one comes within
// waitMs.
bool ReleaseFifoReader(const QString& path, int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // The loop tries at least once, even with a waitMs of 0. Each try fails at once while nobody
    // reads the FIFO.
    do {
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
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
        // The full range is kept as the measure for the zoom and for both resets further down.
        const std::int64_t begin = canvas->ViewBegin();
        const std::int64_t end = canvas->ViewEnd();
        QCOMPARE(begin, window.Plot()->envelope.FirstTime());
        // Ten notches of the wheel in the middle zoom to about a tenth of the span.
        const QPointF middle(canvas->width() / 2.0, PlotPainter::ChartHeight / 2.0);
        // An angle delta of 120 is one notch, so 1200 makes ten. For a span of 8000 the view
        // should shrink to about 800, and the check below allows anything under 1000.
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 1200),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the new view can be read on the next
        // line.
        QApplication::sendEvent(canvas, &wheel);
        const std::int64_t span = canvas->ViewEnd() - canvas->ViewBegin();
        QVERIFY(span < (end - begin) / 8);
        // Both ends must have moved inwards, because the pointer was in the middle of the canvas.
        QVERIFY(canvas->ViewBegin() > begin && canvas->ViewEnd() < end);
        // The zoomed view is re-read at full detail once it stays put.
        QTRY_VERIFY_WITH_TIMEOUT(window.HasDetail(), ScanTimeoutMs);
        QVERIFY(!canvas->grab().isNull());

        // The legend turns a value off and on; a double click resets the view.
        const QRect legend = PlotPainter::LegendRect(
            canvas->fontMetrics(), window.Plot()->envelope.Charts()[0], 0, 1, canvas->width());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QVERIFY(canvas->IsSeriesHidden(0, 1));
        QVERIFY(!canvas->IsSeriesHidden(0, 0));
        // A double click on the legend does not reset the view.
        canvas->SetView(begin + (end - begin) / 4, end - (end - begin) / 4);
        // The view was just set to the middle half, for example 100 to 300 out of 0 to 400, so
        // that an unwanted reset would change ViewBegin.
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QCOMPARE(canvas->ViewBegin(), begin + (end - begin) / 4);
        // The same gesture away from the legend must restore the full range.
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 80));
        QCOMPARE(canvas->ViewBegin(), begin);
        QCOMPARE(canvas->ViewEnd(), end);
    }

    // A damaged stamp is placed between its neighbours, and the summary says so.
    void TheSummaryTellsOfDamagedStamps() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("glitch.log").toStdString();
        {
            // The inner block closes the file, and so writes it out in full, before the window
            // opens it.
            std::ofstream out(path, std::ios::binary);
            for (int tick = 0; tick < 100; ++tick) {
                // Stamps rise by 100, except that tick 50 gives 43,505,000 between neighbours
                // 43,204,900 and 43,205,100. Tick 51 is back on the regular line.
                const int time = 43'200'000 + tick * 100 + (tick == 50 ? 300'000 : 0);
                out << "temp,," << time << "," << tick << "\r\n";
            }
        }
        CPlotWindow window(nullptr, path);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        const QString summary = window.findChild<QLabel*>(QStringLiteral("plotSummary"))->text();
        // The bad stamp counts as one that is out of place. The drop from tick 50 to tick 51 must
        // not be counted as time running backwards as well.
        QVERIFY2(summary.contains("外れた時刻 1 件") && summary.contains("時刻の戻り 0 箇所"),
                 qPrintable(summary));
        // Tick 99 is the last one, at 99 * 100 = 9,900 after the start. The stamp of tick 50 lies
        // far beyond that and must not stretch the range.
        QCOMPARE(window.Plot()->envelope.LastTime(), 43'200'000 + 9'900);
    }

    void DamagedLogsShowAMessage() {
        QTemporaryDir dir;
        // Each message is text that the shown message must contain, not necessarily the whole of
        // it.
        const struct {
            std::string path;
            QString message;
        } cases[] = {
            {WriteLog(dir, "noise.log", LogProfile::Noise, 300'000), Utf8(NoPlotDataMessage)},
            {WriteLog(dir, "empty.log", LogProfile::Noise, 0), Utf8(NoPlotDataMessage)},
            {dir.filePath("missing.log").toStdString(), QStringLiteral("を開けませんでした")},
        };
        for (const auto& test : cases) {
            CPlotWindow window(nullptr, test.path);
            window.show();
            QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
            QVERIFY2(MessageOf(window).contains(test.message), qPrintable(MessageOf(window)));
            // The window is on screen here, so a scroll area that is not visible has been hidden
            // on purpose, in favour of the message.
            QVERIFY(!window.findChild<QScrollArea*>()->isVisible());
        }
    }

    void CancelStopsTheReadingAndShowsWhatWasRead() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        CPlotWindow window(nullptr, path);
        window.show();
        // The click comes straight after show, and the log is large, so that the reading is still
        // under way when the cancel arrives.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("plotCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        QVERIFY(window.Plot()->summary.cancelled);
        // A count below the requested size proves that the reading stopped early and did not just
        // get marked as cancelled at its end.
        QVERIFY(window.Plot()->summary.bytesRead < 60'000'000u);
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("plotSummary"))
                    ->text()
                    .contains(QStringLiteral("キャンセル")));
    }

    void ClosingWhileReadingEndsTheWindow() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        // The window is made with new because it has to delete itself after the close. QPointer
        // turns null when that happens, without keeping the object alive.
        QPointer<CPlotWindow> window = new CPlotWindow(nullptr, path);
        window->show();
        window->close();
        // The limit is far below ScanTimeoutMs, since closing must not wait until the whole log is
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    }

    // A stream can be read only once, by the conversion: グラフ表示 refuses it with a message
    // and opens no window. A window given one anyway closes at once, though its reader is
    // blocked.
    void AStreamIsRefusedAndNeverHoldsTheWindow() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("stream");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        // Runs before the dialog's destructor, and frees a reader in case the refused entry
        // started one.
        const auto releaseReaders = qScopeGuard([&] { ReleaseFifoReader(fifo, 500); });
        dialog.ConvertList()->addItem(fifo);
        dialog.ConvertListMenu(dialog.ConvertList()->item(0))->actions().value(1)->trigger();
        QCOMPARE(boxes.shown.size(), 1u);
        QVERIFY2(boxes.shown[0].text.contains(fifo), qPrintable(boxes.shown[0].text));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
        QVERIFY(dialog.findChild<CPlotWindow*>() == nullptr);

        std::atomic<bool> stop{false};
        std::atomic<bool> released{false};
        std::thread releaser([&] {
            for (int i = 0; i < 500 && !stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // released becomes true only if the window was still not gone after about 5 s and a
            // reader was then found waiting on the FIFO.
            released = !stop && ReleaseFifoReader(fifo, 1000);
        });
        {
            CPlotWindow window(nullptr, fifo.toStdString());
            window.show();
            // Lets the reader reach the blocking open, which is the state the window has to be
            // closed in.
            QTest::qWait(100);
        }
        // Reached only once the window's destructor has returned. The releaser then leaves its
        // loop without touching the FIFO.
        stop = true;
        releaser.join();
        QVERIFY2(!released, "closing the window waited for the blocked reader");
    }

    void TheListsMenusOpenThePlotOfTheSource() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "menu.log", LogProfile::Text, 100'000);
        const QString source = QString::fromStdString(path);
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItem(source);
        // The cells carry just the file name and an empty destination. The full path goes in
        // separately as the source, and the plot entry needs it.
        dialog.AppendResultRow({QStringLiteral("○"), QStringLiteral("menu.log"), QString()},
                               source);
        const std::unique_ptr<QMenu> menus[] = {
            dialog.ConvertListMenu(dialog.ConvertList()->item(0)),
            dialog.ResultRowMenu(dialog.ResultList()->topLevelItem(0))};
        for (const auto& menu : menus) {
            QAction* plot = menu->actions().value(1);
            QVERIFY(plot != nullptr);
            QCOMPARE(plot->text(), Utf8(PlotMenuText));
            QVERIFY(plot->isEnabled());
            plot->trigger();
            QTRY_VERIFY(dialog.findChild<CPlotWindow*>() != nullptr);
            CPlotWindow* window = dialog.findChild<CPlotWindow*>();
            QTRY_VERIFY_WITH_TIMEOUT(window->IsScanFinished(), ScanTimeoutMs);
            QVERIFY(!window->Plot()->envelope.Empty());
            // Removes the dialog's child, so that the second menu has to open a window of its own
            // to be found.
            delete window;
        }
        // Without an entry there is nothing to plot.
        QVERIFY(!dialog.ConvertListMenu()->actions().value(1)->isEnabled());
    }
};

QTEST_MAIN(PlotWindowTest)
#include "PlotWindowTest.moc"
