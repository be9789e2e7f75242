// Opens the real main window and saves pictures of it for the documentation: each format tab
// and the About box. Run by scripts/screenshots.sh under a virtual X server.
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "app/CAboutDlg.h"
#include "app/CTavikConverterApp.h"
#include "app/CTavikConverterDlg.h"

namespace {

bool Save(QWidget* widget, const QString& path) {
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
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
    return ok ? 0 : 1;
}
