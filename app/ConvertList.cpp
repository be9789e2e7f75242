// The conversion list of the main dialog: Add, drop, Remove and the horizontal extent.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "res/Strings.h"
#include "res/resource.h"

void CTavikConverterDlg::OnAdd() {
    QStringList filters;
    for (std::string_view filter : AddDialogFilters) {
        filters << UiText(filter);
    }
    const OpenFilesResult result = RunOpenFilesDialog(this, filters, m_nFilterIndex);
    if (result.accepted) {
        // The dialog only offers existing files, but one may be gone by the time it returns.
        int notAdded = 0;
        for (const QString& path : result.paths) {
            if (QFileInfo::exists(path)) {
                UpdateListExtent(path);
                m_ConvertList->addItem(path);
            } else {
                ++notAdded;
            }
        }
        if (notAdded != 0) {
            ShowMessageBox(this, UiText(NotAllFilesAddedMessage), MessageIcon::Error,
                           MessageButtons::Ok);
        }
    }
    m_nFilterIndex = result.filterIndex;
    UpdateControlStates();
}

void CTavikConverterDlg::OnDropFiles(const QStringList& paths) {
    int missing = 0;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) {
            ++missing;
        } else if (!file.isDir()) {
            // Folders are not searched for files; they are passed over without a word.
            UpdateListExtent(path);
            m_ConvertList->addItem(path);
        }
    }
    if (missing != 0) {
        ShowMessageBox(this, UiText(NotAllDroppedFilesAddedMessage), MessageIcon::Error,
                       MessageButtons::Ok);
    }
    UpdateControlStates();
}

void CTavikConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CTavikConverterDlg::dropEvent(QDropEvent* event) {
    QStringList paths;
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
            delete m_ConvertList->takeItem(row);
        }
    }
    UpdateControlStates();
}

void CTavikConverterDlg::OnConvertListSelChange() {
    Control(IDC_REMOVE)->setEnabled(!IsRunning() && !m_ConvertList->selectedItems().isEmpty());
}

void CTavikConverterDlg::UpdateListExtent(const QString& text) {
    const int width = m_ConvertList->fontMetrics().horizontalAdvance(text);
    if (m_ConvertList->HorizontalExtent() < width) {
        m_ConvertList->SetHorizontalExtent(width + 5);
    }
}
