// The conversion list of the main dialog: Add, drop, Remove and the horizontal extent.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "dialog/EnableRule.h"
#include "dialog/ListAdditions.h"
#include "res/Strings.h"
#include "res/resource.h"

namespace {

// Sorts a path for AddSelection and AddDrop. Whatever exists and is not a folder counts as a file;
// an empty path or a link with no target does not exist and so is Missing.
PathKind KindOf(const std::string& path) {
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
    return !file.exists() ? PathKind::Missing : file.isDir() ? PathKind::Folder : PathKind::File;
}

// Encodes the names as the bytes the file system uses; AddToConvertList decodes them again for
// display.
std::vector<std::string> LocalPaths(const QStringList& paths) {
    std::vector<std::string> local;
    for (const QString& path : paths) {
        local.push_back(QFile::encodeName(path).toStdString());
    }
    return local;
}

}  // namespace

// Puts the accepted paths into the list first, then shows one box for each error, so a partly
// refused selection still adds its good files. The control states follow last, when the list has
// its new entries.
void CTavikConverterDlg::AddToConvertList(const ListAdditions& additions) {
    for (const std::string& path : additions.added) {
        const QString text = QFile::decodeName(QByteArray::fromStdString(path));
        UpdateListExtent(text);
        m_ConvertList->addItem(text);
    }
    for (std::string_view error : additions.errors) {
        ShowMessageBox(this, UiText(error), MessageIcon::Error, MessageButtons::Ok);
    }
    UpdateControlStates();
}

void CTavikConverterDlg::OnAdd() {
    QStringList filters;
    for (std::string_view filter : AddDialogFilters) {
        filters << UiText(filter);
    }
    const OpenFilesResult result = RunOpenFilesDialog(this, filters, m_nFilterIndex);
    // Kept after a cancelled dialog too, so the next Add opens with this filter.
    m_nFilterIndex = result.filterIndex;
    AddToConvertList(
        AddSelection(result.accepted ? AddDialogEnd::Confirmed : AddDialogEnd::Cancelled,
                     LocalPaths(result.paths), KindOf));
}

void CTavikConverterDlg::OnDropFiles(const QStringList& paths) {
    AddToConvertList(AddDrop(LocalPaths(paths), KindOf));
}

void CTavikConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CTavikConverterDlg::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Each URL gives one entry, so AddDrop also learns of those that are not local files.
    for (const QUrl& url : event->mimeData()->urls()) {
        // Anything but a local file cannot be converted and counts as missing.
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CTavikConverterDlg::OnRemove() {
    // From the end, so the rows still to visit keep their numbers.
    for (int row = m_ConvertList->count() - 1; row >= 0; --row) {
        if (m_ConvertList->item(row)->isSelected()) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete m_ConvertList->takeItem(row);
        }
    }
    UpdateControlStates();
}

// A change of selection touches only the Remove button; adding and removing entries go through
// UpdateControlStates.
void CTavikConverterDlg::OnConvertListSelChange() {
    Control(IDC_REMOVE)->setEnabled(MainEnableRule(DialogState()).remove);
}

// The extent only grows: removing the longest entry does not shrink it. With an extent of 200, a
// text 240 pixels wide sets 245, and a later one of 243 changes nothing.
void CTavikConverterDlg::UpdateListExtent(const QString& text) {
    const int width = m_ConvertList->fontMetrics().horizontalAdvance(text);
    if (m_ConvertList->HorizontalExtent() < width) {
        m_ConvertList->SetHorizontalExtent(width + 5);
    }
}
