#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/JobEvents.h"
#include "convert/OutputPieces.h"
#include "convert/Outputs.h"
#include "fileio/FileError.h"

// One output for each kind that occurs in the source in hand, made when its first record comes
// and named by the usual rules from <stem>_<kind> (never an existing file; pieces numbered on),
// and <stem>_<kind>_<channel> where the writer splits a kind by channel. The numbers taken are
// shared by every kind and remembered from source to source, as for a single output.
class PerKindOutputs : public Outputs {
  public:
    explicit PerKindOutputs(JobEvents& events) : events_(events) {}

    // A new source: no output yet, so no name to give.
    std::string Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                      std::string_view extension) override;
    bool Open() override { return true; }
    OutputSink* SinkFor(int table, int channel) override;

    // Looks at one output per call in turn: cheap enough for every chunk however many outputs
    // there are, and a failure shows within as many calls as there are outputs.
    bool PollFailed() override;
    bool FlushAll() override;
    bool CloseAll() override;
    void CloseAllQuietly() noexcept override;

    const FileError* Failure() const override;
    const std::string& LastPath() const override { return lastPath_; }
    const std::vector<OutputPiece>& Pieces() const override { return pieces_; }

  private:
    // Passes every event on and notes each output created under its kind, in the order of all
    // kinds.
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
        Output(PerKindOutputs& owner, const std::string& kind)
            : events(owner, kind), pieces(events, owner.numbers_, kind) {}
        KindEvents events;
        OutputPieces pieces;
    };

    JobEvents& events_;
    NextNumbers numbers_;
    int fileIndex_ = 0;
    std::string stem_;
    std::string folder_;
    std::string extension_;
    std::vector<std::unique_ptr<Output>> outputs_;
    const FileError* createFailure_ = nullptr;
    std::size_t polled_ = 0;
    std::string lastPath_;
    std::vector<OutputPiece> pieces_;
};
