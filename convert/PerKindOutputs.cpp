/*
 * Gives each table and channel the writer asks for a file of its own, held as an OutputPieces
 * whose events come back through KindEvents. That detour keeps lastPath_ and pieces_ in step
 * across all kinds before the event goes on to events_. Begin drops the previous source's outputs
 * but leaves numbers_ alone, and SinkFor then adds outputs as the records come.
 */
#include "convert/PerKindOutputs.h"

#include <utility>

#include "fileio/PathOps.h"
#include "formats/KindTables.h"

std::string PerKindOutputs::Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                                  std::string_view extension) {
    CloseAllQuietly();
    outputs_.clear();
    fileIndex_ = fileIndex;
    stem_ = RemoveExtension(FindFileName(sourcePath));
    folder_ = std::move(folder);
    extension_ = extension;
    // May point into one of the outputs destroyed above, so it must not outlive them.
    createFailure_ = nullptr;
    polled_ = 0;
    lastPath_.clear();
    pieces_.clear();
    return {};
}

// Looks for no earlier output: each call makes a new one, so the caller keeps the sink it got.
// With stem a.b, kind K and channel 2 the name becomes a.b_K_2.
OutputSink* PerKindOutputs::SinkFor(int table, int channel) {
    const std::string kind(KindTables[static_cast<std::size_t>(table)].name);
    std::string name = stem_;
    name.append("_").append(kind);
    if (channel != NoChannel) {
        name.append("_").append(std::to_string(channel));
    }
    // Held by pointer, so that the returned sink and the events reference inside stay valid when
    // the vector grows.
    OutputPieces& output = outputs_.emplace_back(std::make_unique<Output>(*this, kind))->pieces;
    // The naming rules take a source's name and drop its extension: give it one to drop, so
    // that a dot in the stem stays.
    lastPath_ = output.Begin(fileIndex_, name + ".log", folder_, extension_);
    if (!events_.Flags().m_bClosing.load()) {
        events_.DestinationChosen(fileIndex_, lastPath_);
    }
    if (!output.CreateCurrent()) {
        createFailure_ = output.Failure();
        return nullptr;
    }
    return &output;
}

void PerKindOutputs::KindEvents::DestinationChosen(int fileIndex, const std::string& path) {
    owner_.lastPath_ = path;
    owner_.events_.DestinationChosen(fileIndex, path);
}

void PerKindOutputs::KindEvents::OutputCreated(int fileIndex, const std::string& path) {
    owner_.pieces_.push_back(OutputPiece{path, kind_});
    owner_.events_.OutputCreated(fileIndex, path);
}

const FileError* PerKindOutputs::Failure() const {
    if (createFailure_ != nullptr) {
        return createFailure_;
    }
    for (const auto& output : outputs_) {
        if (const FileError* failure = output->pieces.Failure()) {
            return failure;
        }
    }
    return nullptr;
}

bool PerKindOutputs::PollFailed() {
    if (createFailure_ != nullptr) {
        return true;
    }
    if (outputs_.empty()) {
        return false;
    }
    // Steps before it looks: with three outputs and polled_ at 0, successive calls look at 1, 2,
    // 0.
    polled_ = polled_ + 1 < outputs_.size() ? polled_ + 1 : 0;
    return outputs_[polled_]->pieces.Failure() != nullptr;
}

bool PerKindOutputs::FlushAll() {
    bool flushed = true;
    // Goes on after a failure, so that one bad file does not keep the others from being flushed.
    for (const auto& output : outputs_) {
        if (!output->pieces.FlushAll()) {
            flushed = false;
        }
    }
    return flushed;
}

bool PerKindOutputs::CloseAll() {
    bool closed = true;
    for (const auto& output : outputs_) {
        // A file closed already still tells of a failure it kept.
        if (!output->pieces.CloseAll()) {
            closed = false;
        }
    }
    return closed;
}

void PerKindOutputs::CloseAllQuietly() noexcept {
    for (const auto& output : outputs_) {
        output->pieces.CloseAllQuietly();
    }
}
