// The context menus of the results list and the conversion list, what a double-click on a
// results row and the Delete key in the conversion list do.
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "app/MessageBox.h"
#include "app/UiText.h"
#include "plotwindow/PlotWindow.h"
#include "res/Strings.h"
#include "res/resource.h"
#include "texts/PlotTexts.h"
#include "texts/ResultRowText.h"

namespace {

void AddItem(QMenu& menu, std::string_view text, bool enabled, std::function<void()> action) {
    QAction* item = menu.addAction(UiText(text));
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, &menu, std::move(action));
}

// Opens the plot of source, unless it is a stream (a FIFO, a pipe, a device): that can be read
// only once, by the conversion, and a plot would take its bytes or wait for them for good.
void PlotSource(QWidget* owner, const QString& source) {
    const QFileInfo info(source);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        ShowMessageBox(owner, UiText(PlotStreamRefusedMessage).arg(source), MessageIcon::Error,
                       MessageButtons::Ok);
        return;
    }
    ShowPlotWindow(owner, source.toStdString());
}

}  // namespace

std::unique_ptr<QMenu> CTavikConverterDlg::ResultRowMenu(QTreeWidgetItem* row) {
    auto menu = std::make_unique<QMenu>(this);
    AddItem(*menu, OpenFolderMenuText, OutputPathOf(row).has_value(),
            [this, row] { OnOpenOutputFolder(row); });
    const QString source = SourcePathOf(row);
    AddItem(*menu, PlotMenuText, !source.isEmpty(), [this, source] { PlotSource(this, source); });
    return menu;
}

std::unique_ptr<QMenu> CTavikConverterDlg::ConvertListMenu(QListWidgetItem* entry) {
    auto menu = std::make_unique<QMenu>(this);
    AddItem(*menu, RemoveButtonText, Control(IDC_REMOVE)->isEnabled(), [this] { OnRemove(); });
    const QString source = entry != nullptr ? entry->text() : QString();
    AddItem(*menu, PlotMenuText, !source.isEmpty(), [this, source] { PlotSource(this, source); });
    return menu;
}

void CTavikConverterDlg::ConnectContextMenus() {
    m_ResultList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ResultList, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (QTreeWidgetItem* row = m_ResultList->itemAt(pos)) {
            ShowContextMenu(ResultRowMenu(row), m_ResultList->viewport()->mapToGlobal(pos));
        }
    });
    connect(m_ResultList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row) { OnOpenOutputFolder(row); });

    m_ConvertList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ConvertList, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (QListWidgetItem* entry = m_ConvertList->itemAt(pos)) {
            ShowContextMenu(ConvertListMenu(entry), m_ConvertList->viewport()->mapToGlobal(pos));
        }
    });
    // Delete in the list does what Remove does, and only when Remove could be pressed.
    auto* deleteKey =
        new QShortcut(QKeySequence::Delete, m_ConvertList, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (Control(IDC_REMOVE)->isEnabled()) {
            OnRemove();
        }
    });
}

void CTavikConverterDlg::ShowContextMenu(std::unique_ptr<QMenu> menu, QPoint globalPos) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu.release()->popup(globalPos);
}

std::optional<QString> CTavikConverterDlg::OutputPathOf(const QTreeWidgetItem* row) {
    const QString path = row != nullptr ? row->text(DestinationColumn) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    return path;
}

void CTavikConverterDlg::OnOpenOutputFolder(QTreeWidgetItem* row) {
    if (const auto path = OutputPathOf(row)) {
        const QString folder = QFileInfo(*path).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
            ShowMessageBox(this, UiText(OpenFolderFailedMessage).arg(folder), MessageIcon::Error,
                           MessageButtons::Ok);
        }
    }
}
