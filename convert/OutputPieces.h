#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/JobEvents.h"
#include "fileio/FileError.h"
#include "fileio/OsFile.h"
#include "formats/OutputSink.h"

// The outputs of the source in hand: names them (never an existing file), creates them and
// tells the front end each name chosen and each file created. The record writers see only the
// sink; a CSV writer at its row limit gets the next numbered piece from NextPiece.
class OutputPieces : public OutputSink {
  public:
    explicit OutputPieces(JobEvents& events);

    // A new source: chooses the first output's name in folder (ending in a separator, or
    // empty), without creating it. Returns that name.
    const std::string& Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                             std::string_view extension);
    // Creates the current name exclusively. When something took that name since it was
    // chosen, takes the next free one, tells it, and tries again; an existing file is never
    // opened, let alone emptied. False when the creation failed (Failure() tells why).
    bool CreateCurrent();
    // Closes the current piece and creates the next numbered one.
    bool NextPiece() override;

    // The current (last chosen) output's path.
    const std::string& Path() const { return path_; }
    // Every output created for the source, in order.
    std::vector<std::string>& Pieces() { return pieces_; }
    // The first failure: an output that could not be created, or the file's failed write or
    // close; nullptr when there was none.
    const FileError* Failure() const;
    OutputFile& File() { return file_; }

  private:
    bool Closing() const { return events_.Flags().m_bClosing.load(); }

    OutputFile file_;
    JobEvents& events_;
    int fileIndex_ = 0;
    std::string sourcePath_;
    std::string folder_;
    std::string extension_;
    std::string path_;
    unsigned long pathNumber_ = 0;  // path_'s candidate number (MakeUniqueOutputPathFrom)
    std::vector<std::string> pieces_;
    std::optional<FileError> createError_;
};
