/*
 * Builds the About box from its dialog template. The font is set before the controls and the size,
 * because dialog units are measured from it.
 */
#include "app/CAboutDlg.h"

#include <QPushButton>

#include "app/AppIcon.h"
#include "app/DialogBuilder.h"
#include "app/UiText.h"
#include "res/Dialogs.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("IDD_%1").arg(AboutBox.id));
    setWindowTitle(UiText(AboutBox.caption));
    setWindowIcon(AppIcon());
    setFont(DialogFont(AboutBox));
    const auto controls = CreateDialogControls(this, AboutBox);
    // The cast is unchecked: the template has to give IDOK to a push button.
    connect(static_cast<QPushButton*>(controls.value(IDOK)), &QPushButton::clicked, this,
            &QDialog::accept);
    const DialogUnits units(font());
    setFixedSize(units.X(AboutBox.cx), units.Y(AboutBox.cy));
}
