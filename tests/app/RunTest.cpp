// Conversion runs started from the window: progress, results rows, errors, abort, drops during
// a run, CSV splitting, and closing the window at any moment of a run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "GuiTestSupport.h"
#include "app/CConvertListBox.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterDlg.h"
#include "app/DialogBuilder.h"
#include "res/resource.h"

namespace {

// One line is 22 bytes long, line end included. The sizes expected in the stream test follow from
// that.
const QByteArray SensLine = "sens,,12345678,1,2,3\r\n";

QByteArray Lines(int count) {
    return SensLine.repeated(count);
}

// A row that does not exist gives six "<no row>" texts, so a comparison fails with a readable
// difference and no null pointer is used.
QStringList Row(const CTavikConverterDlg& dialog, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = dialog.ResultList()->topLevelItem(row);
    for (int column = 0; column < 6; ++column) {
        texts << (item != nullptr ? item->text(column) : QString("<no row>"));
    }
    return texts;
}

QString LabelText(const CTavikConverterDlg& dialog, int id) {
    return dialog.ProgressDlg()->findChild<QLabel*>(ControlName(id))->text();
}

QPushButton* AbortButton(const CTavikConverterDlg& dialog) {
    return dialog.ProgressDlg()->findChild<QPushButton*>(ControlName(IDC_ABORT));
}

// Waits by running the event loop, so that what the worker posts to the window is handled
// meanwhile. Gives false if the run is still going after 60 s.
bool WaitUntilIdle(const CTavikConverterDlg& dialog) {
    return QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000);
}

QString Dat(const QString& source) {
    return source.left(source.lastIndexOf('.')) + ".dat";
}

// Calls action once, the first time the bytes bar moves while the given source is converted.
void OnceWhileConverting(CTavikConverterDlg& dialog, const QString& source,
                         std::function<void()> action) {
    // The connection outlives this function, so the flag is shared with the lambda and not kept on
    // the stack. The dialog as context object ends the connection when it is destroyed.
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        dialog.ProgressDlg()->FileProgress(), &QProgressBar::valueChanged, &dialog,
        [&dialog, source, action, done](int value) {
            // A value of 0 is only the bar's reset at the start of a file. The source label tells
            // which file the bar belongs to. The flag is set before action runs, so a further
            // change of the bar during action cannot start it again.
            if (!*done && value > 0 && LabelText(dialog, IDC_SOURCE_LABEL) == "変換元：" + source) {
                *done = true;
                action();
            }
        });
}

// Returns no thread, which is how the dialog learns that the worker could not be started.
class FailingStartDlg : public CTavikConverterDlg {
  protected:
    std::unique_ptr<std::thread> StartWorker(std::function<void()>) override { return nullptr; }
};

}  // namespace

class RunTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function. Every test therefore starts with an empty
    // folder, and the assignment deletes the folder of the test before it.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        folder_ = QDir(temp_->path());
    }

    void runOverThreeFiles() {
        MessageBoxRecorder boxes;
        const QString a = WriteFile(folder_, "a.log", Lines(3));
        // The two bytes before the first line turn the row's mark into △ and show up as 2 in its
        // last column, while both lines are still counted.
        const QString b = WriteFile(folder_, "b.log", "zz" + Lines(2));
        const QString c = WriteFile(folder_, "c.log", "");
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItems({a, b, c});
        dialog.UpdateControlStates();
        // With the Vantrel tab selected the CSV page is not looked at.
        dialog.CsvPage()->Control<QLineEdit>(IDC_SPLIT_ROWS)->clear();
        QList<int> filesBar;
        QList<int> bytesBar;
        // Starts as true and stays so only if the progress window is visible at every step of the
        // files bar. The comparison of filesBar proves that there were such steps.
        bool shownDuringRun = true;
        connect(dialog.ProgressDlg()->TotalProgress(), &QProgressBar::valueChanged, [&](int value) {
            filesBar << value;
            shownDuringRun = shownDuringRun && dialog.ProgressDlg()->isVisible();
        });
        connect(dialog.ProgressDlg()->FileProgress(), &QProgressBar::valueChanged,
                [&](int value) { bytesBar << value; });

        dialog.OnStart();
        // Checked before the event loop runs again, so OnStart itself must have disabled the
        // controls.
        QCOMPARE(EnabledPattern(dialog), QString("00000000"));  // busy at once
        QVERIFY(WaitUntilIdle(dialog));

        QVERIFY(boxes.shown.empty());
        QCOMPARE(filesBar, QList<int>({1, 2, 3}));
        QCOMPARE(dialog.ProgressDlg()->TotalProgress()->maximum(), 3);
        // valueChanged comes only when the value differs. The bar stands at 0 already when a.log
        // starts, so the list begins with 100. The 0 is the reset for b.log, then b.log reaches
        // 100, and the last 0 is the reset for c.log.
        QCOMPARE(bytesBar, QList<int>({100, 0, 100, 0}));  // the empty file stays at 0
        QVERIFY(shownDuringRun);
        QVERIFY(!dialog.ProgressDlg()->isVisible());
        QCOMPARE(LabelText(dialog, IDC_SOURCE_LABEL), "変換元：" + c);
        QCOMPARE(LabelText(dialog, IDC_DESTINATION_LABEL), "変換先：" + Dat(c));
        QCOMPARE(dialog.ResultList()->topLevelItemCount(), 3);
        QCOMPARE(Row(dialog, 0), QStringList({"○", "a.log", Dat(a), "3", "0", "0"}));
        QCOMPARE(Row(dialog, 1), QStringList({"△", "b.log", Dat(b), "2", "0", "2"}));
        QCOMPARE(Row(dialog, 2), QStringList({"×", "c.log", Dat(c), "0", "0", "0"}));
        // textAlignment also holds the vertical flags, so only the horizontal part is compared.
        QCOMPARE(dialog.ResultList()->topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignHCenter));
        QVERIFY(QFileInfo(Dat(a)).size() > 0);
        // Converted files leave the list, even those marked △ or ×.
        QVERIFY(Entries(dialog).isEmpty());
        QCOMPARE(EnabledPattern(dialog), QString("11001001"));
        QVERIFY(!dialog.Run().IsConverting() && !dialog.Run().Flags().m_bAbort);

        // A second run appends its rows below the first run's.
        dialog.ConvertList()->addItem(a);
        dialog.UpdateControlStates();
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        // a.dat exists from the first run, so the new output gets a numbered name and the old one
        // is not overwritten.
        QCOMPARE(Row(dialog, 3)[2], folder_.filePath("a_001.dat"));
    }

    void errorFileInTheMiddleIsReportedAndTheRunGoesOn() {
        MessageBoxRecorder boxes;
        const QString a = WriteFile(folder_, "a.log", Lines(1));
        const QString b = WriteFile(folder_, "b.log", Lines(1));
        const QString c = WriteFile(folder_, "c.log", Lines(1));
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItems({a, b, c});
        // The file is removed only after it has entered the list, so the failure comes up in the
        // worker, in the middle of the run.
        QVERIFY(QFile::remove(b));
        bool workerWaited = false;
        boxes.onShow = [&](const ShownMessage&) {
            // The row is written only after the box has been answered.
            workerWaited = Row(dialog, 1)[0] == "変換中";
        };
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
        QVERIFY2(boxes.shown[0].text.contains(b), qPrintable(boxes.shown[0].text));
        QVERIFY(workerWaited);
        QCOMPARE(Row(dialog, 0)[0], QString("○"));
        // The row names the destination it would have had, with all counts at 0. The entry leaves
        // the list like the others.
        QCOMPARE(Row(dialog, 1), QStringList({"エラー", "b.log", Dat(b), "0", "0", "0"}));
        QCOMPARE(Row(dialog, 2)[0], QString("○"));
        QVERIFY(Entries(dialog).isEmpty());
    }

    void abortDuringTheSecondOfThree() {
        const QString a = WriteFile(folder_, "a.log", Lines(10));
        // 20,000 lines make 440,000 bytes, enough for the bytes bar to move while much of the file
        // is still to come.
        const QString b = WriteFile(folder_, "b.log", Lines(20000));
        const QString c = WriteFile(folder_, "c.log", Lines(10));
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItems({a, b, c});
        OnceWhileConverting(dialog, b, [&] { AbortButton(dialog)->click(); });
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        // The file being converted gets its row, marked as cancelled, but c.log is never begun and
        // has none.
        QCOMPARE(dialog.ResultList()->topLevelItemCount(), 2);
        QCOMPARE(Row(dialog, 0)[0], QString("○"));
        QCOMPARE(Row(dialog, 1), QStringList({"キャンセル", "b.log", Dat(b), "", "", ""}));
        // Both the aborted file and the one not begun stay in the list, so that the next Start
        // takes them up again.
        QCOMPARE(Entries(dialog), QStringList({b, c}));
        // The aborted file counts as a step of the files bar, so it stands at 2 of 3.
        QCOMPARE(dialog.ProgressDlg()->TotalProgress()->value(), 2);
        QVERIFY(!dialog.ProgressDlg()->isVisible());
        QVERIFY(dialog.Control(IDC_START)->isEnabled());
        const qint64 partial = QFileInfo(Dat(b)).size();
        QVERIFY(partial > 0);

        // The next run starts with the aborted file.
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        QCOMPARE(Row(dialog, 2)[1], QString("b.log"));
        QCOMPARE(Row(dialog, 2)[0], QString("○"));
        // The second run converts b.log in full. An unchanged size shows that it wrote to another
        // file and did not replace the partial one.
        QVERIFY(QFileInfo(Dat(b)).size() == partial);  // the partial output stays as it was
    }

    void abortWhileIdleHasNoEffect() {
        const QString a = WriteFile(folder_, "a.log", Lines(10));
        CTavikConverterDlg dialog;
        // Tries both ways to abort, the direct call and the button. A flag left set here would
        // cancel the first file of the run below.
        dialog.Run().Abort();
        AbortButton(dialog)->click();
        QVERIFY(!dialog.Run().Flags().m_bAbort);
        // The same path twice is allowed and gives two rows, one for each entry.
        dialog.ConvertList()->addItems({a, a});
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        QCOMPARE(Row(dialog, 0)[0], QString("○"));
        QCOMPARE(Row(dialog, 1)[0], QString("○"));
        QVERIFY(Entries(dialog).isEmpty());
    }

    void filesDroppedDuringARunAreConvertedByIt() {
        MessageBoxRecorder boxes;
        const QString a = WriteFile(folder_, "a.log", Lines(10));
        const QString b = WriteFile(folder_, "b.log", Lines(20000));
        const QString d = WriteFile(folder_, "d.log", Lines(10));
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItems({a, b});
        // The drop happens inside a signal handler while b.log is being converted, so the list
        // grows under a running job.
        OnceWhileConverting(dialog, b, [&] { dialog.ListPanel().OnDropFiles({d}); });
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        QCOMPARE(dialog.ResultList()->topLevelItemCount(), 3);
        QCOMPARE(Row(dialog, 2), QStringList({"○", "d.log", Dat(d), "10", "0", "0"}));
        // The files bar keeps the count from the start of the run. Three files are converted, yet
        // it ends at 2 of 2.
        QCOMPARE(dialog.ProgressDlg()->TotalProgress()->value(), 2);
        QCOMPARE(dialog.ProgressDlg()->TotalProgress()->maximum(), 2);
        QVERIFY(Entries(dialog).isEmpty());
        QVERIFY(boxes.shown.empty());
    }

    // The tab at Start decides the format; splitting and the chosen folder come from the window.
    void csvWithSplittingFromTheWindow() {
        MessageBoxRecorder boxes;
        // Answers the one question that Start is expected to ask. The count of boxes below makes
        // sure that no other comes up.
        boxes.answers = {MessageResult::Yes};
        // With 10 rows to a piece, 25 lines give pieces of 10, 10 and 5, hence the three files
        // expected below.
        const QString a = WriteFile(folder_, "a.log", Lines(25));
        // Neither out nor sub exists yet, so the run has to create both.
        const QString out = folder_.filePath("out/sub");
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItem(a);
        dialog.FormatTab()->setCurrentIndex(1);
        CExcelConvDlg& page = *dialog.CsvPage();
        page.Control<QAbstractButton>(IDC_SPLIT_FILE)->setChecked(true);
        page.Control<QAbstractButton>(IDC_SPLIT_GIVEN)->setChecked(true);
        page.Control<QLineEdit>(IDC_SPLIT_ROWS)->setText("10");
        dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->setChecked(true);
        dialog.Control<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(out);
        bool optionsDisabled = false;
        // Runs at the first step of the files bar, in the middle of the run. It notes whether the
        // CSV options are disabled and then selects the other tab, which must not change the
        // format: the pieces still have to end in .csv.
        connect(dialog.ProgressDlg()->TotalProgress(), &QProgressBar::valueChanged, [&] {
            QCoreApplication::processEvents();  // lets the posted state notice arrive
            optionsDisabled = !page.Control(IDC_SPLIT_FILE)->isEnabled();
            dialog.FormatTab()->setCurrentIndex(0);
        });
        dialog.OnStart();
        QVERIFY(WaitUntilIdle(dialog));
        // The notice that enables the options again is posted too, and may arrive only after
        // IsRunning has turned false.
        QCoreApplication::processEvents();
        QCOMPARE(boxes.shown.size(), size_t(1));  // the question for fewer than 50 lines
        QVERIFY(optionsDisabled);
        QVERIFY(page.Control(IDC_SPLIT_FILE)->isEnabled());
        QCOMPARE(Row(dialog, 0)[0], QString("○"));
        const QStringList pieces = QDir(out).entryList(QDir::Files);
        QCOMPARE(pieces.size(), 3);
        for (const QString& piece : pieces) {
            QVERIFY2(piece.startsWith("a") && piece.endsWith(".csv"), qPrintable(piece));
        }
        // The destination cell has room for one piece, which must be one of the files really on
        // disk.
        QVERIFY(pieces.contains(QFileInfo(Row(dialog, 0)[2]).fileName()));
        // The row's tooltip names every piece, not only the last.
        const QString tip = dialog.ResultList()->topLevelItem(0)->toolTip(2);
        for (const QString& piece : pieces) {
            QVERIFY2(tip.contains("変換先：" + QDir(out).filePath(piece)), qPrintable(tip));
        }
    }

    // A stream has no length: the bytes bar tells how many bytes have come, also while the
    // source is silent.
    void aStreamShowsTheBytesReceived() {
        MessageBoxRecorder boxes;
        const QString fifo = folder_.filePath("stream");
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        const QByteArray bytes = Lines(1000);
        std::atomic<bool> stop{false};
        // Opening a FIFO for writing blocks until somebody opens it for reading. That happens only
        // after Start, so the writer needs a thread of its own.
        std::thread writer([&] {
            const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
            if (fd < 0) {
                return;
            }
            // write may take fewer bytes than offered, so the loop goes on with the rest.
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.constData() + done,
                                            static_cast<std::size_t>(bytes.size() - done));
                if (put <= 0) {
                    break;
                }
                done += put;
            }
            // Holds the FIFO open for up to 30 s, longer than the 20 s the check of the bar may
            // take. The text must therefore appear without the help of an end of file.
            for (int i = 0; i < 3000 && !stop; ++i) {  // silent, the stream still open
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(fd);
        });
        // A failed check returns from the function early, and destroying a thread that has not
        // been joined ends the program. The guard joins it on every way out.
        const auto finish = qScopeGuard([&] {
            stop = true;
            writer.join();
        });
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItem(fifo);
        dialog.OnStart();
        auto* bar = dialog.ProgressDlg()->findChild<QProgressBar*>(ControlName(IDC_FILE_PROGRESS));
        QVERIFY(bar != nullptr);
        // 1,000 lines of 22 bytes each are 22,000 bytes, shown with a thousands separator.
        QTRY_COMPARE_WITH_TIMEOUT(bar->text(), QString("受信 22,000 バイト"), 20000);
        QVERIFY(bar->isVisible());
        // Lets the writer close its end. Only this end of file allows the conversion to finish.
        stop = true;
        QVERIFY(WaitUntilIdle(dialog));
        QCOMPARE(Row(dialog, 0)[3], QString("1000"));
    }

    void refusedCsvOptionsStartNothing() {
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItem(WriteFile(folder_, "a.log", Lines(1)));
        dialog.FormatTab()->setCurrentIndex(1);
        // An empty number of rows is refused because the CSV tab is selected. The refusal must
        // come before any row is added or any thread started.
        dialog.CsvPage()->Control<QLineEdit>(IDC_SPLIT_ROWS)->clear();
        dialog.OnStart();
        QCOMPARE(boxes.Texts(), QStringList({"整数を入力してください。"}));
        QVERIFY(!dialog.IsRunning());
        QCOMPARE(dialog.ResultList()->topLevelItemCount(), 0);
    }

    void threadThatCannotStartIsReported() {
        MessageBoxRecorder boxes;
        FailingStartDlg dialog;
        dialog.ConvertList()->addItem(WriteFile(folder_, "a.log", Lines(1)));
        dialog.OnStart();
        QCOMPARE(boxes.Texts(), QStringList({"変換スレッドの起動に失敗しました。"}));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
        QVERIFY(!dialog.IsRunning());
        // Differs from the pattern after a finished run only in the seventh place: here the file
        // is still in the list, so the user can try again.
        QCOMPARE(EnabledPattern(dialog), QString("11001011"));
    }

    // Close confirmed at random moments of a run: before the job has its options, during a
    // file, between files, while an error box waits, at the end. Every time the window must go
    // without a deadlock, leaving the output written so far on disk.
    void closeDuringARunAtManyTimings() {
        const QString a = WriteFile(folder_, "a.log", Lines(30000));
        const QString c = WriteFile(folder_, "c.log", Lines(3000));
        // The fixed seed gives the same series of delays in each run of the test. The threads' own
        // timing still varies.
        QRandomGenerator random(20240611);
        int closedWhileConverting = 0;
        int closedDuringErrorBox = 0;
        bool errorBoxOpen = false;
        for (int attempt = 0; attempt < 200; ++attempt) {
            // Each attempt writes to its own folder, so an output left by an earlier attempt
            // cannot satisfy the check for existing files.
            QDir out(folder_.filePath(QString("out%1").arg(attempt)));
            MessageBoxRecorder boxes;
            // Confirms the question that closing the window asks during a run.
            boxes.questionAnswer = MessageResult::Yes;
            CTavikConverterDlg dialog;
            // Every tenth time the close comes while the error box is open (the window itself
            // would refuse a close then), so there the missing file comes first.
            const bool closeInErrorBox = attempt % 10 == 0;
            const QString missing = folder_.filePath("missing.log");
            dialog.ConvertList()->addItems(closeInErrorBox ? QStringList{missing, a, c}
                                                           : QStringList{a, missing, c});
            dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->setChecked(true);
            dialog.Control<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(out.path());
            auto closeNow = [&] {
                // The counters are taken before close, because the close changes the state. The
                // last check uses them to prove that the closes really met running conversions and
                // open error boxes.
                closedWhileConverting += dialog.Run().IsConverting() ? 1 : 0;
                closedDuringErrorBox += errorBoxOpen ? 1 : 0;
                dialog.close();
            };
            // An error box that the user answers after a while.
            boxes.onShow = [&](const ShownMessage& message) {
                if (message.icon == MessageIcon::Error) {
                    errorBoxOpen = true;
                    if (closeInErrorBox) {
                        // The close comes after 0 to 4 ms and the box stays for 5 to 24 ms, so the
                        // timer falls due while the box is still open. qWait runs the event loop
                        // that lets it fire.
                        QTimer::singleShot(random.bounded(5), &dialog, closeNow);
                    }
                    QTest::qWait(random.bounded(20) + 5);
                    errorBoxOpen = false;
                }
            };
            const int delay = random.bounded(40);
            // Created before the modal loop starts, so that no signal of the worker is missed.
            QSignalSpy finished(&dialog, &CTavikConverterDlg::WorkerFinished);
            bool started = false;
            // The timer lets OnStart run inside the loop of DoModal, as a click would. With a very
            // short delay the close may end that loop first, and started tells whether there was a
            // run at all.
            QTimer::singleShot(0, &dialog, [&] {
                dialog.OnStart();
                started = true;
            });
            if (!closeInErrorBox) {
                QTimer::singleShot(delay, &dialog, closeNow);
            }
            QElapsedTimer clock;
            clock.start();
            dialog.DoModal();
            QVERIFY2(clock.elapsed() < 20000, qPrintable(QString("attempt %1").arg(attempt)));
            // The worker has ended and been joined before the window's loop returned.
            QCOMPARE(finished.count(), started ? 1 : 0);
            // The rows can still be read after DoModal has returned, as the dialog object lives
            // until the end of the attempt.
            for (int row = 0; row < dialog.ResultList()->topLevelItemCount(); ++row) {
                const QStringList texts = Row(dialog, row);
                // The missing source never gets an output; a row whose cells the close
                // overtook names none.
                if (texts[1] != "missing.log" && !texts[2].isEmpty()) {
                    QVERIFY2(QFileInfo::exists(texts[2]), qPrintable(texts.join(' ')));
                }
            }
        }
        qInfo("closed while converting: %d of 200, while an error box was open: %d",
              closedWhileConverting, closedDuringErrorBox);
        // 20 of the 200 attempts aim at the error box, and at least half of them must hit it.
        // Without these lower limits the test could pass although every close came too early or
        // too late.
        QVERIFY(closedWhileConverting > 20 && closedDuringErrorBox >= 10);
    }

  private:
    // Owns the folder on disk and deletes it when replaced or destroyed. folder_ holds only the
    // path and must be set anew together with it, as init does.
    std::unique_ptr<QTemporaryDir> temp_;
    QDir folder_;
};

QTEST_MAIN(RunTest)
#include "RunTest.moc"
