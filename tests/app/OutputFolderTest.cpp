// The output folder settings: Browse, the check and creation of the chosen folder, and the
// system's error texts.
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "GuiTestSupport.h"
#include "app/CTavikConverterDlg.h"
#include "res/resource.h"

// Each test builds a real CTavikConverterDlg and replaces only what would wait for a person: the
// folder chooser through SetChooseFolderHandler, the message boxes through MessageBoxRecorder.
class OutputFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void browseReplacesTheTextOnlyWhenConfirmed() {
        std::optional<QString> answer;
        QString title;
        // The handler captures answer by reference. It is empty at the first OnBrowse, which acts
        // as a cancelled chooser, and is set before the second call.
        const auto previous = SetChooseFolderHandler([&](QWidget*, const QString& shownTitle) {
            title = shownTitle;
            return answer;
        });
        CTavikConverterDlg dialog;
        auto* edit = dialog.Control<QLineEdit>(IDC_OUTPUT_FOLDER);
        edit->setText("/typed");
        dialog.OutputPanel().OnBrowse();
        QCOMPARE(title, QString("フォルダの選択"));
        QCOMPARE(edit->text(), QString("/typed"));
        answer = "/picked/folder";
        dialog.OutputPanel().OnBrowse();
        QCOMPARE(edit->text(), QString("/picked/folder"));
        SetChooseFolderHandler(previous);
    }

    void prepareOutputFolder_data() {
        QTest::addColumn<QString>("text");  // "@" stands for the temporary folder
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");  // "@" as above; "%E" the text of ENOTDIR
        QTest::newRow("empty") << "" << false << "保存フォルダを指定してください。";
        QTest::newRow("existing") << "@/out" << true << "";
        QTest::newRow("existing, closing separator") << "@/out/" << true << "";
        QTest::newRow("missing parents") << "@/new/x/y" << true << "";
        QTest::newRow("missing, closing separator") << "@/new2/x/" << true << "";
        // "file" is a regular file, so no folder can be made below it. The expected message shows
        // the path with a closing separator, although the typed text has none.
        QTest::newRow("under a file") << "@/file/sub" << false << "@/file/sub/\n%E";
    }
    void prepareOutputFolder() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QTemporaryDir temp;
        QVERIFY(QDir(temp.path()).mkdir("out"));
        WriteFile(QDir(temp.path()), "file", "x");
        // With a temporary folder /tmp/t, "@/new/x/y" becomes "/tmp/t/new/x/y", where only /tmp/t
        // exists, so three levels have to be created.
        text.replace("@", temp.path());
        message.replace("@", temp.path()).replace("%E", QString::fromLocal8Bit(strerror(ENOTDIR)));

        MessageBoxRecorder boxes;
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->click();
        auto* edit = dialog.Control<QLineEdit>(IDC_OUTPUT_FOLDER);
        edit->setText(text);
        // The focus is moved off the edit first, so that the last check can tell whether
        // PrepareFolder brought it back.
        dialog.Control(IDC_ADD)->setFocus();

        QCOMPARE(dialog.OutputPanel().PrepareFolder(), accepted);
        QCOMPARE(edit->text(), text);  // the text stays as the user left it
        if (accepted) {
            QVERIFY(boxes.shown.empty());
            QVERIFY(QFileInfo(text).isDir());
        } else {
            QCOMPARE(boxes.Texts(), QStringList({message}));
            QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
        }
        // Only the empty text sends the user back to the edit. A folder that could not be created
        // leaves the focus where it was.
        QCOMPARE(edit->hasFocus(), text.isEmpty());
    }
};

QTEST_MAIN(OutputFolderTest)
#include "OutputFolderTest.moc"
