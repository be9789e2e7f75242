#include "app/WindowBridge.h"

#include <QFile>
#include <QLocale>
#include <chrono>
#include <thread>

#include "app/RunView.h"
#include "app/UiText.h"
#include "app/WindowHandOff.h"
#include "dialog/ResultRow.h"
#include "res/Strings.h"
#include "texts/FileErrorText.h"
#include "texts/ProgressLabels.h"
#include "texts/ResultRowText.h"
#include "texts/StatusText.h"

namespace {

// The pause at the end of a run, after the window has gone back to idle.
constexpr auto EndOfRunPause = std::chrono::milliseconds(100);

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A tooltip of a row with many pieces stays on the screen.
constexpr int MaxTooltipOutputs = 30;

// Every output of a split or per-kind conversion, as the row's tooltip lists them; empty when
// the destination cell tells it all.
QStringList OutputLines(const FileResult& result) {
    QStringList lines;
    const bool perKind = !result.pieces.empty() && !result.pieces.front().kind.empty();
    if (result.pieces.size() < 2 && !perKind) {
        return lines;
    }
    const int count = static_cast<int>(result.pieces.size());
    for (int i = 0; i < std::min(count, MaxTooltipOutputs); ++i) {
        const OutputPiece& piece = result.pieces[static_cast<std::size_t>(i)];
        QString line = PathText(piece.path);
        if (!piece.kind.empty()) {
            line += QStringLiteral(" (%1)").arg(QString::fromStdString(piece.kind));
        }
        lines << line;
    }
    if (count > MaxTooltipOutputs) {
        lines << UiText(MoreOutputsText).arg(count - MaxTooltipOutputs);
    }
    return lines;
}

// The tooltip's line after the outputs: why the file failed, or how many values were cut.
QString DetailLine(const FileResult& result) {
    if (result.error) {
        return UiText(FileErrorText(*result.error));
    }
    if (result.valuesCut != 0) {
        return UiText(ValuesCutText).arg(static_cast<qulonglong>(result.valuesCut));
    }
    return {};
}

}  // namespace

WindowBridge::WindowBridge(RunView& view) : m_view(view), m_handOff(view.HandOff()) {}

RunFlags& WindowBridge::Flags() {
    return m_view.Flags();
}

std::optional<std::string> WindowBridge::NextSource() {
    return m_handOff.Get([this]() -> std::optional<std::string> {
        const std::optional<QString> head = m_view.ListHead();
        if (!head) {
            return std::nullopt;
        }
        return QFile::encodeName(*head).toStdString();
    });
}

void WindowBridge::RunStarted() {
    m_handOff.Call([this] { m_view.ShowRunStarted(); });
}

void WindowBridge::FileStarted(int /*fileIndex*/, const std::string& source,
                               const std::string& destination) {
    m_row.FileStarted(source);
    m_nRow = m_handOff.Get([&] {
        const ResultRowCells cells = StartedRowCells(source, destination);
        return m_view.ShowFileStarted(
            UiText(SourceLabelText(source)),
            {UiText(cells[StatusColumn]), PathText(cells[SourceNameColumn]),
             PathText(cells[DestinationColumn])},
            PathText(source), UiText(DestinationLabelText(destination)));
    });
}

void WindowBridge::DestinationChosen(int /*fileIndex*/, const std::string& destination) {
    const RowUpdate update = m_row.DestinationChosen(destination);
    m_handOff.Call([&] {
        for (int column = update.firstColumn; column <= DestinationColumn; ++column) {
            m_view.SetResultCell(m_nRow, column,
                                 column == StatusColumn ? UiText(update.cells[column])
                                                        : PathText(update.cells[column]));
        }
        m_view.SetDestinationLabel(UiText(DestinationLabelText(destination)));
    });
}

void WindowBridge::OutputCreated(int /*fileIndex*/, const std::string& /*path*/) {
    m_row.OutputCreated();
}

void WindowBridge::Progress(int /*fileIndex*/, int percent) {
    m_handOff.Call([&] { m_view.ShowFilePercent(percent); });
}

void WindowBridge::BytesReceived(int /*fileIndex*/, std::uint64_t bytes) {
    // A stream has no length to take a share of: the bar tells how much has come.
    m_handOff.Call([&] {
        m_view.ShowBytesReceived(
            UiText(BytesReceivedText)
                .arg(QLocale(QLocale::Japanese).toString(static_cast<qulonglong>(bytes))));
    });
}

void WindowBridge::FileFinished(int fileIndex, const FileResult& result) {
    if (result.error) {
        // The worker waits here until the user has answered the box.
        m_handOff.Call([&] { m_view.ShowError(UiText(FileErrorText(*result.error))); });
    }
    // The window may have begun to close while the box was open (the hand-off then does
    // nothing).
    const ResultRowCells cells = MakeResultRowCells(result);
    m_handOff.Call([&] {
        for (int column = 0; column < ResultColumnCount; ++column) {
            const QString text = UiText(cells[column]);
            m_view.SetResultCell(m_nRow, column,
                                 column == DestinationColumn ? PathText(cells[column]) : text);
        }
        m_view.SetResultDetails(m_nRow, OutputLines(result), DetailLine(result));
        m_view.ShowFileDone(fileIndex, !m_view.Flags().m_bAbort);
    });
}

void WindowBridge::RunFinished() {
    m_handOff.Call([this] { m_view.ShowRunFinished(); });
    std::this_thread::sleep_for(EndOfRunPause);
}
