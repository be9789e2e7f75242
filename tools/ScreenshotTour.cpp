// Opens the real main window and saves pictures of it for the documentation: each format tab,
// the About box, a run in progress and a results list with every status. Run by
// scripts/screenshots.sh under a virtual X server.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "app/CAboutDlg.h"
#include "app/CConvertListBox.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterApp.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"

namespace {

bool Save(QWidget* widget, const QString& path) {
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

QString Write(const QDir& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
    file.write(bytes);
    return file.fileName();
}

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    CTavikConverterApp app(argv[0]);
    CTavikConverterDlg dialog;
    dialog.show();
    Settle();
    bool ok = Save(&dialog, out.filePath("main-vantrel-tab.png"));
    dialog.m_FormatTab->setCurrentIndex(1);
    Settle();
    ok = Save(&dialog, out.filePath("main-csv-tab.png")) && ok;
    CAboutDlg about(&dialog);
    about.show();
    Settle();
    ok = Save(&about, out.filePath("about-box.png")) && ok;
    about.hide();
    dialog.m_FormatTab->setCurrentIndex(0);

    // A run over one file of each outcome; the last, large one is pictured half way and then
    // aborted. The error box is answered at once.
    SetMessageBoxHandler(
        [](QWidget*, const QString&, MessageIcon, MessageButtons) { return MessageResult::Ok; });
    QTemporaryDir temp(QDir::tempPath() + "/tavik-demo-XXXXXX");
    const QDir logs(temp.path());
    const QByteArray line = "sens,,12345678,120,-35,1002\r\n";
    const QString big = Write(logs, "walk-0612.log", line.repeated(400000));
    dialog.m_ConvertList->addItems({Write(logs, "run-0610.log", line.repeated(1200)),
                                    Write(logs, "jump-0611.log", "OK\r\n" + line.repeated(900)),
                                    Write(logs, "idle-0611.log", "OK\r\nOK\r\n"),
                                    logs.filePath("lost-0612.log"), big});
    dialog.UpdateControlStates();
    bool pictured = false;
    QObject::connect(
        dialog.m_pProgressDlg->m_FileProgress, &QProgressBar::valueChanged, &dialog,
        [&](int percent) {
            if (pictured || percent < 40 ||
                dialog.m_pProgressDlg->findChild<QLabel*>("IDC_1022")->text() != "変換元：" + big) {
                return;
            }
            pictured = true;
            ok = Save(dialog.m_pProgressDlg, out.filePath("progress-window.png")) && ok;
            ok = Save(&dialog, out.filePath("main-during-run.png")) && ok;
            dialog.m_pProgressDlg->findChild<QPushButton*>("IDC_1021")->click();
        });
    dialog.OnStart();
    while (dialog.IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    Settle();
    ok = pictured && Save(&dialog, out.filePath("results-every-status.png")) && ok;
    return ok ? 0 : 1;
}
