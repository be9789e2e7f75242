// Opens the real main window and saves pictures of it for the documentation: each format tab
// (the empty list with its hint), the About box, the standard dialogs (Add, the folder browser,
// a question box), a run in progress, a results list with every status, a row's tooltip and
// context menu. Run by scripts/screenshots.sh under a virtual X server with a window manager,
// whose frames the pictures show.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "app/CAboutDlg.h"
#include "app/CConvertListBox.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterApp.h"
#include "app/CTavikConverterDlg.h"
#include "app/ConvertListPanel.h"
#include "app/MessageBox.h"
#include "app/OutputFolderPanel.h"
#include "app/ResultsPanel.h"
#include "app/RunController.h"
#include "res/resource.h"

namespace {

// Lets the window manager frame and the widgets paint what was just shown.
void Settle(int milliseconds = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The screen within area (the window manager's frames and any window on top included), or the
// widget alone where there is no screen to take it from.
bool SaveArea(QWidget* widget, QRect area, const QString& path) {
    QPixmap picture;
    if (QGuiApplication::platformName() == "xcb") {
        picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                               area.height());
    } else {
        picture = widget->grab();
    }
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

bool Save(QWidget* window, const QString& path) {
    return SaveArea(window, window->frameGeometry(), path);
}

// Opens a modal dialog through open, pictures it once it has settled, and closes it.
bool SaveModal(const QString& path, const std::function<void()>& open) {
    bool saved = false;
    QTimer::singleShot(1500, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            saved = Save(modal, path);
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    });
    open();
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
    Settle(800);
    bool ok = Save(&dialog, out.filePath("main-vantrel-tab.png"));
    dialog.FormatTab()->setCurrentIndex(1);
    Settle();
    ok = Save(&dialog, out.filePath("main-csv-tab.png")) && ok;
    dialog.FormatTab()->setCurrentIndex(0);
    CAboutDlg about(&dialog);
    about.show();
    Settle();
    ok = Save(&about, out.filePath("about-box.png")) && ok;
    about.hide();

    // Qt's own dialogs, in the user's language, opened in the folder of the logs converted below.
    QTemporaryDir temp(QDir::tempPath() + "/tavik-demo-XXXXXX");
    const QDir logs(temp.path());
    const QByteArray line = "sens,,12345678,120,-35,1002\r\n";
    const QString big = Write(logs, "walk-0612.log", line.repeated(400000));
    QDir::setCurrent(logs.path());
    ok = SaveModal(out.filePath("add-dialog.png"), [&] { dialog.ListPanel().OnAdd(); }) && ok;
    dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->click();
    ok = SaveModal(out.filePath("folder-dialog.png"), [&] { dialog.OutputPanel().OnBrowse(); }) &&
         ok;
    dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_SOURCE)->click();
    dialog.Run().Flags().m_bConverting = true;
    ok =
        SaveModal(out.filePath("close-question.png"), [&] { dialog.OnSysCommand(SC_CLOSE); }) && ok;
    dialog.Run().Flags().m_bConverting = false;

    // A run over one file of each outcome after a few earlier rows; the last, large one is
    // pictured half way and then aborted. The error box is answered at once.
    SetMessageBoxHandler(
        [](QWidget*, const QString&, MessageIcon, MessageButtons) { return MessageResult::Ok; });
    for (int day = 1; day <= 6; ++day) {
        const QString name = QString("warmup-06%1.log").arg(day, 2, 10, QChar('0'));
        dialog.ConvertList()->addItem(Write(logs, name, line.repeated(100)));
    }
    dialog.ConvertList()->addItems({Write(logs, "run-0610.log", line.repeated(1200)),
                                    Write(logs, "jump-0611.log", "OK\r\n" + line.repeated(900)),
                                    Write(logs, "idle-0611.log", "OK\r\nOK\r\n"),
                                    logs.filePath("lost-0612.log"), big});
    dialog.UpdateControlStates();
    bool pictured = false;
    QObject::connect(
        dialog.ProgressDlg()->FileProgress(), &QProgressBar::valueChanged, &dialog,
        [&](int percent) {
            if (pictured || percent < 40 ||
                dialog.ProgressDlg()->findChild<QLabel*>("IDC_1022")->text() != "変換元：" + big) {
                return;
            }
            pictured = true;
            Settle(200);
            ok = Save(dialog.ProgressDlg(), out.filePath("progress-window.png")) && ok;
            ok = Save(&dialog, out.filePath("main-during-run.png")) && ok;
            dialog.ProgressDlg()->findChild<QPushButton*>("IDC_1021")->click();
        });
    dialog.OnStart();
    while (dialog.IsRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    Settle();
    ok = pictured && Save(&dialog, out.filePath("results-every-status.png")) && ok;

    // A row's whole paths as its tooltip, and its context menu.
    QTreeWidget* results = dialog.ResultList();
    QTreeWidgetItem* row = results->topLevelItem(results->topLevelItemCount() - 4);
    const QRect cell =
        results->visualRect(results->model()->index(results->indexOfTopLevelItem(row), 2));
    const QPoint at = results->viewport()->mapToGlobal(cell.center());
    QToolTip::showText(at, row->toolTip(2), results->viewport());
    Settle(600);
    const QRect around = dialog.frameGeometry();
    ok = SaveArea(&dialog, around, out.filePath("results-tooltip.png")) && ok;
    QToolTip::hideText();
    auto menu = dialog.Results().RowMenu(row);
    menu->popup(at);
    Settle(400);
    ok = SaveArea(&dialog, around, out.filePath("results-context-menu.png")) && ok;
    menu->hide();

    // The conversion list with an entry wider than itself, and once that entry is removed
    // while a shorter one stays: the scroll range stays, and the window goes on working.
    QDir().mkpath(logs.filePath("工場A_ライン3_2024-06-12"));
    const QDir plant(logs.filePath("工場A_ライン3_2024-06-12"));
    const QString wide =
        Write(plant, "加速度_角速度_温度_記録_第二ライン_午前の部_センサ3.log", line);
    dialog.ListPanel().OnDropFiles({Write(logs, "run-0613.log", line), wide});
    Settle();
    ok = Save(&dialog, out.filePath("list-wide-entry.png")) && ok;
    dialog.ConvertList()->clearSelection();
    dialog.ConvertList()->item(dialog.ConvertList()->count() - 1)->setSelected(true);
    dialog.ListPanel().OnRemove();
    Settle(800);
    ok = Save(&dialog, out.filePath("list-wide-entry-removed.png")) && ok;
    return ok ? 0 : 1;
}
