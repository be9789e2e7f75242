#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class MessageIcon { Error, Warning, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

// Every message box of the tool goes through ShowMessageBox, so that tests can read and answer
// them. The handler runs on the window thread; an empty handler restores the modal QMessageBox.
using MessageBoxHandler =
    std::function<MessageResult(QWidget* owner, const QString& text, MessageIcon, MessageButtons)>;

MessageResult ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon,
                             MessageButtons buttons);

// Returns the handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
