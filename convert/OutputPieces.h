#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/JobEvents.h"
#include "convert/Outputs.h"
#include "fileio/FileError.h"
#include "fileio/OutputFile.h"
#include "formats/OutputSink.h"

// Per plain output path: the number after the last one this run created. Thousands of sources
// of one name into one folder would otherwise each test every name before theirs.
using NextNumbers = std::unordered_map<std::string, unsigned long>;

// One output file for the source in hand, split into numbered pieces when its writer asks for
// the next (a CSV row limit). It is its own sink, whatever kind the writer asks for.
class OutputPieces : public Outputs, public OutputSink {
  public:
    // With numbers of its own, remembered from source to source.
    explicit OutputPieces(JobEvents& events);
    // With numbers shared with the outputs of other kinds, its pieces noted under kind.
    OutputPieces(JobEvents& events, NextNumbers& numbers, std::string kind);

    // Chooses the first output's name without creating it, and returns it.
    std::string Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                      std::string_view extension) override;
    bool Open() override { return CreateCurrent(); }
    OutputSink* SinkFor(int, int) override { return this; }
    // Creates the current name exclusively. When something took that name since it was
    // chosen, takes the next free one, tells it, and tries again; an existing file is never
    // opened, let alone emptied. False when the creation failed (Failure() tells why).
    bool CreateCurrent();
    // Closes the current piece and creates the next numbered one.
    bool NextPiece() override;

    bool PollFailed() override { return Failure() != nullptr; }
    bool FlushAll() override { return File().Flush(); }
    bool CloseAll() override { return File().Close(); }
    void CloseAllQuietly() noexcept override { File().CloseQuietly(); }

    const FileError* Failure() const override;
    const std::string& LastPath() const override { return path_; }
    const std::vector<OutputPiece>& Pieces() const override { return pieces_; }

  private:
    bool Closing() const { return events_.Flags().m_bClosing.load(); }

    OutputFile file_;
    JobEvents& events_;
    NextNumbers ownNumbers_;
    NextNumbers& numbers_;
    std::string kind_;
    int fileIndex_ = 0;
    std::string sourcePath_;
    std::string folder_;
    std::string extension_;
    std::string path_;
    unsigned long pathNumber_ = 0;         // path_'s candidate number (MakeUniqueOutputPathFrom)
    unsigned long* nextNumber_ = nullptr;  // the current source's entry in numbers_
    std::vector<OutputPiece> pieces_;
    std::optional<FileError> createError_;
};
