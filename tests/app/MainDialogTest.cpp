// The main window's start-up state, enable rules, tabs, keyboard rules, close and window menu.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

#include "GuiTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CConvertListBox.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterDlg.h"
#include "app/CVantrelConvDlg.h"
#include "app/DialogBuilder.h"
#include "res/Dialogs.h"

namespace {

// One digit per control in the order of the list, so "1110000" means the first three are enabled
// and the rest disabled. It overloads the main dialog's function of the same name in the shared
// header, and the argument's type picks the one that runs.
QString EnabledPattern(const CExcelConvDlg& page) {
    QString pattern;
    for (int id : {IDC_TIME_OF_DAY, IDC_MS_SINCE_MIDNIGHT, IDC_SPLIT_FILE, IDC_SPLIT_65536,
                   IDC_SPLIT_1048576, IDC_SPLIT_GIVEN, IDC_SPLIT_ROWS}) {
        pattern += page.Control(id)->isEnabled() ? '1' : '0';
    }
    return pattern;
}

// Clicks a radio button or check box on its indicator, as only the indicator and the text take
// clicks.
void Click(QWidget* button) {
    // Six pixels from the left edge at mid height lands on the indicator. The middle of a wide
    // button may lie to the right of its text, where a click would change nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

}  // namespace

// Each test builds its own dialog, so no list entry, check or tab carries over to the next.
// HeldRunDialog serves the tests that need a busy window for as long as they like; the close test
// makes a real run instead.
class MainDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void startsIdleWithTheDefaults() {
        CTavikConverterDlg dialog;
        // The window has to be shown first, as isVisible() on a tab page is false while its
        // top-level window is hidden.
        QVERIFY(ShowAndActivate(dialog));
        QCOMPARE(dialog.windowTitle(), QString("TavikConverter"));
        QCOMPARE(dialog.FormatTab()->currentIndex(), 0);
        QCOMPARE(dialog.FormatTab()->tabText(0), QString("Vantrel形式"));
        QCOMPARE(dialog.FormatTab()->tabText(1), QString("CSV形式"));
        QVERIFY(dialog.VantrelPage()->isVisible());
        QVERIFY(!dialog.CsvPage()->isVisible());
        QVERIFY(dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_SOURCE)->isChecked());
        QVERIFY(!dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->isChecked());
        // Read in order: both output radio buttons on, folder edit and browse button off because
        // the source folder is chosen, Add on, Remove and Start off because the list is empty,
        // Exit on.
        QCOMPARE(EnabledPattern(dialog), QString("11001001"));
        QVERIFY(dialog.Control<QPushButton>(IDC_ADD)->isDefault());
        QVERIFY(!dialog.ProgressDlg()->isVisible());
        QVERIFY(dialog.ConvertList()->count() == 0 &&
                dialog.ResultList()->topLevelItemCount() == 0);

        CExcelConvDlg& page = *dialog.CsvPage();
        QVERIFY(page.Control<QAbstractButton>(IDC_TIME_OF_DAY)->isChecked());
        QVERIFY(page.Control<QAbstractButton>(IDC_SPLIT_65536)->isChecked());
        QVERIFY(!page.Control<QAbstractButton>(IDC_SPLIT_FILE)->isChecked());
        QCOMPARE(page.Control<QLineEdit>(IDC_SPLIT_ROWS)->text(), QString("1024"));
        // The time options and the split box are on. The three split sizes and the row edit stay
        // off while the split box is unchecked, even though one size is already checked.
        QCOMPARE(EnabledPattern(page), QString("1110000"));
    }

    void resultListHasTheSixColumns() {
        CTavikConverterDlg dialog;
        const QTreeWidgetItem* header = dialog.ResultList()->headerItem();
        const QStringList expected = {
            "状態",           "変換元ファイル",     "変換先ファイル",
            "出力データ個数", "スキップデータ個数", "スキップデータバイト数"};
        QCOMPARE(dialog.ResultList()->columnCount(), 6);
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(header->text(column), expected[column]);
            // The path columns may give up width so that every header is in view.
            const bool pathColumn = column == 1 || column == 2;
            // Columns 1 and 2 need only the width of their header text, while the other four must
            // keep at least the width given in ResultColumnWidths.
            QVERIFY(dialog.ResultList()->columnWidth(column) >=
                    (pathColumn ? dialog.ResultList()->header()->sectionSizeHint(column)
                                : ResultColumnWidths[column]));
        }
        // The mask drops the vertical bits, so only the horizontal alignment is compared.
        QCOMPARE(header->textAlignment(0) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
        QVERIFY(!dialog.ResultList()->header()->sectionsClickable());
        QVERIFY(!dialog.ResultList()->isSortingEnabled());
    }

    // The controls stand where the resource table puts them: a control may only grow, and the
    // controls of the output settings group move down below its title together.
    void controlsFollowTheResourceTable() {
        CTavikConverterDlg dialog;
        // Template units scale with the font, so the expected pixels are worked out from the
        // dialog's own font and not fixed in the test.
        const DialogUnits units(dialog.font());
        QCOMPARE(dialog.size(), QSize(units.X(MainDialog.cx), units.Y(MainDialog.cy)));
        // The folder edit neither grows nor gives way: it shows the group's shift.
        const int groupShift = dialog.Control(IDC_OUTPUT_FOLDER)->y() - units.Y(174);
        // The group may move down or stay, but not up. The same shift is then expected of every
        // control in the group, so one that moved by itself fails below.
        QVERIFY(groupShift >= 0);
        for (const ControlTemplate& control : MainDialog.controls) {
            if (control.id == IDC_STATIC) {
                // Lookup goes by a name made from the id, which cannot tell apart controls that
                // share this one.
                continue;
            }
            QWidget* widget = dialog.findChild<QWidget*>(ControlName(control.id));
            QVERIFY2(widget != nullptr, qPrintable(ControlName(control.id)));
            // Both limits are in template units and both must hold: a control at 250,130 is
            // expected to shift with the group, one at 250,100 is not.
            const bool inGroup = control.x >= 246 && control.y >= 126;
            const QRect expected = units.Rect(control.x, control.y, control.cx, control.cy)
                                       .translated(0, inGroup ? groupShift : 0);
            const QRect actual = widget->geometry();
            // Containing the expected rectangle allows growth on any side but no shrinking and no
            // move that uncovers part of it. The folder edit is held to its top left corner alone,
            // so its size is free.
            QVERIFY2(actual.contains(expected) ||
                         (control.id == IDC_OUTPUT_FOLDER && actual.left() == expected.left() &&
                          actual.top() == expected.top()),
                     qPrintable(ControlName(control.id)));
        }
    }

    // The progress window asks the window manager for no frame, so none can give it a close,
    // minimise or maximise box; its own caption stands in for the title bar.
    void progressWindowHasNoWindowButtons() {
        CTavikConverterDlg dialog;
        const CProgressDlg& progress = *dialog.ProgressDlg();
        QVERIFY(progress.windowFlags() & Qt::FramelessWindowHint);
        // Comparing the masked flags with an empty set requires each of these hints to be absent;
        // a plain test for non-zero would not show that.
        QCOMPARE(progress.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                           Qt::WindowSystemMenuHint),
                 Qt::WindowFlags());
        const auto* caption = progress.findChild<QLabel*>("caption");
        QVERIFY(caption != nullptr);
        QCOMPARE(caption->text(), QString("進行状況"));
        QCOMPARE(progress.windowTitle(), QString("進行状況"));
        // The caption sits above the client area, which has the template's size.
        const auto* client = progress.findChild<QWidget*>("client");
        const DialogUnits units(progress.font());
        QCOMPARE(client->size(), QSize(units.X(ProgressDialog.cx), units.Y(ProgressDialog.cy)));
        // QRect::bottom() is the last row inside the rectangle, so touching is allowed: a caption
        // at 0 with height 20 has bottom 19, and a client area starting at 20 passes.
        QVERIFY(caption->geometry().bottom() < client->geometry().top());
    }

    // Each row is one run of enableRule, which fetches the columns by these names, so a renamed
    // column must be renamed there too.
    void enableRule_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("chosenFolder");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("expected");  // 1012 1013 1011 1014 Add Remove Start Exit
        QTest::newRow("idle, empty list") << 0 << false << false << false << "11001001";
        QTest::newRow("idle, entries") << 2 << false << false << false << "11001011";
        QTest::newRow("idle, selection") << 2 << true << false << false << "11001111";
        QTest::newRow("idle, chosen folder") << 0 << false << true << false << "11111001";
        // Entries, a selection and a chosen folder would each enable something when idle; having
        // all three here shows that a run overrides them.
        QTest::newRow("running, everything") << 2 << true << true << true << "00000000";
    }
    void enableRule() {
        QFETCH(int, entries);
        QFETCH(bool, selected);
        QFETCH(bool, chosenFolder);
        QFETCH(bool, running);
        QFETCH(QString, expected);
        HeldRunDialog dialog;
        for (int i = 0; i < entries; ++i) {
            dialog.ConvertList()->addItem(QString("/tmp/file%1").arg(i));
        }
        if (selected) {
            // Selects the last entry, so a row with a selection needs at least one entry; with
            // none, item(-1) would be null.
            dialog.ConvertList()->item(entries - 1)->setSelected(true);
        }
        dialog.Control<QAbstractButton>(chosenFolder ? IDC_OUTPUT_TO_FOLDER : IDC_OUTPUT_TO_SOURCE)
            ->setChecked(true);
        if (running) {
            // The worker now waits until it is released. The dialog's destructor calls Finish, so
            // a failed check that leaves this function early still lets the thread end.
            dialog.Hold();
        }
        // Applies the whole rule to the state set up above, so the result does not depend on which
        // signal last updated which control.
        dialog.UpdateControlStates();
        QCOMPARE(EnabledPattern(dialog), expected);
        // The lists and the tabs stay usable in every state.
        QVERIFY(dialog.ConvertList()->isEnabled() && dialog.ResultList()->isEnabled() &&
                dialog.FormatTab()->isEnabled());
    }

    // UpdateControlStates is not called here, unlike in enableRule: the clicks and selection
    // changes themselves must bring the controls up to date.
    void clicksReapplyTheirPartOfTheRule() {
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        Click(dialog.Control(IDC_OUTPUT_TO_FOLDER));
        QVERIFY(dialog.Control(IDC_OUTPUT_FOLDER)->isEnabled() &&
                dialog.Control(IDC_BROWSE)->isEnabled());
        Click(dialog.Control(IDC_OUTPUT_TO_SOURCE));
        QVERIFY(!dialog.Control(IDC_OUTPUT_FOLDER)->isEnabled() &&
                !dialog.Control(IDC_BROWSE)->isEnabled());

        dialog.ConvertList()->addItem("/tmp/a");
        dialog.ConvertList()->item(0)->setSelected(true);
        QVERIFY(dialog.Control(IDC_REMOVE)->isEnabled());
        dialog.ConvertList()->clearSelection();
        QVERIFY(!dialog.Control(IDC_REMOVE)->isEnabled());
    }

    void csvPageFollowsItsRule() {
        HeldRunDialog dialog;
        // The CSV page has to be the current tab before its controls are clicked, as the other tab
        // is in front at start.
        dialog.FormatTab()->setCurrentIndex(1);
        QVERIFY(ShowAndActivate(dialog));
        CExcelConvDlg& page = *dialog.CsvPage();
        // Order: 1023 1024 1006 1007 1008 1009 1010.
        Click(page.Control(IDC_SPLIT_FILE));
        // Splitting is now on, which frees the three sizes, but the row edit stays off because
        // 65536 is still the checked size.
        QCOMPARE(EnabledPattern(page), QString("1111110"));
        Click(page.Control(IDC_SPLIT_GIVEN));
        QCOMPARE(EnabledPattern(page), QString("1111111"));
        // The edit follows its radio button, not the split box.
        Click(page.Control(IDC_SPLIT_FILE));
        // Switching splitting off disables the three sizes but leaves the given-size button
        // checked, so the edit alone stays enabled at the end.
        QCOMPARE(EnabledPattern(page), QString("1110001"));

        // A run disables every option, keeps the checks, and gives the options back at its end.
        dialog.Hold();
        QCOMPARE(EnabledPattern(page), QString("0000000"));
        QVERIFY(page.Control<QAbstractButton>(IDC_SPLIT_GIVEN)->isChecked());
        // Finish is false if the run has not ended within ten seconds. The check after it needs an
        // idle window.
        QVERIFY(dialog.Finish());
        QCOMPARE(EnabledPattern(page), QString("1110001"));
    }

    void tabsShowExactlyTheSelectedPage() {
        HeldRunDialog dialog;
        QVERIFY(ShowAndActivate(dialog));
        dialog.Hold();  // switching is allowed during a run too
        // Starts with the tab that is not current, so each step is a real change, and returns to
        // tab 1 to show that a page can come back.
        for (int tab : {1, 0, 1}) {
            dialog.FormatTab()->setCurrentIndex(tab);
            QCOMPARE(dialog.CsvPage()->isVisible(), tab == 1);
            QCOMPARE(dialog.VantrelPage()->isVisible(), tab == 0);
        }
        QCOMPARE(dialog.CsvPage()->geometry(), dialog.VantrelPage()->geometry());
    }

    void pagesStandOnTheContentColour() {
        CTavikConverterDlg dialog;
        // The casts give both pages one pointer type, which a braced list in a range-based for
        // needs.
        for (CTabPageDlg* page : {static_cast<CTabPageDlg*>(dialog.CsvPage()),
                                  static_cast<CTabPageDlg*>(dialog.VantrelPage())}) {
            // Without this flag a child widget does not paint its own Window colour, and the
            // palette check below would say nothing about what is seen.
            QVERIFY(page->autoFillBackground());
            QCOMPARE(page->palette().color(QPalette::Window),
                     page->palette().color(QPalette::Base));
            QVERIFY(!page->Control<QWidget>(IDC_STATIC));
        }
        // The check box has no background of its own to match by chance: it should take the page's
        // palette, or it would stand out as a patch.
        QCOMPARE(dialog.CsvPage()->Control(IDC_SPLIT_FILE)->palette().color(QPalette::Window),
                 dialog.CsvPage()->palette().color(QPalette::Base));
    }

    void escapeNeverClosesTheWindow() {
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        // An entry in the list lets Start be enabled, and a disabled button could not take the
        // focus in the loop below.
        dialog.ConvertList()->addItem("/tmp/a");
        dialog.UpdateControlStates();
        for (int id : {IDC_CONVERT_LIST, IDC_START, IDC_ADD}) {
            dialog.Control(id)->setFocus();
            QTest::keyClick(dialog.Control(id), Qt::Key_Escape);
            QVERIFY2(dialog.isVisible(), qPrintable(ControlName(id)));
        }
        // A QDialog normally answers Escape with reject(). Zero is the rejected code and also the
        // starting value, so this rules out an accept, while the visibility checks rule out a
        // reject.
        QCOMPARE(dialog.result(), 0);
    }

    void enterPressesAddUnlessAnotherButtonHasTheFocus() {
        // The stub answers at once with an empty result, so no real file dialog blocks the test,
        // and its counter shows how often Add was pressed.
        OpenFilesStub stub({});
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        // Choosing the folder option enables the folder edit, which could not take the focus
        // otherwise.
        dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->click();
        for (int id : {IDC_CONVERT_LIST, IDC_OUTPUT_FOLDER, IDC_RESULT_LIST}) {
            dialog.Control(id)->setFocus();
            QTest::keyClick(dialog.Control(id), Qt::Key_Return);
        }
        QCOMPARE(stub.calls, 3);

        // On Remove, Enter presses Remove.
        dialog.ConvertList()->addItems({"/tmp/a", "/tmp/b"});
        // Remove is enabled by a selection, and it must be enabled before it can take the focus
        // and the key.
        dialog.ConvertList()->item(0)->setSelected(true);
        dialog.Control(IDC_REMOVE)->setFocus();
        QTest::keyClick(dialog.Control(IDC_REMOVE), Qt::Key_Return);
        // Still three, so the key went to the focused button and did not reach the default button
        // as well.
        QCOMPARE(stub.calls, 3);
        QCOMPARE(dialog.ConvertList()->count(), 1);
    }

    void closeAsksOnlyWhileRunning() {
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        // The close comes while the run's error box for a missing file is open; it is refused.
        dialog.ConvertList()->addItem(QDir::temp().filePath("tavik-missing-close.log"));
        bool visibleAfterNo = false;
        // Closing from inside the error box opens the question box, which calls this function
        // again. The icon test stops that second call from closing once more. The question gets
        // the recorder's default answer, No, so the window should still be visible.
        boxes.onShow = [&](const ShownMessage& message) {
            if (message.icon == MessageIcon::Error) {
                dialog.OnSysCommand(SC_CLOSE);
                visibleAfterNo = dialog.isVisible();
            }
        };
        dialog.OnStart();
        // Waiting this way keeps the event loop going, which a plain sleep would not, so the run
        // can report to the window and end.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 10000));
        QVERIFY(visibleAfterNo);
        // A box is recorded before onShow runs, so the error is at index 0 and the question raised
        // from within it at index 1.
        QCOMPARE(boxes.shown.size(), size_t(2));
        QCOMPARE(boxes.shown[1].text, QString("処理中ですが、終了しますか？"));
        QVERIFY(boxes.shown[1].icon == MessageIcon::Question &&
                boxes.shown[1].buttons == MessageButtons::YesNo);
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        // The count has not moved since the run ended, so the idle close asked nothing.
        QCOMPARE(boxes.shown.size(), size_t(2));
    }

    void aboutBoxOpensFromTheWindowMenuInBothStates() {
        HeldRunDialog dialog;
        QVERIFY(ShowAndActivate(dialog));
        auto* menu = dialog.findChild<QMenu*>();
        QVERIFY(menu != nullptr);
        QAction* about = nullptr;
        for (QAction* action : menu->actions()) {
            // The text is matched whole, including the mnemonic marker and the dots, so a change
            // to the menu's wording must be made here too.
            if (action->text() == "バージョン情報 TavikConverter(&A)...") {
                about = action;
            }
        }
        QVERIFY(about != nullptr);
        for (bool running : {false, true}) {
            if (running) {
                dialog.Hold();
            }
            // A fresh list for each pass, so texts seen while idle cannot satisfy the checks made
            // during the run.
            QStringList seen;
            // The timer is set before the trigger because the modal box holds up this function
            // until it is closed. The box's own event loop fires the timer, which reads the texts
            // and accepts the box. If no About box is up by then, the list stays empty and the
            // checks fail.
            QTimer::singleShot(50, [&] {
                if (auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                    seen << box->windowTitle();
                    for (auto* label : box->findChildren<QLabel*>()) {
                        seen << label->text();
                    }
                    box->accept();
                }
            });
            about->trigger();
            QVERIFY(seen.contains("バージョン情報 TavikConverter"));
            QVERIFY(seen.contains("TavikConverter, Version 1.0.0.5"));
        }
    }
};

QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
