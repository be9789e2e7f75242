/*
 * Turns each job event into one line of text and passes it to Record, which stores it and then
 * calls the test's hook. NextSource only looks at the head of sources; FileFinished takes it off,
 * so the two together walk the queue one file at a time. The flags are read when each event
 * arrives, so a hook that changes them affects the rest of that same event.
 */
#include "testkit/RecordingEvents.h"

std::string FileFinishedLine(int fileIndex, const FileResult& result) {
    std::string line = "FileFinished " + std::to_string(fileIndex) + " " +
                       std::string(StatusName(result.status)) +
                       " records=" + std::to_string(result.records) +
                       " skippedRecords=" + std::to_string(result.skippedRecords) +
                       " skippedBytes=" + std::to_string(result.skippedBytes);
    if (result.error) {
        line += " error=" + std::string(OperationName(result.error->operation)) + " " +
                std::to_string(result.error->code) + " " + result.error->path;
    }
    return line;
}

void RecordingEvents::Record(std::string line) {
    // Checked before the hook runs, so the event in which a test sets the flag is not counted,
    // only those after it.
    if (flags.m_bClosing) {
        ++eventsWhileClosing;
    }
    transcript.push_back(std::move(line));
    if (onEvent) {
        // line has been moved from by now, so the hook gets the stored string.
        onEvent(transcript.back());
    }
}

std::optional<std::string> RecordingEvents::NextSource() {
    Record("NextSource");
    // Looked at after Record, so a hook may still add or clear sources for this query.
    if (sources.empty()) {
        return std::nullopt;
    }
    // The head stays queued: asking again before FileFinished gives the same source.
    return sources.front();
}

void RecordingEvents::RunStarted() {
    Record(std::string("RunStarted converting=") + (flags.m_bConverting ? "1" : "0"));
}

void RecordingEvents::FileStarted(int fileIndex, const std::string& source,
                                  const std::string& destination) {
    Record("FileStarted " + std::to_string(fileIndex) + " " + source + " " + destination);
}

void RecordingEvents::DestinationChosen(int fileIndex, const std::string& destination) {
    Record("DestinationChosen " + std::to_string(fileIndex) + " " + destination);
}

void RecordingEvents::OutputCreated(int fileIndex, const std::string& path) {
    Record("OutputCreated " + std::to_string(fileIndex) + " " + path);
}

void RecordingEvents::Progress(int fileIndex, int percent) {
    Record("Progress " + std::to_string(fileIndex) + " " + std::to_string(percent));
}

void RecordingEvents::FileFinished(int fileIndex, const FileResult& result) {
    Record(FileFinishedLine(fileIndex, result));
    results.push_back(result);
    // As the window: a front end that waited (error box) looks at the closing flag again.
    if (!flags.m_bClosing && !flags.m_bAbort && !sources.empty()) {
        // The hook may have set a flag or emptied the queue during Record above, which is why the
        // conditions are read only now. After a close or an abort the head stays.
        sources.pop_front();
    }
}

void RecordingEvents::RunFinished() {
    Record(std::string("RunFinished converting=") + (flags.m_bConverting ? "1" : "0"));
}

std::vector<std::string> RecordingEvents::Lines(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : transcript) {
        // An empty prefix matches every line.
        if (line.starts_with(prefix)) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> PiecePaths(const FileResult& result) {
    std::vector<std::string> paths;
    for (const OutputPiece& piece : result.pieces) {
        paths.push_back(piece.path);
    }
    return paths;
}
