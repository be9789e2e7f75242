#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/JobEvents.h"
#include "convert/OutputPieces.h"
#include "fileio/FileError.h"
#include "formats/PerKindWriter.h"

// The outputs of the source in hand in a per-kind conversion: one for each kind that occurs,
// made when its first record comes and named by the usual rules from <stem>_<kind> (never an
// existing file; pieces numbered on), and <stem>_<kind>_<channel> where the writer splits a
// kind by channel. Tells the front end each name chosen and each file created, as the job's
// single output does.
class PerKindOutputs : public KindSinks {
  public:
    explicit PerKindOutputs(JobEvents& events) : events_(events) {}

    // A new source: no output yet.
    void Begin(int fileIndex, const std::string& sourcePath, std::string folder,
               std::string_view extension);
    OutputSink* SinkFor(int table, int channel) override;

    // The first failure: an output that could not be created, or a file's failed write or
    // close; nullptr when there was none.
    const FileError* Failure() const;
    // Whether a failure has been seen, looking at one output per call in turn: cheap enough
    // for every chunk however many outputs there are, and a failure shows within as many calls
    // as there are outputs (CloseAll finds any left).
    bool PollFailed();
    // Writes what every output holds, so that a reader of the files sees it; false when that
    // fails (Failure() tells which).
    bool FlushAll();
    // Closes every output; false when a close failed (Failure() tells which).
    bool CloseAll();
    void CloseAllQuietly() noexcept;

    // The last output chosen, empty before the first.
    const std::string& LastPath() const { return lastPath_; }
    // Every output created for the source, in order, and the kind of each.
    const std::vector<std::string>& Pieces() const { return pieces_; }
    const std::vector<std::string>& PieceKinds() const { return pieceKinds_; }

  private:
    // Passes every event on and notes each output created under its kind.
    class KindEvents : public JobEvents {
      public:
        KindEvents(PerKindOutputs& owner, std::string kind)
            : owner_(owner), kind_(std::move(kind)) {}
        RunFlags& Flags() override { return owner_.events_.Flags(); }
        std::optional<std::string> NextSource() override { return std::nullopt; }
        void DestinationChosen(int fileIndex, const std::string& path) override;
        void OutputCreated(int fileIndex, const std::string& path) override;

      private:
        PerKindOutputs& owner_;
        std::string kind_;
    };
    struct Output {
        Output(PerKindOutputs& owner, std::string kind)
            : events(owner, std::move(kind)), pieces(events) {}
        KindEvents events;
        OutputPieces pieces;
    };

    JobEvents& events_;
    int fileIndex_ = 0;
    std::string stem_;
    std::string folder_;
    std::string extension_;
    std::vector<std::unique_ptr<Output>> outputs_;
    const FileError* createFailure_ = nullptr;
    std::size_t polled_ = 0;
    std::string lastPath_;
    std::vector<std::string> pieces_;
    std::vector<std::string> pieceKinds_;
};
