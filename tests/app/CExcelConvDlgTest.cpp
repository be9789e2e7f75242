// The CSV options page: its validation at Start and the options it hands to the CSV job.
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/CExcelConvDlg.h"
#include "app/CTavikConverterDlg.h"
#include "res/resource.h"

// Lets QTest store a MessageResult in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(MessageResult)

namespace {
// Named because validation() also compares with it to tell the one question from the warnings.
const QString FewRows =
    "分割行数が少ないと、ファイルが大量に作成される可能性があります。続けますか？";
}  // namespace

// Drives the page inside a real dialog. validation() runs once for each row of its table; the
// other two tests cover the getters on their own.
class CExcelConvDlgTest : public QObject {
    Q_OBJECT
  private slots:
    // The rows text must be an integer whichever radio button is chosen, while the checks for 0
    // and for few rows apply only with IDC_SPLIT_GIVEN, even when splitting is off. An accepted
    // page with splitting off has a row limit of 0.
    void validation_data() {
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<uint>("rowLimit");      // when accepted
        QTest::addColumn<bool>("textSelected");  // when refused
        const QString few = FewRows;
        const QString notInteger = "整数を入力してください。";
        const auto yes = MessageResult::Yes;
        const auto no = MessageResult::No;
        QTest::newRow("split off")
            << false << IDC_SPLIT_65536 << "1024" << yes << true << "" << 0u << false;
        QTest::newRow("65536") << true << IDC_SPLIT_65536 << "1024" << yes << true << "" << 65536u
                               << false;
        QTest::newRow("1048576") << true << IDC_SPLIT_1048576 << "1024" << yes << true << ""
                                 << 1048576u << false;
        QTest::newRow("given 1024")
            << true << IDC_SPLIT_GIVEN << "1024" << yes << true << "" << 1024u << false;
        // The queued answer is No, so a question asked here would refuse the page: acceptance
        // shows that 50 is the first count that needs none.
        QTest::newRow("given 50") << true << IDC_SPLIT_GIVEN << "50" << no << true << "" << 50u
                                  << false;
        QTest::newRow("given 49, yes")
            << true << IDC_SPLIT_GIVEN << "49" << yes << true << few << 49u << false;
        QTest::newRow("given 49, no")
            << true << IDC_SPLIT_GIVEN << "49" << no << false << few << 0u << false;
        // Zero is refused outright, with a warning and no choice.
        QTest::newRow("given 0, split off") << false << IDC_SPLIT_GIVEN << "0" << yes << false
                                            << "0は指定できません" << 0u << false;
        QTest::newRow("given 10, split off")
            << false << IDC_SPLIT_GIVEN << "10" << yes << true << few << 0u << false;
        // textSelected is true here although there is nothing to select; the check in validation()
        // allows for empty text.
        QTest::newRow("empty, other radio")
            << true << IDC_SPLIT_65536 << "" << yes << false << notInteger << 0u << true;
        QTest::newRow("not a number")
            << false << IDC_SPLIT_65536 << "12x" << yes << false << notInteger << 0u << true;
        // One more than the largest 32-bit int.
        QTest::newRow("too large for int")
            << false << IDC_SPLIT_65536 << "2147483648" << yes << false << notInteger << 0u << true;
        // A negative count is below 50 and so only raises the question. As an unsigned limit, -5
        // becomes 4294967296 - 5 = 4294967291.
        QTest::newRow("negative, yes")
            << true << IDC_SPLIT_GIVEN << "-5" << yes << true << few << 4294967291u << false;
    }
    void validation() {
        QFETCH(bool, split);
        QFETCH(int, radio);
        QFETCH(QString, rows);
        QFETCH(MessageResult, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(uint, rowLimit);
        QFETCH(bool, textSelected);

        MessageBoxRecorder boxes;
        // Every row queues an answer, including those that expect no box.
        boxes.answers = {answer};
        CTavikConverterDlg dialog;
        // The page must be on the current tab of an active window, or the focus checks at the end
        // could not succeed.
        dialog.FormatTab()->setCurrentIndex(1);
        QVERIFY(ShowAndActivate(dialog));
        CExcelConvDlg& page = *dialog.CsvPage();
        page.Control<QAbstractButton>(IDC_SPLIT_FILE)->setChecked(split);
        page.Control<QAbstractButton>(radio)->setChecked(true);
        auto* edit = page.Control<QLineEdit>(IDC_SPLIT_ROWS);
        edit->setText(rows);
        // Setting the buttons from code sends no clicked signal, so the enabled states are brought
        // up to date by hand.
        page.UpdateControlStates();
        // Takes the focus away from the edit, so that finding it there later shows that UpdateData
        // moved it.
        page.Control(IDC_TIME_OF_DAY)->setFocus();

        QCOMPARE(page.UpdateData(true), accepted);
        QCOMPARE(boxes.Texts(), message.isEmpty() ? QStringList() : QStringList({message}));
        if (!message.isEmpty()) {
            const MessageIcon icon =
                message == FewRows ? MessageIcon::Question : MessageIcon::Warning;
            // shown[0] exists, because the comparison of the texts above would have left the test
            // otherwise.
            QVERIFY(boxes.shown[0].icon == icon);
        }
        if (accepted) {
            // The limit is compared only on acceptance; the 0 in the refused rows is a filler.
            QCOMPARE(page.GetRowLimit(), rowLimit);
        } else {
            // A disabled edit cannot take the focus.
            QCOMPARE(edit->hasFocus(), edit->isEnabled());
            QCOMPARE(edit->hasSelectedText(), textSelected && !rows.isEmpty());
        }
    }

    // The row limit reads the split flag as the last validation stored it, the radio buttons
    // as they are now.
    void rowLimitUsesTheStoredSplitFlag() {
        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        CExcelConvDlg& page = *dialog.CsvPage();
        page.Control<QAbstractButton>(IDC_SPLIT_FILE)->setChecked(true);
        QVERIFY(page.UpdateData(true));
        // Changed after UpdateData stored the flag as true and not validated again. Were the box
        // read directly, the limit would be 0 as in the "split off" row; the radio button chosen
        // next does count at once.
        page.Control<QAbstractButton>(IDC_SPLIT_FILE)->setChecked(false);
        page.Control<QAbstractButton>(IDC_SPLIT_1048576)->setChecked(true);
        QCOMPARE(page.GetRowLimit(), 1048576u);
    }

    void timeStyleFollowsTheRadioButtons() {
        CTavikConverterDlg dialog;
        CExcelConvDlg& page = *dialog.CsvPage();
        QVERIFY(page.GetTimeStyle() == CsvTimeStyle::TimeOfDay);
        page.Control<QAbstractButton>(IDC_MS_SINCE_MIDNIGHT)->setChecked(true);
        QVERIFY(page.GetTimeStyle() == CsvTimeStyle::MsSinceMidnight);
        // The buttons exclude each other, so choosing one must clear the other.
        QVERIFY(!page.Control<QAbstractButton>(IDC_TIME_OF_DAY)->isChecked());
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CExcelConvDlgTest)
#include "CExcelConvDlgTest.moc"
