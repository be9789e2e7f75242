#include "app/CProgressDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/DialogBuilder.h"
#include "app/UiText.h"
#include "res/Dialogs.h"

CProgressDlg::CProgressDlg(QWidget* parent, std::function<void()> abort)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_abort(std::move(abort)) {
    setObjectName(QStringLiteral("IDD_%1").arg(ProgressDialog.id));
    setWindowTitle(UiText(ProgressDialog.caption));
    setModal(false);
    setFont(DialogFont(ProgressDialog));
    const auto controls = CreateDialogControls(this, ProgressDialog);
    m_TotalProgress = static_cast<QProgressBar*>(controls.value(IDC_TOTAL_PROGRESS));
    m_FileProgress = static_cast<QProgressBar*>(controls.value(IDC_FILE_PROGRESS));
    m_pSourceLabel = static_cast<QLabel*>(controls.value(IDC_SOURCE_LABEL));
    m_pDestinationLabel = static_cast<QLabel*>(controls.value(IDC_DESTINATION_LABEL));
    connect(static_cast<QPushButton*>(controls.value(IDC_ABORT)), &QPushButton::clicked, this,
            &CProgressDlg::OnAbort);

    const DialogUnits units(font());
    setFixedSize(units.X(ProgressDialog.cx), units.Y(ProgressDialog.cy));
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
    // No close box: the window comes and goes with the runs.
    event->ignore();
}
