#include "app/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "app/UiText.h"
#include "res/Strings.h"

namespace {

// What a window manager's title bar takes besides the title: the window's icon and up to three
// buttons, with their gaps. Qt leaves 50 pixels, and a title bar then cuts the tool's name.
constexpr int TitleBarRoom = 160;

// Widens a box with a short text to the width of its title, so the title is never cut.
void MakeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

MessageBoxHandler& CurrentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

MessageResult ShowModal(QWidget* owner, const QString& text, MessageIcon icon,
                        MessageButtons buttons) {
    const auto qtIcon = icon == MessageIcon::Error     ? QMessageBox::Critical
                        : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                       : QMessageBox::Question;
    const auto qtButtons = buttons == MessageButtons::YesNo
                               ? QMessageBox::Yes | QMessageBox::No
                               : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(qtIcon, UiText(ProductName), text, qtButtons, owner);
    MakeRoomForTitle(box);
    // Modal to the owner's window only: the progress window's abort button stays usable while
    // a run's error box waits for the user.
    if (owner != nullptr) {
        box.setWindowModality(Qt::WindowModal);
    }
    if (buttons == MessageButtons::YesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        // The question has no Cancel: Escape and the close box answer No.
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    if (buttons == MessageButtons::Ok) {
        return MessageResult::Ok;
    }
    return answer == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

}  // namespace

MessageResult ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon,
                             MessageButtons buttons) {
    if (const auto& handler = CurrentHandler()) {
        return handler(owner, text, icon, buttons);
    }
    return ShowModal(owner, text, icon, buttons);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}
