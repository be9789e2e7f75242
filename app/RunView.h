#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "convert/RunFlags.h"

class WindowHandOff;

// What a run's events may do to the window: the whole surface WindowBridge sees, so that the
// bridge knows nothing of the widgets behind it. Every operation runs on the window thread, each
// in one piece, so that the window shows them in the order the events came.
class RunView {
  public:
    virtual ~RunView() = default;

    // The flags the job and the window share.
    virtual RunFlags& Flags() = 0;
    // The one way from the worker to the window thread.
    virtual WindowHandOff& HandOff() = 0;

    // The conversion list's first entry: the next file of the run.
    virtual std::optional<QString> ListHead() const = 0;

    // The controls take the running state; the progress window, emptied, its file bar spanning
    // the list's entries, is shown.
    virtual void ShowRunStarted() = 0;
    // A file begins: the source label, a new results row with cells (scrolled into view), the
    // destination label, in this order. Returns the row.
    virtual int ShowFileStarted(const QString& sourceLabel, const QStringList& cells,
                                const QString& sourcePath, const QString& destinationLabel) = 0;
    virtual void SetResultCell(int row, int column, const QString& text) = 0;
    // What a row's tooltip tells besides its source: every output (empty: the destination cell)
    // and, for an error, its cause.
    virtual void SetResultDetails(int row, const QStringList& outputs, const QString& cause) = 0;
    virtual void SetDestinationLabel(const QString& text) = 0;
    // The file bar as a share of the file, or as a count of bytes received from a stream.
    virtual void ShowFilePercent(int percent) = 0;
    virtual void ShowBytesReceived(const QString& text) = 0;
    // An error box; returns once the user has answered it.
    virtual void ShowError(const QString& text) = 0;
    // The run bar moves past fileIndex; the list's head goes when removeHead.
    virtual void ShowFileDone(int fileIndex, bool removeHead) = 0;
    // The progress window goes and the controls take the idle state.
    virtual void ShowRunFinished() = 0;
};
