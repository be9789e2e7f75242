// Times a conversion started from the real window, for comparison with the command-line tool:
// the wall time from Start until the run has ended and its worker has been joined.
//   gui_window_timing [vantrel|csv] OUTPUT_FOLDER FILE...
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "app/CConvertListBox.h"
#include "app/CProgressDlg.h"
#include "app/CTavikConverterApp.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"
#include "res/resource.h"

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class HideWatcher : public QObject {
  public:
    explicit HideWatcher(std::function<void()> onHide) : onHide_(std::move(onHide)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            onHide_();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onHide_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4 || (std::strcmp(argv[1], "vantrel") != 0 && std::strcmp(argv[1], "csv") != 0)) {
        std::fprintf(stderr, "usage: %s vantrel|csv OUTPUT_FOLDER FILE...\n", argv[0]);
        return 2;
    }
    CTavikConverterApp app(argv[0]);
    int errors = 0;
    SetMessageBoxHandler([&](QWidget*, const QString& text, MessageIcon, MessageButtons) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++errors;
        return MessageResult::Ok;
    });
    CTavikConverterDlg dialog;
    dialog.show();
    dialog.FormatTab()->setCurrentIndex(std::strcmp(argv[1], "csv") == 0 ? 1 : 0);
    dialog.Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER)->click();
    dialog.Control<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        dialog.ConvertList()->addItem(QString::fromLocal8Bit(argv[i]));
    }
    dialog.UpdateControlStates();
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }

    // The window thread waits in an event loop, as it does under the real window's own loop.
    QEventLoop loop;
    QObject::connect(&dialog, &CTavikConverterDlg::WorkerFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    // The run itself ends when the job hides the progress window; the worker then still waits
    // out the job's end-of-run pause, which the console does not.
    double runEnded = 0;
    HideWatcher watcher([&] { runEnded = static_cast<double>(clock.nsecsElapsed()) / 1e9; });
    dialog.ProgressDlg()->installEventFilter(&watcher);
    const double cpuBefore = ProcessCpuSeconds();
    clock.start();
    dialog.OnStart();
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // Both threads' processor time, so a busy machine does not blur the comparison.
    std::printf("window: %.3f s wall, %.3f s cpu, run ended after %.3f s\n", seconds,
                ProcessCpuSeconds() - cpuBefore, runEnded);
    return errors == 0 ? 0 : 1;
}
