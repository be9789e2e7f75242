#include "app/CTavikConverterDlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>
#include <vector>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/CConvertListBox.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CVantrelConvDlg.h"
#include "app/DialogBuilder.h"
#include "app/MessageBox.h"
#include "app/PathElideDelegate.h"
#include "app/UiText.h"
#include "app/WindowHandOff.h"
#include "dialog/EnableRule.h"
#include "res/Dialogs.h"
#include "texts/ResultRowText.h"
#include "texts/StatusText.h"

namespace {

// Room on each side of a cell's text for the view's margins and focus frame.
constexpr int StatusCellPadding = 8;

}  // namespace

CTavikConverterDlg::CTavikConverterDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_hIcon(AppIcon()),
      m_pHandOff(new WindowHandOff(m_flags, this)) {
    setObjectName(QStringLiteral("IDD_%1").arg(MainDialog.id));
    setWindowTitle(UiText(MainDialog.caption));
    setFont(DialogFont(MainDialog));
    m_controls = CreateDialogControls(this, MainDialog);
    m_ConvertList = Control<CConvertListBox>(IDC_CONVERT_LIST);
    m_FormatTab = Control<QTabWidget>(IDC_FORMAT_TAB);
    m_ResultList = Control<QTreeWidget>(IDC_RESULT_LIST);
    const DialogUnits units(font());
    setFixedSize(units.X(MainDialog.cx), units.Y(MainDialog.cy));

    connect(Control<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CTavikConverterDlg::OnAdd);
    connect(Control<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this,
            &CTavikConverterDlg::OnRemove);
    connect(m_ConvertList, &QListWidget::itemSelectionChanged, this,
            &CTavikConverterDlg::OnConvertListSelChange);
    for (int id : {IDC_OUTPUT_TO_SOURCE, IDC_OUTPUT_TO_FOLDER}) {
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this,
                &CTavikConverterDlg::OnOutputModeClicked);
    }
    connect(Control<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this,
            &CTavikConverterDlg::OnBrowse);
    connect(Control<QPushButton>(IDC_START), &QPushButton::clicked, this,
            &CTavikConverterDlg::OnStart);
    connect(Control<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

CTavikConverterDlg::~CTavikConverterDlg() {
    OnDestroy();
}

void CTavikConverterDlg::OnInitDialog() {
    // The window menu stands in for the title bar's system menu, which a Qt program cannot
    // extend: a right click on the window's free area or Alt+Space opens it.
    m_pSystemMenu = new QMenu(this);
    if (const QString aboutText = UiText(AboutMenuText); !aboutText.isEmpty()) {
        m_pSystemMenu->addSeparator();
        QAction* about = m_pSystemMenu->addAction(aboutText);
        connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { m_pSystemMenu->popup(mapToGlobal(QPoint(0, 0))); });

    setWindowIcon(m_hIcon);

    // The tab widget places both pages over its client area and shows exactly the page of the
    // selected tab.
    m_CsvPage = new CExcelConvDlg([this] { return IsRunning(); });
    m_VantrelPage = new CVantrelConvDlg();
    m_FormatTab->addTab(m_VantrelPage, UiText(VantrelTabText));
    m_FormatTab->addTab(m_CsvPage, UiText(CsvTabText));
    m_FormatTab->setCurrentIndex(0);

    InsertResultColumns();
    ConnectContextMenus();
    m_ConvertList->SetEmptyHint(UiText(ConvertListDropHint));

    if (m_pProgressDlg == nullptr) {
        m_pProgressDlg = new CProgressDlg(this, [this] { OnAbort(); });
    }

    Control<QAbstractButton>(IDC_OUTPUT_TO_SOURCE)->setChecked(true);
    m_CsvPage->Control<QAbstractButton>(IDC_SPLIT_65536)->setChecked(true);
    m_CsvPage->Control<QAbstractButton>(IDC_TIME_OF_DAY)->setChecked(true);

    UpdateControlStates();
    m_CsvPage->UpdateControlStates();

    setAcceptDrops(true);
}

void CTavikConverterDlg::InsertResultColumns() {
    const int columns = static_cast<int>(std::size(ResultColumnHeaders));
    m_ResultList->setColumnCount(columns);
    auto* header = new QTreeWidgetItem();
    for (int column = 0; column < columns; ++column) {
        header->setText(column, UiText(ResultColumnHeaders[column]));
    }
    header->setTextAlignment(StatusColumn, Qt::AlignCenter);
    m_ResultList->setHeaderItem(header);
    // A narrow path column still shows the file name, numbered suffix included.
    m_ResultList->setTextElideMode(Qt::ElideMiddle);
    m_ResultList->setItemDelegateForColumn(DestinationColumn, new PathElideDelegate(m_ResultList));
    // The columns keep their widths; the user may widen them (the list then scrolls sideways).
    m_ResultList->header()->setSectionResizeMode(QHeaderView::Interactive);

    // A font wider than the original's would clip the longer headers and statuses.
    int statusWidth = 0;
    for (int status = int(ResultStatus::Converting); status <= int(ResultStatus::Error); ++status) {
        statusWidth = std::max(statusWidth, m_ResultList->fontMetrics().horizontalAdvance(
                                                UiText(StatusText(ResultStatus(status)))));
    }
    std::vector<int> widths(columns);
    for (int column = 0; column < columns; ++column) {
        widths[column] =
            std::max(ResultColumnWidths[column], m_ResultList->header()->sectionSizeHint(column));
        if (column == StatusColumn) {
            widths[column] = std::max(widths[column], statusWidth + 2 * StatusCellPadding);
        }
    }
    // Every header stays in view, also once a vertical scroll bar has come: where the columns
    // are wider than the list, the path columns (destination first) give up the excess, down to
    // their header's width. Their cells show the whole paths as tooltips, and the user may widen
    // any column.
    m_ResultList->ensurePolished();
    const int room =
        m_ResultList->width() - 2 * m_ResultList->frameWidth() -
        m_ResultList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_ResultList);
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - room;
    for (int column : {DestinationColumn, SourceNameColumn}) {
        const int give =
            std::clamp(widths[column] - m_ResultList->header()->sectionSizeHint(column), 0,
                       std::max(excess, 0));
        widths[column] -= give;
        excess -= give;
    }
    for (int column = 0; column < columns; ++column) {
        m_ResultList->setColumnWidth(column, widths[column]);
    }
}

int CTavikConverterDlg::DoModal() {
    const int result = exec();
    OnDestroy();
    return result;
}

bool CTavikConverterDlg::IsChecked(int id) const {
    return Control<QAbstractButton>(id)->isChecked();
}

bool CTavikConverterDlg::IsRunning() const {
    return m_flags.m_bConverting || m_bWorkerActive;
}

void CTavikConverterDlg::UpdateControlStates() {
    UpdateOutputControlStates();
    const MainControlStates states = MainEnableRule(DialogState());
    Control(IDC_ADD)->setEnabled(states.add);
    Control(IDC_REMOVE)->setEnabled(states.remove);
    Control(IDC_START)->setEnabled(states.start);
    Control(IDOK)->setEnabled(states.exit);
}

void CTavikConverterDlg::UpdateOutputControlStates() {
    const MainControlStates states = MainEnableRule(DialogState());
    Control(IDC_OUTPUT_TO_SOURCE)->setEnabled(states.outputMode);
    Control(IDC_OUTPUT_TO_FOLDER)->setEnabled(states.outputMode);
    Control(IDC_OUTPUT_FOLDER)->setEnabled(states.outputFolder);
    Control(IDC_BROWSE)->setEnabled(states.outputFolder);
}

MainDialogState CTavikConverterDlg::DialogState() const {
    return {IsRunning(), m_ConvertList->count(), !m_ConvertList->selectedItems().isEmpty(),
            IsChecked(IDC_OUTPUT_TO_FOLDER)};
}

void CTavikConverterDlg::OnSysCommand(unsigned command) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    } else if (command == SC_CLOSE) {
        close();
    }
}

void CTavikConverterDlg::closeEvent(QCloseEvent* event) {
    if (m_flags.m_bConverting &&
        ShowMessageBox(this, UiText(CloseWhileRunningQuestion), MessageIcon::Question,
                       MessageButtons::YesNo) != MessageResult::Yes) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTavikConverterDlg::keyPressEvent(QKeyEvent* event) {
    // Escape stays an ordinary key for the focused control; it never cancels the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTavikConverterDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A right click only on the window's own free area, as the title bar would take it; the
    // menu key wherever the focused control has no menu of its own.
    if (event->reason() == QContextMenuEvent::Mouse && childAt(event->pos()) != nullptr) {
        event->ignore();
        return;
    }
    m_pSystemMenu->popup(event->globalPos());
    event->accept();
}
