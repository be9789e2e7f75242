/*
 * Runs the conversion list: paths from the Add dialog or a drop are encoded, sorted by kind and
 * passed to the list rules, and what these accept becomes entries while each error gets a message
 * box. The button, the Delete key and the context menu share one removal routine. The panel
 * reports changes by signal and reads the Remove button's enabled state, but does not set it. A
 * run reads the first entry and deletes it through separate calls, so the entry stays in the list
 * in between.
 */
#include "app/ConvertListPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "app/CConvertListBox.h"
#include "app/ContextMenu.h"
#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "dialog/ListAdditions.h"
#include "res/Strings.h"
#include "texts/PlotTexts.h"

namespace {

// Asks the file system at the moment of the call. Only a folder is told apart from other existing
// things, so a pipe or a device counts as a file here.
PathKind KindOf(const std::string& path) {
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
    return !file.exists() ? PathKind::Missing : file.isDir() ? PathKind::Folder : PathKind::File;
}

// Keeps order and count: each name gives one encoded path, and empty names are passed on as well.
std::vector<std::string> LocalPaths(const QStringList& paths) {
    std::vector<std::string> local;
    for (const QString& path : paths) {
        local.push_back(QFile::encodeName(path).toStdString());
    }
    return local;
}

}  // namespace

// The owner is also the QObject parent and deletes the panel with itself. Both add and remove must
// be QPushButtons, as the casts below give null for any other widget and the clicks would then not
// be connected.
ConvertListPanel::ConvertListPanel(QWidget* owner, CConvertListBox* list, QWidget* add,
                                   QWidget* remove)
    : QObject(owner), m_owner(owner), m_list(list), m_remove(remove) {
    m_list->SetEmptyHint(UiText(ConvertListDropHint));
    connect(qobject_cast<QPushButton*>(add), &QPushButton::clicked, this, &ConvertListPanel::OnAdd);
    connect(qobject_cast<QPushButton*>(remove), &QPushButton::clicked, this,
            &ConvertListPanel::OnRemove);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ConvertListPanel::SelectionChanged);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        // A request over the empty part of the list finds no entry and opens no menu. The position
        // is in viewport coordinates, hence the mapping through the viewport.
        if (QListWidgetItem* entry = m_list->itemAt(pos)) {
            PopUpMenu(Menu(entry), m_list->viewport()->mapToGlobal(pos));
        }
    });
    // Delete in the list does what Remove does, and only when Remove could be pressed.
    auto* deleteKey =
        new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (m_remove->isEnabled()) {
            OnRemove();
        }
    });
}

// EntriesChanged is emitted once, after all entries are in and the errors are told, and also when
// nothing was added.
void ConvertListPanel::AddToList(const ListAdditions& additions) {
    for (const std::string& path : additions.added) {
        const QString text = QFile::decodeName(QByteArray::fromStdString(path));
        UpdateListExtent(text);
        m_list->addItem(text);
    }
    for (std::string_view error : additions.errors) {
        ShowMessageBox(m_owner, UiText(error), MessageIcon::Error, MessageButtons::Ok);
    }
    emit EntriesChanged();
}

void ConvertListPanel::OnAdd() {
    QStringList filters;
    for (std::string_view filter : AddDialogFilters) {
        filters << UiText(filter);
    }
    const OpenFilesResult result = RunOpenFilesDialog(m_owner, filters, m_nFilterIndex);
    // The choice of filter outlives a cancelled dialog, whose paths are passed on marked as
    // Cancelled.
    m_nFilterIndex = result.filterIndex;
    AddToList(AddSelection(result.accepted ? AddDialogEnd::Confirmed : AddDialogEnd::Cancelled,
                           LocalPaths(result.paths), KindOf));
}

void ConvertListPanel::OnDropFiles(const QStringList& paths) {
    AddToList(AddDrop(LocalPaths(paths), KindOf));
}

void ConvertListPanel::OnRemove() {
    // From the end, so the rows still to visit keep their numbers.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        if (m_list->item(row)->isSelected()) {
            // Once taken, the item no longer belongs to the list, and the delete frees it.
            delete m_list->takeItem(row);
        }
    }
    emit EntriesChanged();
}

// Remove acts on the whole selection, Plot on the clicked entry alone. The plot action holds a
// copy of the text and not the entry, so it stays valid if RemoveHead deletes that entry while the
// menu is open.
std::unique_ptr<QMenu> ConvertListPanel::Menu(QListWidgetItem* entry) {
    auto menu = std::make_unique<QMenu>(m_owner);
    AddMenuItem(*menu, RemoveButtonText, m_remove->isEnabled(), [this] { OnRemove(); });
    const QString source = entry != nullptr ? entry->text() : QString();
    AddMenuItem(*menu, PlotMenuText, !source.isEmpty(),
                [this, source] { OpenPlotOf(m_owner, source); });
    return menu;
}

void ConvertListPanel::UpdateListExtent(const QString& text) {
    const int width = m_list->fontMetrics().horizontalAdvance(text);
    // Widens only for a text longer than the present extent, with 5 pixels to spare; entries that
    // leave the list do not narrow it.
    if (m_list->HorizontalExtent() < width) {
        m_list->SetHorizontalExtent(width + 5);
    }
}

std::optional<QString> ConvertListPanel::Head() const {
    // item(0) is null for an empty list, which gives the caller nullopt as the sign that no file
    // is left.
    if (const QListWidgetItem* head = m_list->item(0)) {
        return head->text();
    }
    return std::nullopt;
}

int ConvertListPanel::Count() const {
    return m_list->count();
}

// On an empty list takeItem gives null and the delete does nothing. Unlike OnRemove, this does not
// emit EntriesChanged.
void ConvertListPanel::RemoveHead() {
    delete m_list->takeItem(0);
}
