/*
 * Ties the panels of the main window together and decides when a run may start. Changes in the
 * list, the output mode or the run lead back to DialogState, whose snapshot MainEnableRule turns
 * into enabled and disabled controls. OnStart checks the options, copies them into a
 * ConversionRequest and hands that to the RunController, which calls back for a worker thread and
 * for fresh control states. The run controller is created late in construction, yet nearly every
 * handler asks it whether a run is going, so the order of the setup matters. Its EndWithWindow has
 * to come before the panels are destroyed.
 */
#include "app/CTavikConverterDlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <system_error>

#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/CConvertListBox.h"
#include "app/CExcelConvDlg.h"
#include "app/CProgressDlg.h"
#include "app/CVantrelConvDlg.h"
#include "app/ConvertListPanel.h"
#include "app/DialogBuilder.h"
#include "app/MessageBox.h"
#include "app/OutputFolderPanel.h"
#include "app/ResultsPanel.h"
#include "app/RunController.h"
#include "app/UiText.h"
#include "dialog/EnableRule.h"
#include "res/Dialogs.h"

namespace {

// These indices have to match the order of the addTab calls in OnInitDialog.
constexpr int VantrelTab = 0;
constexpr int CsvTab = 1;

}  // namespace

CTavikConverterDlg::CTavikConverterDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_hIcon(AppIcon()) {
    setObjectName(QStringLiteral("IDD_%1").arg(MainDialog.id));
    setWindowTitle(UiText(MainDialog.caption));
    setFont(DialogFont(MainDialog));
    // Every Control lookup reads this map, so it is filled before the panels are given their
    // controls.
    m_controls = CreateDialogControls(this, MainDialog);
    m_FormatTab = Control<QTabWidget>(IDC_FORMAT_TAB);
    const DialogUnits units(font());
    setFixedSize(units.X(MainDialog.cx), units.Y(MainDialog.cy));

    m_pListPanel = new ConvertListPanel(this, Control<CConvertListBox>(IDC_CONVERT_LIST),
                                        Control(IDC_ADD), Control(IDC_REMOVE));
    // This handler and the next two reach IsRunning, which dereferences m_pRun. That is null until
    // OnInitDialog creates it, so nothing may emit these signals before then.
    connect(m_pListPanel, &ConvertListPanel::EntriesChanged, this,
            &CTavikConverterDlg::UpdateControlStates);
    // A new selection can affect only Remove, so the other controls are left alone.
    connect(m_pListPanel, &ConvertListPanel::SelectionChanged, this,
            [this] { Control(IDC_REMOVE)->setEnabled(MainEnableRule(DialogState()).remove); });
    m_pOutputPanel =
        new OutputFolderPanel(this, Control<QAbstractButton>(IDC_OUTPUT_TO_SOURCE),
                              Control<QAbstractButton>(IDC_OUTPUT_TO_FOLDER),
                              Control<QLineEdit>(IDC_OUTPUT_FOLDER), Control(IDC_BROWSE));
    connect(m_pOutputPanel, &OutputFolderPanel::ModeClicked, this,
            &CTavikConverterDlg::UpdateOutputControlStates);
    connect(Control<QPushButton>(IDC_START), &QPushButton::clicked, this,
            &CTavikConverterDlg::OnStart);
    connect(Control<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);

    OnInitDialog();
}

// After DoModal this is a second call of EndWithWindow, which therefore has to tolerate
// repetition; for a window never run through DoModal it is the first.
CTavikConverterDlg::~CTavikConverterDlg() {
    // The worker must be gone before the panels it works on.
    m_pRun->EndWithWindow();
}

void CTavikConverterDlg::OnInitDialog() {
    // The window menu stands in for the title bar's system menu, which a Qt program cannot
    // extend: a right click on the window's free area or Alt+Space opens it.
    m_pSystemMenu = new QMenu(this);
    // With an empty text the menu gets no About entry and stays empty.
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
    // Both pages are made without a parent; addTab gives them to the tab widget, which then
    // deletes them.
    m_FormatTab->addTab(m_VantrelPage, UiText(VantrelTabText));
    m_FormatTab->addTab(m_CsvPage, UiText(CsvTabText));
    m_FormatTab->setCurrentIndex(0);

    m_pResults = new ResultsPanel(this, Control<QTreeWidget>(IDC_RESULT_LIST));
    // The controller receives references to the list, the results and the CSV page, so all three
    // are created first. The last function calls StartWorker when a run begins, by which time an
    // override in a derived class takes effect.
    m_pRun = new RunController(
        this, *m_pListPanel, *m_pResults, *m_CsvPage, [this] { UpdateControlStates(); },
        [this](std::function<void()> body) { return StartWorker(std::move(body)); });
    connect(m_pRun, &RunController::WorkerFinished, this, &CTavikConverterDlg::WorkerFinished);

    // One button of each group is checked before the first use, as the page's getters read them
    // directly. setChecked emits no clicked signal, so both enable rules are run by hand below.
    m_CsvPage->Control<QAbstractButton>(IDC_SPLIT_65536)->setChecked(true);
    m_CsvPage->Control<QAbstractButton>(IDC_TIME_OF_DAY)->setChecked(true);

    UpdateControlStates();
    m_CsvPage->UpdateControlStates();

    setAcceptDrops(true);
}

CConvertListBox* CTavikConverterDlg::ConvertList() const {
    return m_pListPanel->List();
}

QTreeWidget* CTavikConverterDlg::ResultList() const {
    return m_pResults->List();
}

CProgressDlg* CTavikConverterDlg::ProgressDlg() const {
    return m_pRun->ProgressDlg();
}

int CTavikConverterDlg::DoModal() {
    const int result = exec();
    // The window is closed by now, but a worker may still be using the panels; the caller gets the
    // result only after it has ended.
    m_pRun->EndWithWindow();
    return result;
}

bool CTavikConverterDlg::IsChecked(int id) const {
    return Control<QAbstractButton>(id)->isChecked();
}

bool CTavikConverterDlg::IsRunning() const {
    return m_pRun->IsRunning();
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
    // Takes its own snapshot, so a click on an output mode can refresh these controls without
    // touching the buttons.
    const MainControlStates states = MainEnableRule(DialogState());
    m_pOutputPanel->SetEnabled(states.outputMode, states.outputFolder);
}

MainDialogState CTavikConverterDlg::DialogState() const {
    return {IsRunning(), ConvertList()->count(), !ConvertList()->selectedItems().isEmpty(),
            IsChecked(IDC_OUTPUT_TO_FOLDER)};
}

void CTavikConverterDlg::OnStart() {
    // The state is checked here too, since OnStart is public and can be called without the button.
    if (IsRunning()) {
        return;
    }
    const int tab = m_FormatTab->currentIndex();
    // The CSV page is checked only when its tab is selected: a bad row count there does not hold
    // up a Vantrel run. The page has already told the user why it refuses.
    if (tab == CsvTab && !m_CsvPage->UpdateData(true)) {
        return;
    }
    // Comes after the option check, so a refused row count leaves the output folder unprepared.
    if (m_pOutputPanel->ToFolder() && !m_pOutputPanel->PrepareFolder()) {
        return;
    }

    // The options as Start found them; the controls stay disabled until the run has ended.
    ConversionRequest request;
    request.format = tab == VantrelTab ? OutputFormat::Vantrel : OutputFormat::Csv;
    if (request.format == OutputFormat::Csv) {
        request.csv = m_CsvPage->GetCsvOptions();
    }
    // When output goes to the source folders, outputFolder keeps its initial value.
    if (m_pOutputPanel->ToFolder()) {
        request.outputFolder = m_pOutputPanel->Folder();
    }
    m_pRun->Start(request);
}

// The caller owns the thread and has to join it before letting go of the pointer, because
// destroying a joinable std::thread terminates the program.
std::unique_ptr<std::thread> CTavikConverterDlg::StartWorker(std::function<void()> body) {
    try {
        return std::make_unique<std::thread>(std::move(body));
    } catch (const std::system_error&) {
        // std::thread reports a failed start by throwing; callers get null instead and have to
        // test for it.
        return nullptr;
    }
}

void CTavikConverterDlg::OnSysCommand(unsigned command) {
    // The low four bits of a system command are reserved for Windows, so they are masked off
    // before comparing: 0x0123 would become 0x0120. IDM_ABOUTBOX must have those bits clear to
    // match.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    } else if (command == SC_CLOSE) {
        close();
    }
}

void CTavikConverterDlg::closeEvent(QCloseEvent* event) {
    // Without a conversion the window closes unasked. During one, any answer but Yes keeps it
    // open; after Yes, DoModal still waits for the run to end.
    if (m_pRun->IsConverting() &&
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
    // Other keys keep the dialog's usual handling, such as Enter pressing the default button.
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

void CTavikConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only after the drag was accepted here, so dragged text without URLs never
    // reaches dropEvent.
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
    // The list has one entry for each dropped URL: two local files and a web link give three, the
    // last one empty. Nothing here checks for a run, so files dropped during one are passed on as
    // well.
    m_pListPanel->OnDropFiles(paths);
}
