#include "app/CTabPageDlg.h"

#include <QPalette>

#include "app/DialogBuilder.h"

CTabPageDlg::CTabPageDlg(const DialogTemplate& dialog, QWidget* parent)
    : QWidget(parent), m_template(dialog) {
    setFont(DialogFont(dialog));
    setObjectName(QStringLiteral("IDD_%1").arg(dialog.id));
}

void CTabPageDlg::OnInitDialog() {
    m_controls = CreateDialogControls(this, m_template);
    // Base is the palette's content colour, the one list boxes and edits are filled with.
    m_brBackground = QBrush(palette().color(QPalette::Base));
    OnCtlColor();
}

void CTabPageDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitControlsToFont(this, rect(), DialogUnits(font()).Y(GroupGapUnits));
}

void CTabPageDlg::OnCtlColor() {
    // The page fills itself; its labels, radio buttons and check boxes draw no background of
    // their own, so they stand on the page's colour.
    QPalette pagePalette = palette();
    pagePalette.setBrush(QPalette::Window, m_brBackground);
    setPalette(pagePalette);
    setAutoFillBackground(true);
}
