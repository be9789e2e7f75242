// The conversion list: Add through the file dialog, drop, Remove and the horizontal extent.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "GuiTestSupport.h"
#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "res/resource.h"

namespace {

// Sends the two events of a drop straight to target, with no mouse involved. sendEvent returns
// only after the event is handled, so data can live on the stack.
void Drop(QWidget* target, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A failure here marks the test as failed but leaves only this helper; the calling test runs
    // on.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Whether the list's scroll bar comes to rest. A layout that keeps undoing itself changes its
// range for good (the bar appears and disappears), and the window never goes idle.
bool ScrollBarSettles(QAbstractScrollArea* area) {
    // The first wait lets the changes of a normal layout pass; only those in the 300 ms after it
    // are counted.
    QTest::qWait(200);
    int changes = 0;
    const auto counter = QObject::connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged,
                                          [&changes] { ++changes; });
    QTest::qWait(300);
    // The lambda refers to the local changes, so the connection must not outlive this function.
    QObject::disconnect(counter);
    return changes == 0;
}

}  // namespace

class ConvertListTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test and each data row. The folder is shared by them all, so files made by
    // an earlier test are still there, while a_ and b_ are written anew. b has no extension, which
    // the test of the all-files filter relies on.
    void init() {
        QVERIFY(temp_.isValid());
        folder_ = QDir(temp_.path());
        a_ = WriteFile(folder_, "a.csv", "sens,,12345678,1,2,3\r\n");
        b_ = WriteFile(folder_, "b", "");
    }

    void addAppendsTheChosenFilesAndRemembersTheFilter() {
        MessageBoxRecorder boxes;
        OpenFilesStub stub({true, {a_, b_, a_}, 2});
        CTavikConverterDlg dialog;
        dialog.ListPanel().OnAdd();
        QCOMPARE(stub.lastFilters, QStringList({"CSVファイル(*.csv)", "TXTファイル(*.txt)",
                                                "すべてのファイル(*.*)"}));
        // The first opening has no earlier choice to pass on, hence 0.
        QCOMPARE(stub.lastFilterIndex, 0);
        QCOMPARE(Entries(dialog), QStringList({a_, b_, a_}));  // duplicates are kept
        QVERIFY(boxes.shown.empty());
        QVERIFY(dialog.Control(IDC_START)->isEnabled());

        // Cancelled: nothing added, nothing shown, the filter shown last is still remembered.
        stub.SetResult({false, {}, 3});
        dialog.ListPanel().OnAdd();
        // Each opening starts with the filter that the one before it returned: here 2 from the
        // accepted dialog, below 3 from the cancelled one.
        QCOMPARE(stub.lastFilterIndex, 2);
        dialog.ListPanel().OnAdd();
        QCOMPARE(stub.lastFilterIndex, 3);
        QCOMPARE(Entries(dialog).size(), 3);
        QVERIFY(boxes.shown.empty());
    }

    void addReportsFilesThatAreGoneOnce() {
        MessageBoxRecorder boxes;
        // The missing files stand between and after the existing ones, so the test also shows that
        // a missing file does not stop those behind it from being added.
        OpenFilesStub stub(
            {true, {a_, folder_.filePath("gone1"), b_, folder_.filePath("gone2")}, 1});
        CTavikConverterDlg dialog;
        dialog.ListPanel().OnAdd();
        QCOMPARE(Entries(dialog), QStringList({a_, b_}));
        QCOMPARE(boxes.Texts(), QStringList({"全ての、指定ファイルを追加出来ませんでした。"}));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
    }

    // The real dialog: the three filters in order, several files at once, and an all-files
    // filter that does hide names without a dot.
    void realAddDialogTakesSeveralFiles() {
        CTavikConverterDlg dialog;
        QStringList filters;
        bool allFilesUnfiltered = false;
        // OnAdd returns only when the dialog has closed, so the timer is started first and works
        // the dialog from inside its event loop.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog is not open yet; the next tick, 20 ms later, tries again.
            if (fileDialog == nullptr) {
                return;
            }
            // Stopped first, so that no later tick runs these steps a second time.
            poll.stop();
            filters = fileDialog->nameFilters();
            // As the user does it: the type box, one step down from the second filter.
            auto* typeBox = fileDialog->findChild<QComboBox*>("fileTypeCombo");
            typeBox->setCurrentIndex(1);
            // Changing the index from code sends no activated signal, but a key press does. It
            // moves from index 1 to 2, the all-files filter.
            QTest::keyClick(typeBox, Qt::Key_Down);
            auto* model = fileDialog->findChild<QFileSystemModel*>();
            // An empty list of name filters hides nothing, whereas a literal *.* pattern would
            // leave out b.
            allFilesUnfiltered = model != nullptr && model->nameFilters().isEmpty();
            fileDialog->setDirectory(folder_);
            // Quoted names separated by a space select several files in one go.
            fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.csv\" \"b\"");
            // accept is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(fileDialog)->accept();
        });
        poll.start(20);
        dialog.ListPanel().OnAdd();
        QCOMPARE(filters, QStringList({"CSVファイル(*.csv)", "TXTファイル(*.txt)",
                                       "すべてのファイル(*.*)"}));
        QVERIFY(allFilesUnfiltered);
        QCOMPARE(Entries(dialog), QStringList({a_, b_}));
        // The remembered index counts from 1, so the third filter is 3, although its place in the
        // type box is 2.
        QCOMPARE(dialog.ListPanel().FilterIndex(), 3);
    }

    void dropAddsFilesSkipsFoldersAndReportsMissingOnce() {
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        QVERIFY(folder_.mkdir("sub"));
        // A folder is passed over in silence: it is neither added nor reported.
        Drop(&dialog, {folder_.filePath("sub"), a_});
        QCOMPARE(Entries(dialog), QStringList({a_}));
        QVERIFY(boxes.shown.empty());

        // Two missing files and a folder are mixed in with the good ones. The good ones must
        // arrive in order, a_ for the second time, with a single message for both missing files.
        Drop(&dialog, {b_, folder_.filePath("gone1"), folder_.filePath("sub"),
                       folder_.filePath("gone2"), a_});
        QCOMPARE(Entries(dialog), QStringList({a_, b_, a_}));
        QCOMPARE(boxes.Texts(),
                 QStringList({"全ての、ドロップされた全てのファイルを追加出来ませんでした。"}));
        QVERIFY(dialog.Control(IDC_START)->isEnabled());
    }

    void removeDeletesExactlyTheSelectedEntries() {
        CTavikConverterDlg dialog;
        // Put straight into the list, so the paths need not exist.
        dialog.ConvertList()->addItems({"/0", "/1", "/2", "/3", "/4"});
        // Rows that are not neighbours: deleting them from the top by their old numbers would hit
        // the wrong entries, since each deletion moves the later rows up.
        for (int row : {0, 2, 4}) {
            dialog.ConvertList()->item(row)->setSelected(true);
        }
        QVERIFY(dialog.Control(IDC_REMOVE)->isEnabled());
        dialog.ListPanel().OnRemove();
        QCOMPARE(Entries(dialog), QStringList({"/1", "/3"}));
        // Nothing is selected after the removal, so the button must go grey again.
        QVERIFY(!dialog.Control(IDC_REMOVE)->isEnabled());
    }

    // The Delete key and the list's context menu do what Remove does, only when it could be
    // pressed.
    void deleteKeyAndMenuRemoveTheSelection_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Delete key") << true;
        QTest::newRow("context menu") << false;
    }
    void deleteKeyAndMenuRemoveTheSelection() {
        QFETCH(bool, byKey);
        HeldRunDialog dialog;
        QVERIFY(ShowAndActivate(dialog));
        dialog.ConvertList()->addItems({"/0", "/1", "/2"});
        dialog.ConvertList()->setFocus();
        // Performs the removal by whichever way the data row names. The checks inside leave only
        // this lambda when they fail.
        auto remove = [&] {
            if (byKey) {
                QTest::keyClick(dialog.ConvertList(), Qt::Key_Delete);
                return;
            }
            const auto menu = dialog.ListPanel().Menu();
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(menu->actions()[0]->text(), QString("除外"));
            // The menu entry must be enabled exactly when the button is, both before the run and
            // during it.
            QCOMPARE(menu->actions()[0]->isEnabled(), dialog.Control(IDC_REMOVE)->isEnabled());
            menu->actions()[0]->trigger();
        };
        dialog.ConvertList()->item(1)->setSelected(true);
        remove();
        QCOMPARE(Entries(dialog), QStringList({"/0", "/2"}));
        QVERIFY(!dialog.Control(IDC_REMOVE)->isEnabled());
        // An entry is selected before the run is held, so that only the run, and not a missing
        // selection, can be what keeps Remove disabled.
        dialog.ConvertList()->item(0)->setSelected(true);
        dialog.Hold();  // Remove is disabled during a run
        remove();
        QCOMPARE(Entries(dialog), QStringList({"/0", "/2"}));
        QVERIFY(!dialog.Control(IDC_REMOVE)->isEnabled());
    }

    // An empty list shows the hint in its middle; once it has an entry, the middle is blank.
    void emptyListShowsTheDropHint() {
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        QCOMPARE(dialog.ConvertList()->EmptyHint(),
                 QString("ここにファイルをドロップ、または［追加］"));
        QWidget* viewport = dialog.ConvertList()->viewport();
        const QColor base = viewport->palette().color(QPalette::Base);
        // Looks at the middle third of the viewport over its full width and reports whether every
        // pixel has the base colour. A single entry is drawn at the top, outside that third, so it
        // does not spoil the result.
        auto middleIsBlank = [&] {
            const QRect rect = viewport->rect();
            // grab paints the widget into the image there and then, so there is no need to wait
            // for a paint event after the list changes.
            const QImage middle =
                viewport->grab(QRect(0, rect.height() / 3, rect.width(), rect.height() / 3))
                    .toImage();
            for (int y = 0; y < middle.height(); ++y) {
                for (int x = 0; x < middle.width(); ++x) {
                    if (middle.pixelColor(x, y) != base) {
                        return false;
                    }
                }
            }
            return true;
        };
        QVERIFY(!middleIsBlank());
        dialog.ConvertList()->addItem("/a");
        QVERIFY(middleIsBlank());
        // Clearing the list must bring the hint back, not just show it once at the start.
        dialog.ConvertList()->clear();
        QVERIFY(!middleIsBlank());
    }

    void horizontalExtentOnlyGrows() {
        CTavikConverterDlg dialog;
        dialog.show();
        // The 120 characters of the name, with the folder in front, make the entry wide.
        const QString longPath = WriteFile(folder_, QString(120, 'x') + ".csv", "");
        const QFontMetrics metrics = dialog.ConvertList()->fontMetrics();
        Drop(&dialog, {longPath});
        // The extent is the width of the text plus 5 pixels.
        const int extent = metrics.horizontalAdvance(longPath) + 5;
        QCOMPARE(dialog.ConvertList()->HorizontalExtent(), extent);
        // Lets pending layout work run before the range of the bar is read.
        QCoreApplication::processEvents();
        // The bar covers the part that does not fit: an extent of 900 in a viewport of 300 would
        // give a maximum of 600.
        QCOMPARE(dialog.ConvertList()->horizontalScrollBar()->maximum(),
                 extent - dialog.ConvertList()->viewport()->width());

        // The widest entry goes and a shorter one comes; neither step may reduce the extent.
        dialog.ConvertList()->item(0)->setSelected(true);
        dialog.ListPanel().OnRemove();
        Drop(&dialog, {a_});
        QCOMPARE(dialog.ConvertList()->HorizontalExtent(), extent);
        QCOMPARE(dialog.ConvertList()->horizontalScrollBar()->maximum(),
                 extent - dialog.ConvertList()->viewport()->width());
    }

    // An entry wider than the list, then gone while a shorter one stays, or the list emptied:
    // the scroll bar settles and the window goes idle (it once kept showing and hiding the bar
    // for good, and every button stayed grey). Driven through the controls' names.
    void removingTheWidestEntryLeavesTheWindowIdle_data() {
        QTest::addColumn<bool>("keepShortEntry");
        QTest::newRow("a shorter entry stays") << true;
        QTest::newRow("the list is emptied") << false;
    }
    void removingTheWidestEntryLeavesTheWindowIdle() {
        QFETCH(bool, keepShortEntry);
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        // Found by object name, which is IDC_ followed by the number of the control, and not
        // through the dialog's accessors.
        auto* list =
            dialog.findChild<CConvertListBox*>(QStringLiteral("IDC_%1").arg(IDC_CONVERT_LIST));
        QVERIFY(list != nullptr);
        QVERIFY(folder_.mkpath("工場A_ライン3_2024-06-12"));
        const QDir deep(folder_.filePath("工場A_ライン3_2024-06-12"));
        const QString wide = WriteFile(deep, QString(60, QChar(u'測')) + ".csv", "");
        // Makes sure the entry really is wider than the list, as the test would prove nothing
        // otherwise.
        QVERIFY(list->fontMetrics().horizontalAdvance(wide) > list->viewport()->width());
        // The wide entry comes last in both cases, so the last row is the one to delete further
        // down.
        Drop(&dialog, keepShortEntry ? QStringList{a_, wide} : QStringList{wide});
        QVERIFY(ScrollBarSettles(list));
        QVERIFY(list->horizontalScrollBar()->isVisible());

        list->setFocus();
        // Clears whatever the drop may have selected, so that the Delete key removes the wide
        // entry alone.
        list->clearSelection();
        list->item(list->count() - 1)->setSelected(true);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->count(), keepShortEntry ? 1 : 0);
        // The same check as before the removal, now with the widest entry gone.
        QVERIFY(ScrollBarSettles(list));
        // The range the widest entry set stays, as the extent only ever grows.
        QVERIFY(list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBar()->maximum(),
                 list->HorizontalExtent() - list->viewport()->width());
        // An enabled Add button shows that the window got round to updating its controls.
        auto* add = dialog.findChild<QAbstractButton*>(QStringLiteral("IDC_%1").arg(IDC_ADD));
        QVERIFY(add != nullptr && add->isEnabled());
    }

  private:
    // Lives as long as the test object and deletes the folder with its files at the end.
    QTemporaryDir temp_;
    QDir folder_;
    QString a_;
    QString b_;
};

QTEST_MAIN(ConvertListTest)
#include "ConvertListTest.moc"
