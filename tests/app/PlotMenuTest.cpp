/*
 * Checks the plot entry in the context menus of the conversion list and the results list. For a
 * log file the entry must open a CPlotWindow as a child of the dialog, and its scan must end with
 * data to show. For a FIFO it must show an error instead, and a window built on one directly must
 * still close without waiting for its reader. As such a reader blocks until a writer comes, the
 * tests keep ReleaseFifoReader ready as a way out of a hang.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "GuiTestSupport.h"

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "plotview/UiText.h"
#include "plotwindow/PlotWindow.h"
#include "testkit/LogGenerator.h"
#include "texts/PlotTexts.h"

namespace {

constexpr int ScanTimeoutMs = 60'000;

std::string WriteLog(const QTemporaryDir& dir, const char* name, LogProfile profile,
                     std::uint64_t size) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    WriteDeviceLogFile(path, profile, 11, size);
    return path;
}

// Lets a reader that waits in opening the FIFO at path go on (to its end), if one comes within
// waitMs.
bool ReleaseFifoReader(const QString& path, int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    do {
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the open fails
        // until a reader is there, and the close that follows gives that reader its end of file.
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

class PlotMenuTest : public QObject {
    Q_OBJECT

  private slots:
    // A stream can be read only once, by the conversion: グラフ表示 refuses it with a message
    // and opens no window. A window given one anyway closes at once, though its reader is
    // blocked.
    void AStreamIsRefusedAndNeverHoldsTheWindow() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("stream");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        // Declared after the dialog, so it runs before the dialog is destroyed and frees a reader
        // that the menu may have started after all.
        const auto releaseReaders = qScopeGuard([&] { ReleaseFifoReader(fifo, 500); });
        dialog.ConvertList()->addItem(fifo);
        dialog.ListPanel().Menu(dialog.ConvertList()->item(0))->actions().value(1)->trigger();
        QCOMPARE(boxes.shown.size(), 1u);
        QVERIFY2(boxes.shown[0].text.contains(fifo), qPrintable(boxes.shown[0].text));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
        QVERIFY(dialog.findChild<CPlotWindow*>() == nullptr);

        std::atomic<bool> stop{false};
        std::atomic<bool> released{false};
        // A way out if closing hangs: after about 5 s (500 waits of 10 ms) it frees the reader, so
        // the test fails with a message and does not block forever.
        std::thread releaser([&] {
            for (int i = 0; i < 500 && !stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            released = !stop && ReleaseFifoReader(fifo, 1000);
        });
        {
            CPlotWindow window(nullptr, fifo.toStdString());
            window.show();
            // Gives the window's reader time to get stuck in opening the FIFO before the window is
            // destroyed.
            QTest::qWait(100);
        }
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
        dialog.Results().AppendRow({QStringLiteral("○"), QStringLiteral("menu.log"), QString()},
                                   source);
        const std::unique_ptr<QMenu> menus[] = {
            dialog.ListPanel().Menu(dialog.ConvertList()->item(0)),
            dialog.Results().RowMenu(dialog.ResultList()->topLevelItem(0))};
        for (const auto& menu : menus) {
            // value(1) gives a null pointer when the menu has no second entry, which the next
            // check reports.
            QAction* plot = menu->actions().value(1);
            QVERIFY(plot != nullptr);
            QCOMPARE(plot->text(), UiText(PlotMenuText));
            QVERIFY(plot->isEnabled());
            plot->trigger();
            QTRY_VERIFY(dialog.findChild<CPlotWindow*>() != nullptr);
            CPlotWindow* window = dialog.findChild<CPlotWindow*>();
            QTRY_VERIFY_WITH_TIMEOUT(window->IsScanFinished(), ScanTimeoutMs);
            QVERIFY(!window->Plot()->envelope.Empty());
            // Without this, findChild in the second round would find the window of the first menu
            // and pass at once.
            delete window;
        }
        // Without an entry there is nothing to plot.
        QVERIFY(!dialog.ListPanel().Menu()->actions().value(1)->isEnabled());
    }
};

QTEST_MAIN(PlotMenuTest)
#include "PlotMenuTest.moc"
