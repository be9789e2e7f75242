// The output folder settings of the main dialog: the mode, Browse, and the folder's check and
// creation at Start.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <filesystem>
#include <system_error>

#include "app/CTavikConverterDlg.h"
#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "fileio/FileError.h"
#include "res/Strings.h"
#include "res/resource.h"

// A click on either mode only makes the dialog work out again which output controls are enabled.
void CTavikConverterDlg::OnOutputModeClicked() {
    UpdateOutputControlStates();
}

void CTavikConverterDlg::OnBrowse() {
    // Cancelling yields no value, so the folder already in the edit stays as it is.
    if (const auto folder = RunChooseFolderDialog(this, UiText(BrowseFolderTitle))) {
        Control<QLineEdit>(IDC_OUTPUT_FOLDER)->setText(QDir::toNativeSeparators(*folder));
    }
}

// Returns true only when the folder is there as a directory or has just been created, missing
// parents included.
bool CTavikConverterDlg::PrepareOutputFolder() {
    auto* edit = Control<QLineEdit>(IDC_OUTPUT_FOLDER);
    QString folder = edit->text();
    if (folder.isEmpty()) {
        ShowMessageBox(this, UiText(NoOutputFolderMessage), MessageIcon::Error, MessageButtons::Ok);
        edit->setFocus();
        return false;
    }
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    // The path is built from bytes in the system's file name encoding, not from UTF-16 text.
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    // A folder that does not exist yet may have left an error here; from now on only the
    // creation's own outcome counts.
    error.clear();
    std::filesystem::create_directories(path, error);
    if (error) {
        if (const auto reason = SystemErrorText(error.value())) {
            ShowMessageBox(this, folder + QLatin1Char('\n') + UiText(*reason), MessageIcon::Error,
                           MessageButtons::Ok);
        }
        return false;
    }
    return true;
}
