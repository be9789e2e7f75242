#include "app/CProgressDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/DialogBuilder.h"
#include "app/UiText.h"
#include "res/Dialogs.h"

namespace {

// The window's own frame around the caption and the client area, in pixels.
constexpr int FrameWidth = 2;

}  // namespace

CProgressDlg::CProgressDlg(QWidget* parent, std::function<void()> abort)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_abort(std::move(abort)) {
    setObjectName(QStringLiteral("IDD_%1").arg(ProgressDialog.id));
    setWindowTitle(UiText(ProgressDialog.caption));
    setModal(false);
    setFont(DialogFont(ProgressDialog));

    m_pCaption = new QLabel(windowTitle(), this);
    m_pCaption->setObjectName(QStringLiteral("caption"));
    m_pCaption->setAutoFillBackground(true);
    m_pCaption->setForegroundRole(QPalette::HighlightedText);
    m_pCaption->setBackgroundRole(QPalette::Highlight);
    QFont captionFont = font();
    captionFont.setBold(true);
    m_pCaption->setFont(captionFont);
    m_pCaption->setMargin(FrameWidth + 1);
    m_pCaption->installEventFilter(this);

    // The controls stand in a client area below the caption, in the template's coordinates.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    const auto controls = CreateDialogControls(client, ProgressDialog);
    m_TotalProgress = static_cast<QProgressBar*>(controls.value(IDC_TOTAL_PROGRESS));
    m_FileProgress = static_cast<QProgressBar*>(controls.value(IDC_FILE_PROGRESS));
    m_pSourceLabel = static_cast<QLabel*>(controls.value(IDC_SOURCE_LABEL));
    m_pDestinationLabel = static_cast<QLabel*>(controls.value(IDC_DESTINATION_LABEL));
    connect(static_cast<QPushButton*>(controls.value(IDC_ABORT)), &QPushButton::clicked, this,
            &CProgressDlg::OnAbort);

    const DialogUnits units(font());
    const QSize clientSize(units.X(ProgressDialog.cx), units.Y(ProgressDialog.cy));
    const int captionHeight = m_pCaption->sizeHint().height();
    m_pCaption->setGeometry(FrameWidth, FrameWidth, clientSize.width(), captionHeight);
    client->setGeometry(FrameWidth, FrameWidth + captionHeight, clientSize.width(),
                        clientSize.height());
    setFixedSize(clientSize.width() + 2 * FrameWidth,
                 clientSize.height() + captionHeight + 2 * FrameWidth);

    // Centred in the work area of the owner's screen, once; later runs show it where it was.
    const QScreen* screen = parent != nullptr ? parent->screen() : this->screen();
    if (screen != nullptr) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void CProgressDlg::SetSourceText(const QString& text) {
    m_pSourceLabel->setText(text);
}

void CProgressDlg::SetDestinationText(const QString& text) {
    m_pDestinationLabel->setText(text);
}

void CProgressDlg::BeginRun(int files) {
    SetSourceText(QString());
    // A range of 0 to 0 would make the bar an endless busy indicator; it stays empty instead.
    m_TotalProgress->setRange(0, std::max(files, 1));
    m_TotalProgress->setValue(0);
    m_FileProgress->setValue(0);
}

void CProgressDlg::SetFilePercent(int percent) {
    if (m_FileProgress->maximum() != 100) {  // the last file was a stream
        m_FileProgress->setRange(0, 100);
        m_FileProgress->resetFormat();
    }
    m_FileProgress->setValue(percent);
}

void CProgressDlg::SetBytesReceived(const QString& text) {
    m_FileProgress->setRange(0, 1);
    m_FileProgress->setValue(0);
    m_FileProgress->setFormat(text);
}

void CProgressDlg::SetFilesDone(int files) {
    // Files dropped during the run take the position past the range: the bar stays full.
    m_TotalProgress->setValue(std::min(files, m_TotalProgress->maximum()));
}

void CProgressDlg::OnAbort() {
    m_abort();
}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Escape would hide the window while its run goes on and take the abort button with it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    // The window comes and goes with the runs; nothing else closes it.
    event->ignore();
}

void CProgressDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Dark), FrameWidth));
    painter.drawRect(
        rect().adjusted(FrameWidth / 2, FrameWidth / 2, -FrameWidth / 2, -FrameWidth / 2));
}

bool CProgressDlg::eventFilter(QObject* watched, QEvent* event) {
    // Dragging the caption moves the window, as a title bar would.
    if (watched == m_pCaption && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
