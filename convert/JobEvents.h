#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "convert/FileResult.h"
#include "convert/RunFlags.h"

// What a front end hears from a run and answers. Every call happens on the job's thread; none
// is made once m_bClosing is set. Calls default to doing nothing except the two queries.
//
// The calls of one run, in order:
//   RunStarted
//   for each source (fileIndex 0, 1, ...; NextSource asked before each, and once more at the end):
//     FileStarted(source, the first output's path)
//     DestinationChosen(path)   when that name was taken meanwhile (before it is created)
//     OutputCreated(path)
//     Progress(0), then Progress(p) each time the whole percent read changes; for a source
//       without a length (a stream), BytesReceived(n) now and then instead
//     for each further CSV piece: DestinationChosen(path) [DestinationChosen again while its
//       name turns out taken], OutputCreated(path)
//     FileFinished(result)
//   RunFinished
// A DestinationChosen that follows the file's OutputCreated (Progress calls between them do not
// count) begins a further piece; one that follows FileStarted or another DestinationChosen is a
// name race. A file that fails gets FileFinished with its error at once, after
// whichever of these calls came before the failure.
class JobEvents {
  public:
    virtual ~JobEvents() = default;

    virtual RunFlags& Flags() = 0;
    // The next source to convert, or nullopt: the run ends. Asked before each file; the front
    // end keeps the source at the head of its queue until FileFinished (the window removes it
    // then unless the run was aborted), so sources added during a run are still converted.
    virtual std::optional<std::string> NextSource() = 0;

    // After m_bConverting was set and m_bAbort cleared.
    virtual void RunStarted() {}
    virtual void FileStarted(int /*fileIndex*/, const std::string& /*source*/,
                             const std::string& /*destination*/) {}
    // A further piece, or a name taken meanwhile; before it is created.
    virtual void DestinationChosen(int /*fileIndex*/, const std::string& /*destination*/) {}
    virtual void OutputCreated(int /*fileIndex*/, const std::string& /*path*/) {}
    // Whole percent of the source read; also the 0 once the first output was created.
    virtual void Progress(int /*fileIndex*/, int /*percent*/) {}
    // A source without a length: the bytes read so far, every 64 KiB, at a pause of the source
    // and at its end.
    virtual void BytesReceived(int /*fileIndex*/, std::uint64_t /*bytes*/) {}
    // For an error: called while the files are still open; they are closed after it returns (the
    // window's error box is answered first). The closing flag may have been set meanwhile: a
    // front end that waited for the user looks at it again before it goes on.
    virtual void FileFinished(int /*fileIndex*/, const FileResult& /*result*/) {}
    // After both flags were cleared.
    virtual void RunFinished() {}
};
