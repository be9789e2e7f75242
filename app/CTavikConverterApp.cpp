#include "app/CTavikConverterApp.h"

#include "app/AppIcon.h"
#include "app/CTavikConverterDlg.h"
#include "app/QtTranslations.h"
#include "app/UiText.h"
#include "res/Strings.h"

namespace {

// Qt keeps a reference to its arguments for the life of the application.
int g_argc = 1;
char* g_argv[2] = {nullptr, nullptr};

int& ProgramNameOnly(char* programName) {
    g_argv[0] = programName;
    return g_argc;
}

}  // namespace

CTavikConverterApp::CTavikConverterApp(char* programName)
    : QApplication(ProgramNameOnly(programName), g_argv) {
    setApplicationName(UiText(ProductName));
    setApplicationDisplayName(UiText(ProductName));
    setApplicationVersion(UiText(ProductVersion));
    setDesktopFileName(QStringLiteral("tavikconverter"));
    setWindowIcon(AppIcon());
    // Every text of the tool is Japanese whatever the locale, so Qt's buttons and dialogs are too.
    InstallQtTranslations(*this, QLocale(QLocale::Japanese), QtTranslationsFolder());
}

int CTavikConverterApp::InitInstance() {
    CTavikConverterDlg dialog;
    dialog.DoModal();
    return 0;
}
