#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The Add dialog's answer: the chosen files as full paths in the order the dialog gave them, and
// the filter it showed when it closed (1-based, as the next opening takes it back).
struct OpenFilesResult {
    bool accepted = false;
    QStringList paths;
    int filterIndex = 0;
};

// The two file dialogs go through replaceable handlers, like the message boxes, so that tests
// can answer them; an empty handler restores the real dialog.
using OpenFilesHandler =
    std::function<OpenFilesResult(QWidget* owner, const QStringList& filters, int filterIndex)>;
using ChooseFolderHandler =
    std::function<std::optional<QString>(QWidget* owner, const QString& title)>;

// filterIndex 0 starts with the first filter.
OpenFilesResult RunOpenFilesDialog(QWidget* owner, const QStringList& filters, int filterIndex);
std::optional<QString> RunChooseFolderDialog(QWidget* owner, const QString& title);

OpenFilesHandler SetOpenFilesHandler(OpenFilesHandler handler);
ChooseFolderHandler SetChooseFolderHandler(ChooseFolderHandler handler);
