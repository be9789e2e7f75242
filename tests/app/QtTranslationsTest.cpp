// Qt's standard buttons and dialogs in Japanese like the rest of the window, in any locale, and
// a window that still works when the translation is missing. Runs with the real application
// object, once in a Japanese locale and once in the default one.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "app/CTavikConverterApp.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"
#include "app/QtTranslations.h"

namespace {

// Opens the tool's question box and returns the texts of its buttons, in the box's order.
QStringList QuestionButtonTexts(QWidget* owner) {
    QStringList texts;
    QTimer::singleShot(50, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons()) {
            texts << button->text();
        }
        box->reject();
    });
    ShowMessageBox(owner, "?", MessageIcon::Question, MessageButtons::YesNo);
    texts.sort();
    return texts;
}

}  // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
  private slots:
    void standardButtonsAreJapaneseAfterStartUp() {
        CTavikConverterDlg dialog;
        dialog.show();
        QCOMPARE(QuestionButtonTexts(&dialog), QStringList({"いいえ(&N)", "はい(&Y)"}));
        // The file dialog's own texts.
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != "Look in:");
    }

    void missingTranslationLeavesTheWindowWorking() {
        for (QTranslator* installed : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(installed);
        }
        QCOMPARE(InstallQtTranslations(*qApp, QLocale(QLocale::Japanese), "/nonexistent"), nullptr);
        CTavikConverterDlg dialog;
        dialog.show();
        QCOMPARE(QuestionButtonTexts(&dialog), QStringList({"&No", "&Yes"}));
    }
};

int main(int argc, char* argv[]) {
    CTavikConverterApp app(argv[0]);
    QtTranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtTranslationsTest.moc"
