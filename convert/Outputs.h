#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/FileResult.h"
#include "fileio/FileError.h"
#include "formats/RecordWriter.h"

// The outputs of the source in hand, in one layout: names them (never an existing file),
// creates them, tells the front end each name chosen and each file created, and keeps the first
// failure. Made once per run: a layout may remember what it took in earlier sources. The job
// drives it in this order for each source: Begin, Open, the writer's chunks (through SinkFor),
// FlushAll while the source pauses, then CloseAll, or CloseAllQuietly after a failure.
class Outputs : public OutputSinks {
  public:
    // A new source, its outputs going into folder (ending in a separator, or empty). Returns
    // the name of the output known before any record, or an empty one where outputs are made
    // only as their records come.
    virtual std::string Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                              std::string_view extension) = 0;
    // Creates what must exist before the first record; false when that failed (Failure()).
    virtual bool Open() = 0;

    // Whether a failure has been seen; cheap enough for every chunk, though a layout with many
    // outputs may see it a few calls late (CloseAll finds any left).
    virtual bool PollFailed() = 0;
    // Writes what every output holds, so that a reader of the files sees it; false on failure.
    virtual bool FlushAll() = 0;
    // Closes every output; false when a close failed.
    virtual bool CloseAll() = 0;
    virtual void CloseAllQuietly() noexcept = 0;

    // The first failure: an output that could not be created, or a file's failed write or
    // close; nullptr when there was none.
    virtual const FileError* Failure() const = 0;
    // The last output name chosen (shown even when its creation failed), empty before the first.
    virtual const std::string& LastPath() const = 0;
    // Every output created for the source, in order.
    virtual const std::vector<OutputPiece>& Pieces() const = 0;
};
