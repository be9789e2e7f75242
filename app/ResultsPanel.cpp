#include "app/ResultsPanel.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <numeric>
#include <vector>

#include "app/ContextMenu.h"
#include "app/MessageBox.h"
#include "app/PathElideDelegate.h"
#include "app/UiText.h"
#include "res/Strings.h"
#include "texts/PlotTexts.h"
#include "texts/ProgressLabels.h"
#include "texts/ResultRowText.h"
#include "texts/StatusText.h"

namespace {

// Room on each side of a cell's text for the view's margins and focus frame.
constexpr int StatusCellPadding = 8;

// Where a row keeps its source path, its outputs and an error's cause, for its tooltip.
constexpr int SourcePathRole = Qt::UserRole;
constexpr int OutputsRole = Qt::UserRole + 1;
constexpr int CauseRole = Qt::UserRole + 2;

}  // namespace

ResultsPanel::ResultsPanel(QWidget* owner, QTreeWidget* list)
    : QObject(owner), m_owner(owner), m_list(list) {
    InsertColumns();
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (QTreeWidgetItem* row = m_list->itemAt(pos)) {
            PopUpMenu(RowMenu(row), m_list->viewport()->mapToGlobal(pos));
        }
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row) { OpenOutputFolder(row); });
}

void ResultsPanel::InsertColumns() {
    const int columns = static_cast<int>(std::size(ResultColumnHeaders));
    m_list->setColumnCount(columns);
    auto* header = new QTreeWidgetItem();
    for (int column = 0; column < columns; ++column) {
        header->setText(column, UiText(ResultColumnHeaders[column]));
    }
    header->setTextAlignment(StatusColumn, Qt::AlignCenter);
    m_list->setHeaderItem(header);
    // A narrow path column still shows the file name, numbered suffix included.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setItemDelegateForColumn(DestinationColumn, new PathElideDelegate(m_list));
    // The columns keep their widths; the user may widen them (the list then scrolls sideways).
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);

    // The table's widths are a minimum: a wider font must not clip the longer headers and
    // statuses.
    int statusWidth = 0;
    for (int status = int(ResultStatus::Converting); status <= int(ResultStatus::Error); ++status) {
        statusWidth = std::max(statusWidth, m_list->fontMetrics().horizontalAdvance(
                                                UiText(StatusText(ResultStatus(status)))));
    }
    std::vector<int> widths(columns);
    for (int column = 0; column < columns; ++column) {
        widths[column] =
            std::max(ResultColumnWidths[column], m_list->header()->sectionSizeHint(column));
        if (column == StatusColumn) {
            widths[column] = std::max(widths[column], statusWidth + 2 * StatusCellPadding);
        }
    }
    // Every header stays in view, also once a vertical scroll bar has come: where the columns
    // are wider than the list, the path columns (destination first) give up the excess, down to
    // their header's width. Their cells show the whole paths as tooltips, and the user may widen
    // any column.
    m_list->ensurePolished();
    const int room = m_list->width() - 2 * m_list->frameWidth() -
                     m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - room;
    for (int column : {DestinationColumn, SourceNameColumn}) {
        const int give = std::clamp(widths[column] - m_list->header()->sectionSizeHint(column), 0,
                                    std::max(excess, 0));
        widths[column] -= give;
        excess -= give;
    }
    for (int column = 0; column < columns; ++column) {
        m_list->setColumnWidth(column, widths[column]);
    }
}

int ResultsPanel::AppendRow(const QStringList& cells, const QString& sourcePath) {
    auto* item = new QTreeWidgetItem(cells);
    item->setTextAlignment(StatusColumn, Qt::AlignCenter);
    item->setData(SourceNameColumn, SourcePathRole, sourcePath);
    m_list->addTopLevelItem(item);
    const int row = m_list->indexOfTopLevelItem(item);
    UpdatePathTooltips(row);
    // The progress window may cover the list's lower part: the row in hand is kept in view.
    m_list->scrollToItem(item);
    return row;
}

void ResultsPanel::SetCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        item->setText(column, text);
        if (column == DestinationColumn) {
            UpdatePathTooltips(row);
        }
    }
}

void ResultsPanel::SetDetails(int row, const QStringList& outputs, const QString& cause) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        item->setData(DestinationColumn, OutputsRole, outputs);
        item->setData(DestinationColumn, CauseRole, cause);
        UpdatePathTooltips(row);
    }
}

void ResultsPanel::UpdatePathTooltips(int row) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    QStringList outputs = item->data(DestinationColumn, OutputsRole).toStringList();
    if (outputs.isEmpty()) {
        outputs << item->text(DestinationColumn);
    }
    QStringList lines{UiText(SourceLabelPrefix) +
                      item->data(SourceNameColumn, SourcePathRole).toString()};
    for (const QString& output : outputs) {
        lines << UiText(DestinationLabelPrefix) + output;
    }
    const QString cause = item->data(DestinationColumn, CauseRole).toString();
    if (!cause.isEmpty()) {
        lines << cause;
    }
    const QString tip = lines.join(QLatin1Char('\n'));
    for (int column = 0; column < m_list->columnCount(); ++column) {
        item->setToolTip(column, tip);
    }
}

std::unique_ptr<QMenu> ResultsPanel::RowMenu(QTreeWidgetItem* row) {
    auto menu = std::make_unique<QMenu>(m_owner);
    AddMenuItem(*menu, OpenFolderMenuText, OutputPathOf(row).has_value(),
                [this, row] { OpenOutputFolder(row); });
    const QString source = SourcePathOf(row);
    AddMenuItem(*menu, PlotMenuText, !source.isEmpty(),
                [this, source] { OpenPlotOf(m_owner, source); });
    return menu;
}

std::optional<QString> ResultsPanel::OutputPathOf(const QTreeWidgetItem* row) {
    const QString path = row != nullptr ? row->text(DestinationColumn) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    return path;
}

QString ResultsPanel::SourcePathOf(const QTreeWidgetItem* row) {
    return row != nullptr ? row->data(SourceNameColumn, SourcePathRole).toString() : QString();
}

void ResultsPanel::OpenOutputFolder(QTreeWidgetItem* row) {
    if (const auto path = OutputPathOf(row)) {
        const QString folder = QFileInfo(*path).absolutePath();
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
            ShowMessageBox(m_owner, UiText(OpenFolderFailedMessage).arg(folder), MessageIcon::Error,
                           MessageButtons::Ok);
        }
    }
}
