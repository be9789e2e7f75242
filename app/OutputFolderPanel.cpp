/*
 * Binds the dialog's output controls into one unit that reports a change of mode, fills the folder
 * edit from Browse and makes the folder ready for writing. The edit's text is the only copy of the
 * folder: Browse writes it, and both the check and the run's path read it afresh. PrepareFolder
 * therefore has to succeed before Folder's result is used for output.
 */
#include "app/OutputFolderPanel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "fileio/FileError.h"
#include "res/Strings.h"

OutputFolderPanel::OutputFolderPanel(QWidget* owner, QAbstractButton* toSource,
                                     QAbstractButton* toFolder, QLineEdit* folder, QWidget* browse)
    : QObject(owner),
      m_owner(owner),
      m_toSource(toSource),
      m_toFolder(toFolder),
      m_folder(folder),
      m_browse(browse) {
    for (QAbstractButton* mode : {m_toSource, m_toFolder}) {
        connect(mode, &QAbstractButton::clicked, this, &OutputFolderPanel::ModeClicked);
    }
    // browse must be a QPushButton: for another widget the cast gives null and no click arrives.
    connect(qobject_cast<QPushButton*>(m_browse), &QPushButton::clicked, this,
            &OutputFolderPanel::OnBrowse);
    // setChecked does not emit clicked, so ModeClicked stays silent here and the owner sets the
    // first enabled states itself.
    m_toSource->setChecked(true);
}

bool OutputFolderPanel::ToFolder() const {
    return m_toFolder->isChecked();
}

// Gives the text as it stands in the edit, without the separator that PrepareFolder adds to its
// own copy.
std::string OutputFolderPanel::Folder() const {
    return QFile::encodeName(m_folder->text()).toStdString();
}

void OutputFolderPanel::SetEnabled(bool mode, bool folder) {
    m_toSource->setEnabled(mode);
    m_toFolder->setEnabled(mode);
    m_folder->setEnabled(folder);
    m_browse->setEnabled(folder);
}

void OutputFolderPanel::OnBrowse() {
    if (const auto folder = RunChooseFolderDialog(m_owner, UiText(BrowseFolderTitle))) {
        m_folder->setText(QDir::toNativeSeparators(*folder));
    }
}

bool OutputFolderPanel::PrepareFolder() {
    QString folder = m_folder->text();
    if (folder.isEmpty()) {
        ShowMessageBox(m_owner, UiText(NoOutputFolderMessage), MessageIcon::Error,
                       MessageButtons::Ok);
        m_folder->setFocus();
        return false;
    }
    // "/data/out" becomes "/data/out/", while "/data/out/" stays; the edit itself is not changed.
    if (!folder.endsWith(QDir::separator())) {
        folder += QDir::separator();
    }
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    error.clear();
    std::filesystem::create_directories(path, error);
    if (error) {
        if (const auto reason = SystemErrorText(error.value())) {
            ShowMessageBox(m_owner, folder + QLatin1Char('\n') + UiText(*reason),
                           MessageIcon::Error, MessageButtons::Ok);
        }
        return false;
    }
    return true;
}
