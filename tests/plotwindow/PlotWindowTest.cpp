/*
 * Drives the plot window as a user would and checks what it then shows. Most tests write a log to
 * a temporary folder, open a CPlotWindow on it, wait for the scan to finish, send wheel, mouse or
 * key events, and read back the canvas's view, the labels or a grabbed image. Child widgets and
 * actions are looked up by object name, so renaming one in the window breaks the tests that use
 * it. Results that may arrive later are polled with the QTRY macros instead of being read once.
 */
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cstdio>
#include <fstream>
#include <functional>

#include "plotview/UiText.h"
#include "plotwindow/PlotCanvas.h"
#include "plotwindow/PlotWindow.h"
#include "testkit/LogBytes.h"
#include "testkit/LogGenerator.h"
#include "texts/PlotTexts.h"

namespace {

// An upper limit, not a delay: the polling macros go on as soon as their condition holds.
constexpr int ScanTimeoutMs = 60'000;

std::string WriteLog(const QTemporaryDir& dir, const char* name, LogProfile profile,
                     std::uint64_t size) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    WriteDeviceLogFile(path, profile, 11, size);
    return path;
}

// A log of text temperature lines, one a second from 10:00:00 (values 250, 251, ...).
std::string WriteTemperatures(const QTemporaryDir& dir, const char* name, int lines) {
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    // Binary mode keeps the line ends as \r\n on every platform; text mode on Windows would write
    // \r\r\n.
    std::ofstream out(path, std::ios::binary);
    for (int line = 0; line < lines; ++line) {
        char text[64];
        std::snprintf(text, sizeof text, "temp,,%08u,%d\r\n", 36'000'000u + 1000u * line,
                      250 + line);
        out << text;
    }
    return path;
}

// On a timeout the macro records the failure and by default returns from this function only, so
// the calling test still runs on.
void WaitForScan(CPlotWindow& window) {
    QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
}

// A turn of the wheel over widget; one that widget leaves goes on to its parents, as the system's
// own wheel events do.
void Wheel(QWidget* widget, QPointF at, int delta, Qt::KeyboardModifiers modifiers) {
    // QWidget's own handler ignores wheel events, so a widget without one of its own passes the
    // turn upwards. The position is mapped through global coordinates for each receiver, which
    // keeps it at the same point on the screen.
    for (QWidget* receiver = widget; receiver != nullptr; receiver = receiver->parentWidget()) {
        const QPointF local = receiver->mapFromGlobal(widget->mapToGlobal(at));
        QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &wheel);
        if (wheel.isAccepted()) {
            return;
        }
    }
}

// Sends a hover, with no button held, straight to the widget, so the system's mouse pointer stays
// where it is.
void MouseMove(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Pixels of a colour other than white and the window's background in a part of an image.
int InkIn(const QImage& image, const QRect& area, QColor background) {
    // The bounds are inclusive because QRect::bottom() and right() name the last row and column
    // inside. The area must lie within the image: outside it pixelColor returns an invalid colour,
    // which would count as ink.
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ink += pixel != Qt::white && pixel != background ? 1 : 0;
        }
    }
    return ink;
}

QString MessageOf(const CPlotWindow& window) {
    // isVisibleTo asks whether the label would show if the window did, so the answer doesn't
    // depend on the window being on screen. A hidden label reads as an empty text, whatever it
    // still holds.
    const auto* message = window.findChild<QLabel*>(QStringLiteral("plotMessage"));
    return message->isVisibleTo(&window) ? message->text() : QString();
}

}  // namespace

// Qt Test runs the private slots one after another as test cases. They share no members: each sets
// up its own log, window or envelope, so one can be changed or run alone.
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
        // One notch is a delta of 120, so 1200 makes ten.
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 1200),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        const std::int64_t span = canvas->ViewEnd() - canvas->ViewBegin();
        // An eighth leaves some room above the tenth expected, so small changes of the zoom step
        // don't fail the test.
        QVERIFY(span < (end - begin) / 8);
        // With the pointer in the middle both ends must move inwards; a zoom anchored at one edge
        // would leave that end in place.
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
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QCOMPARE(canvas->ViewBegin(), begin + (end - begin) / 4);
        // This point has to stay off the legend, where a double click leaves the view as it is.
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 80));
        QCOMPARE(canvas->ViewBegin(), begin);
        QCOMPARE(canvas->ViewEnd(), end);
    }

    void TheLastTimeLabelStaysWithinTheCanvas() {
        // Two hours of the second day: the last label, "+1日 02:00:00", stands at the right edge.
        Envelope envelope;
        ChartSample sample{ChartId{ChartKind::Temperature, 0}, {250, 0, 0}};
        // 121 samples a minute apart. The last is at MsPerDay + 7'200'000, which is also the end
        // of the scene painted below.
        for (std::int64_t minute = 0; minute <= 120; ++minute) {
            envelope.Add(MsPerDay + minute * 60'000, sample, ScanPoint{});
        }
        envelope.Finish();
        const int width = 600;
        // The image is 200 pixels wider than the canvas the painter is told of, so a label running
        // past the edge lands in the spare strip and is counted there.
        QImage image(width + 200, PlotPainter::ChartHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const PlotScene scene{&envelope, nullptr, MsPerDay, MsPerDay + 7'200'000};
        PlotPainter::Paint(painter, width, image.rect(), scene);
        // Painting is ended before the pixels are read.
        painter.end();
        QCOMPARE(InkIn(image, QRect(width, 0, 200, image.height()), Qt::white), 0);
        // Without this the check above would also pass if no label were drawn at all.
        QVERIFY(InkIn(image, QRect(width - 60, 0, 60, image.height()), Qt::white) > 0);
    }

    void AChartOfOneRecordShowsItAndFillsTheWindow() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteTemperatures(dir, "one.log", 1));
        // Tall enough that a single chart has to stretch to fill the viewport.
        window.resize(900, 900);
        window.show();
        WaitForScan(window);
        PlotCanvas* canvas = window.Canvas();
        const auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("plotScroll"));
        // Polled because the layout may settle only after the scan; two pixels of difference are
        // allowed.
        QTRY_VERIFY(canvas->height() >= scroll->viewport()->height() - 2);
        QCOMPARE(canvas->ChartHeight(), canvas->height());
        const QImage image = canvas->grab().toImage();
        // One pixel is taken off each side, so the border of the plot area doesn't count as ink.
        const QRect plot =
            PlotPainter::PlotRect(0, canvas->width(), canvas->ChartHeight()).adjusted(1, 1, -1, -1);
        // More than 8 pixels means that the lone record is drawn as a visible mark, not as a stray
        // dot.
        QVERIFY(InkIn(image, plot, canvas->palette().window().color()) > 8);
        // The readout names the record's own value.
        MouseMove(canvas, plot.center());
        QTRY_VERIFY(window.findChild<QLabel*>(QStringLiteral("plotCursor"))
                        ->text()
                        .contains(QStringLiteral("TEMP 250")));
    }

    void KeysAndTheWheelDoWhatTheWindowSays() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteLog(dir, "mixed.log", LogProfile::Mixed, 2'000'000));
        window.resize(900, 600);
        window.show();
        // Qt triggers shortcuts only in the active window, so the keys below need the window to be
        // active first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WaitForScan(window);
        PlotCanvas* canvas = window.Canvas();
        const std::int64_t begin = canvas->ViewBegin();
        const std::int64_t end = canvas->ViewEnd();
        const auto* help = window.findChild<QLabel*>(QStringLiteral("plotStatus"));
        for (const char* said : {"Ctrl+ホイール", "Shift+ホイール", "Home", "Esc", "← →"}) {
            // On a failure the message is the entry missing from the help text.
            QVERIFY2(help->text().contains(QString::fromUtf8(said)), said);
        }

        // The plain wheel scrolls the charts; Ctrl + wheel zooms.
        auto* scrollBar =
            window.findChild<QScrollArea*>(QStringLiteral("plotScroll"))->verticalScrollBar();
        // The window must be low enough for the charts to overflow it; with nothing to scroll, the
        // next check could not succeed.
        QVERIFY(scrollBar->maximum() > 0);
        const QPointF middle(canvas->width() / 2.0, PlotPainter::ChartHeight / 2.0);
        // A negative delta turns the wheel towards the user, which moves the scroll bar down. The
        // time view must not change with it.
        Wheel(canvas, middle, -240, Qt::NoModifier);
        QVERIFY(scrollBar->value() > 0);
        QCOMPARE(canvas->ViewBegin(), begin);
        QCOMPARE(canvas->ViewEnd(), end);
        scrollBar->setValue(0);
        Wheel(canvas, middle, 240, Qt::ControlModifier);
        QVERIFY(canvas->ViewEnd() - canvas->ViewBegin() < end - begin);

        // Right pans to later times, - and + zoom out and in, Home resets, Esc closes.
        const struct {
            Qt::Key key;
            std::function<bool(std::int64_t, std::int64_t, std::int64_t, std::int64_t)> holds;
        } keys[] = {
            {Qt::Key_Right,
             [](auto b0, auto e0, auto b, auto e) { return b > b0 && e - b == e0 - b0; }},
            {Qt::Key_Left,
             [](auto b0, auto e0, auto b, auto e) { return b < b0 && e - b == e0 - b0; }},
            {Qt::Key_Minus, [](auto b0, auto e0, auto b, auto e) { return e - b > e0 - b0; }},
            {Qt::Key_Plus, [](auto b0, auto e0, auto b, auto e) { return e - b < e0 - b0; }},
        };
        for (const auto& test : keys) {
            const std::int64_t b0 = canvas->ViewBegin();
            const std::int64_t e0 = canvas->ViewEnd();
            QTest::keyClick(&window, test.key);
            QVERIFY2(test.holds(b0, e0, canvas->ViewBegin(), canvas->ViewEnd()),
                     qPrintable(QKeySequence(test.key).toString()));
        }
        QTest::keyClick(&window, Qt::Key_Home);
        QCOMPARE(canvas->ViewBegin(), begin);
        QCOMPARE(canvas->ViewEnd(), end);
        // Comes last because it closes the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void TheCursorReadsOutTheValuesAndTheRangeIsShown() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteTemperatures(dir, "temps.log", 3000));
        window.show();
        WaitForScan(window);
        PlotCanvas* canvas = window.Canvas();
        const auto* range = window.findChild<QLabel*>(QStringLiteral("plotRange"));
        QVERIFY2(range->text().contains(QStringLiteral("10:00:00")), qPrintable(range->text()));
        // The last of the 3000 lines is 2999 seconds after the first, that is 49 minutes and 59
        // seconds.
        QVERIFY(range->text().contains(QStringLiteral("10:49:59")));
        const QRect plot = PlotPainter::PlotRect(0, canvas->width(), canvas->ChartHeight());
        // The first column of the whole log: its first records, several to a pixel.
        MouseMove(canvas, QPoint(plot.left(), plot.center().y()));
        const auto* cursor = window.findChild<QLabel*>(QStringLiteral("plotCursor"));
        QTRY_VERIFY2(cursor->text().contains(QStringLiteral("10:00:0")),
                     qPrintable(cursor->text()));
        QVERIFY2(cursor->text().contains(QStringLiteral("TEMP 250〜")), qPrintable(cursor->text()));
        // Zoomed in to ten seconds the readout gives one record's value and the range follows.
        canvas->SetView(36'300'000, 36'310'000);
        QVERIFY(range->text().contains(QStringLiteral("10:05:00.000")));
        // The middle of the ten seconds is 10:05:05, which is record 305 with the value 250 + 305
        // = 555.
        MouseMove(canvas, QPoint(plot.left() + plot.width() / 2, plot.center().y()));
        QTRY_VERIFY2(cursor->text().contains(QStringLiteral("10:05:05")),
                     qPrintable(cursor->text()));
        QVERIFY2(cursor->text().contains(QStringLiteral("TEMP 555")), qPrintable(cursor->text()));
    }

    void ValuesZoomWithShiftAndFitAgain() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteTemperatures(dir, "temps.log", 600));
        window.show();
        WaitForScan(window);
        PlotCanvas* canvas = window.Canvas();
        const ValueRange fitted = canvas->ValueAxis(0);
        QVERIFY(canvas->IsValueAxisFitted(0));
        const QRect plot = PlotPainter::PlotRect(0, canvas->width(), canvas->ChartHeight());
        // Three notches over the centre of the plot; with Shift they zoom the values, and both
        // ends of the axis must move inwards.
        Wheel(canvas, plot.center(), 360, Qt::ShiftModifier);
        const ValueRange zoomed = canvas->ValueAxis(0);
        QVERIFY(!canvas->IsValueAxisFitted(0));
        QVERIFY(zoomed.high - zoomed.low < (fitted.high - fitted.low) * 0.6);
        QVERIFY(zoomed.low > fitted.low && zoomed.high < fitted.high);
        // The time axis stays; the fit button gives the values in view their room again.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("plotFit")),
                          Qt::LeftButton);
        QVERIFY(canvas->IsValueAxisFitted(0));
        // The time range in view hasn't changed, so the new fit must give exactly the old lower
        // end.
        QCOMPARE(canvas->ValueAxis(0).low, fitted.low);
        // A fit follows the time range in view: the first minute holds 250 .. 309 only.
        canvas->SetView(36'000'000, 36'060'000);
        // The whole log reaches 849, so a high end below 320 shows that the fit took only the
        // values in view, with a little room above 309.
        QVERIFY(canvas->ValueAxis(0).high < 320);
    }

    void TheChartListChoosesChartsAndValues() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteLog(dir, "mixed.log", LogProfile::Mixed, 2'000'000));
        window.show();
        WaitForScan(window);
        PlotCanvas* canvas = window.Canvas();
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("plotChartList"));
        QVERIFY(!list->isVisible());
        window.findChild<QToolButton*>(QStringLiteral("plotChoose"))->click();
        QVERIFY(list->isVisible());
        const auto charts = window.Plot()->envelope.Charts();
        QCOMPARE(list->topLevelItemCount(), static_cast<int>(charts.size()));
        // The steps below need a first chart with three values, since they switch off values 1 and
        // 2, and a second chart to move up into its place.
        QVERIFY(charts.size() >= 2 && SeriesCount(charts[0].id.kind) == 3);
        // Taken while all charts are shown; hiding one must lower it by exactly one
        // PlotPainter::ChartHeight.
        const int height = canvas->minimumHeight();

        // A value off in the list is off in the chart, and the legend's toggle shows in the list.
        list->topLevelItem(0)->child(2)->setCheckState(0, Qt::Unchecked);
        QVERIFY(canvas->IsSeriesHidden(0, 2));
        const QRect legend = PlotPainter::LegendRect(canvas->fontMetrics(), charts[0], 0, 1,
                                                     canvas->width(), canvas->ChartHeight());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, legend.center());
        QCOMPARE(list->topLevelItem(0)->child(1)->checkState(0), Qt::Unchecked);

        // A chart off leaves its place to the next.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!canvas->IsChartShown(0));
        QCOMPARE(canvas->minimumHeight(), height - PlotPainter::ChartHeight);
        // The top of the canvas now belongs to chart 1. Charts keep their index in the envelope
        // while others are hidden; only their place on the canvas moves.
        QCOMPARE(PlotPainter::ChartAt(canvas->Scene(), 0), 1);
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(PlotPainter::ChartAt(canvas->Scene(), 0), 0);
    }

    void TheViewIsExportedAsPngAndToTheClipboard() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteLog(dir, "mixed.log", LogProfile::Mixed, 1'000'000));
        window.show();
        WaitForScan(window);
        const QString picture = dir.filePath(QStringLiteral("view.png"));
        auto* save = window.findChild<QAction*>(QStringLiteral("plotSavePng"));
        const auto* viewport =
            window.findChild<QScrollArea*>(QStringLiteral("plotScroll"))->viewport();

        save->trigger();
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("plotSaveDialog"));
        QVERIFY(dialog != nullptr && dialog->isVisible());
        // The suggested name is that of the log with its ending changed, mixed.log to mixed.png.
        QVERIFY(dialog->selectedFiles().value(0).endsWith(QStringLiteral("mixed.png")));
        dialog->selectFile(picture);
        // QFileDialog::accept is protected, but QDialog::accept is public and virtual, so the call
        // through the base class still runs the file dialog's own checks.
        static_cast<QDialog*>(dialog)->accept();
        QImage saved(picture);
        // The picture covers the part of the charts visible in the scroll area, not the full
        // height of the canvas.
        QCOMPARE(saved.size(), viewport->size());

        // An existing file: the dialog asks first, and "No" keeps it.
        QFile::resize(picture, 10);
        save->trigger();
        dialog = window.findChild<QFileDialog*>(QStringLiteral("plotSaveDialog"));
        dialog->selectFile(picture);
        bool asked = false;
        // Queued before accept(), because the question runs an event loop of its own inside that
        // call. The timer fires in that loop and answers it; queued afterwards, it would come too
        // late and the test would hang.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                box->button(QMessageBox::No)->click();
            }
        });
        static_cast<QDialog*>(dialog)->accept();
        QVERIFY(asked);
        QCOMPARE(QFileInfo(picture).size(), 10);
        // After a "No" the file dialog is still open, so it is closed here before the clipboard is
        // tried.
        dialog->reject();

        window.findChild<QAction*>(QStringLiteral("plotCopyImage"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), viewport->size());
    }

    void TheRecordsInViewAreExportedAsCsvWithoutReplacingAFile() {
        QTemporaryDir dir;
        CPlotWindow window(nullptr, WriteTemperatures(dir, "temps.log", 600));
        window.show();
        WaitForScan(window);
        // 10:05:00 .. 10:05:10: the records 300 .. 309.
        window.Canvas()->SetView(36'300'000, 36'310'000);
        const QString folder = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        const auto* status = window.findChild<QLabel*>(QStringLiteral("plotNotice"));
        QStringList made;
        // Both rounds export the same range to the same folder, so the second meets the file of
        // the first.
        for (int round = 0; round < 2; ++round) {
            window.findChild<QAction*>(QStringLiteral("plotSaveCsv"))->trigger();
            // The QPointer turns null when the dialog is deleted. Waiting for that keeps the next
            // round's findChild from returning the old dialog.
            QPointer<QFileDialog> dialog =
                window.findChild<QFileDialog*>(QStringLiteral("plotCsvDialog"));
            QVERIFY(dialog != nullptr);
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            static_cast<QDialog*>(dialog.data())->accept();
            QTRY_VERIFY(dialog.isNull());
            // The export button being enabled again is taken as the sign that the export is over;
            // the files are counted only after that.
            QTRY_VERIFY_WITH_TIMEOUT(
                window.findChild<QToolButton*>(QStringLiteral("plotExport"))->isEnabled(),
                ScanTimeoutMs);
            // The order by name matters: the check of the status text expects the newest file to
            // sort last.
            made = QDir(folder).entryList(QDir::Files, QDir::Name);
            QVERIFY2(made.size() == round + 1, qPrintable(status->text()));
            QVERIFY2(status->text().contains(made.last()), qPrintable(status->text()));
        }
        // The second export took a name of its own; both hold the header and the ten records.
        for (const QString& name : made) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QCOMPARE(lines.size(), 12);  // the header, ten rows and the empty end
            // Record 300 holds 250 + 300 = 550 and record 309 holds 559. Record 310 is stamped
            // exactly at the end of the view and is left out.
            QVERIFY2(lines[1].trimmed().endsWith(",550"), lines[1]);
            QVERIFY2(lines[10].trimmed().endsWith(",559"), lines[10]);
        }
    }

    // A damaged stamp is placed between its neighbours, and the summary says so.
    void TheSummaryTellsOfDamagedStamps() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("glitch.log").toStdString();
        {
            // The stream lives in a block of its own, so the file is written out and closed before
            // the window opens it.
            std::ofstream out(path, std::ios::binary);
            for (int tick = 0; tick < 100; ++tick) {
                // Tick 50 is stamped 43'505'000, five minutes ahead of its neighbours at
                // 43'204'900 and 43'205'100.
                const int time = 43'200'000 + tick * 100 + (tick == 50 ? 300'000 : 0);
                out << "temp,," << time << "," << tick << "\r\n";
            }
        }
        CPlotWindow window(nullptr, path);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        const QString summary = window.findChild<QLabel*>(QStringLiteral("plotSummary"))->text();
        // The summary must count one stray stamp and no step back in time, although tick 51 has an
        // earlier stamp than tick 50.
        QVERIFY2(summary.contains("外れた時刻 1 件") && summary.contains("時刻の戻り 0 箇所"),
                 qPrintable(summary));
        // The last tick is 99 * 100 = 9'900 ms after the first. If the stray stamp were taken as
        // it stands, the log would seem to end about five minutes later.
        QCOMPARE(window.Plot()->envelope.LastTime(), 43'200'000 + 9'900);
    }

    void DamagedLogsShowAMessage() {
        QTemporaryDir dir;
        // Noise without plottable data, an empty file and a missing file. The text is matched in
        // part, so the message may say more around it.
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
            // The chart area stays hidden while a message is shown.
            QVERIFY(!window.findChild<QScrollArea*>()->isVisible());
        }
    }

    void CancelStopsTheReadingAndShowsWhatWasRead() {
        QTemporaryDir dir;
        // Large enough that the scan should still be running when the click on Cancel arrives.
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        CPlotWindow window(nullptr, path);
        window.show();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("plotCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.IsScanFinished(), ScanTimeoutMs);
        QVERIFY(window.Plot()->summary.cancelled);
        // Fewer bytes than the file holds shows that the reading really stopped early, and wasn't
        // merely marked as cancelled at its end.
        QVERIFY(window.Plot()->summary.bytesRead < 60'000'000u);
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("plotSummary"))
                    ->text()
                    .contains(QStringLiteral("キャンセル")));
    }

    void ClosingWhileReadingEndsTheWindow() {
        QTemporaryDir dir;
        const std::string path = WriteLog(dir, "long.log", LogProfile::Mixed, 60'000'000);
        // Made with new and without a parent, because the window is expected to delete itself once
        // closed. The QPointer turns null when that happens, which is what the wait below looks
        // for.
        QPointer<CPlotWindow> window = new CPlotWindow(nullptr, path);
        window->show();
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    }
};

// Supplies main() with an application object and runs the slots of the class. The .moc file is
// included below because the Q_OBJECT class is defined in a .cpp file, not in a header.
QTEST_MAIN(PlotWindowTest)
#include "PlotWindowTest.moc"
