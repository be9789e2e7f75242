#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace {

OpenFilesHandler& OpenHandler() {
    static OpenFilesHandler handler;
    return handler;
}

ChooseFolderHandler& FolderHandler() {
    static ChooseFolderHandler handler;
    return handler;
}

}  // namespace

OpenFilesResult RunOpenFilesDialog(QWidget* owner, const QStringList& filters, int filterIndex) {
    if (const auto& handler = OpenHandler()) {
        return handler(owner, filters, filterIndex);
    }
    QFileDialog dialog(owner);
    // Qt's own dialog on every desktop, so that the all-files filter below behaves the same.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    // The last filter reads "(*.*)", which means every file; as a pattern here it would hide the
    // names without a dot, so while it is chosen the list is not filtered at all.
    auto showEverythingForLastFilter = [&] {
        auto* model = dialog.findChild<QFileSystemModel*>();
        if (model != nullptr && dialog.selectedNameFilter() == filters.back()) {
            model->setNameFilters({});
        }
    };
    // Told after the dialog has applied the user's choice of filter.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, showEverythingForLastFilter);
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    showEverythingForLastFilter();
    OpenFilesResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted) {
        result.paths = dialog.selectedFiles();
    }
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

std::optional<QString> RunChooseFolderDialog(QWidget* owner, const QString& title) {
    if (const auto& handler = FolderHandler()) {
        return handler(owner, title);
    }
    const QString folder =
        QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

OpenFilesHandler SetOpenFilesHandler(OpenFilesHandler handler) {
    return std::exchange(OpenHandler(), std::move(handler));
}

ChooseFolderHandler SetChooseFolderHandler(ChooseFolderHandler handler) {
    return std::exchange(FolderHandler(), std::move(handler));
}
