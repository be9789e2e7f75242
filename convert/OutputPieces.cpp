#include "convert/OutputPieces.h"

#include <utility>

#include "convert/OutputNaming.h"

namespace {

// Only another program racing us for names can make a creation find its name taken; give up
// with the error rather than loop for ever against one that keeps doing it.
constexpr int MaxNameRaces = 1000;

}  // namespace

// The base keeps only a reference to file_, which is made before any use.
OutputPieces::OutputPieces(JobEvents& events)
    : OutputSink(file_), events_(events), numbers_(ownNumbers_) {}

OutputPieces::OutputPieces(JobEvents& events, NextNumbers& numbers, std::string kind)
    : OutputSink(file_), events_(events), numbers_(numbers), kind_(std::move(kind)) {}

std::string OutputPieces::Begin(int fileIndex, const std::string& sourcePath, std::string folder,
                                std::string_view extension) {
    fileIndex_ = fileIndex;
    sourcePath_ = sourcePath;
    folder_ = std::move(folder);
    extension_ = extension;
    // Names below it were taken when this run last looked; a name freed since stays unused.
    nextNumber_ = &numbers_[PlainOutputPath(sourcePath_, folder_, extension_)];
    pathNumber_ = *nextNumber_;
    pieces_.clear();
    createError_.reset();
    path_ = MakeUniqueOutputPathFrom(sourcePath_, folder_, extension_, pathNumber_);
    return path_;
}

bool OutputPieces::CreateCurrent() {
    FileError error;
    for (int race = 0;; ++race) {
        if (file_.Create(path_, error)) {
            *nextNumber_ = pathNumber_ + 1;
            pieces_.push_back(OutputPiece{path_, kind_});
            if (!Closing()) {
                events_.OutputCreated(fileIndex_, path_);
            }
            return true;
        }
        if (!IsNameTaken(error) || race == MaxNameRaces) {
            createError_ = std::move(error);
            return false;
        }
        ++pathNumber_;
        path_ = MakeUniqueOutputPathFrom(sourcePath_, folder_, extension_, pathNumber_);
        if (!Closing()) {
            events_.DestinationChosen(fileIndex_, path_);
        }
    }
}

bool OutputPieces::NextPiece() {
    if (!file_.Close()) {
        return false;
    }
    // Every name up to the current piece's was taken when it was chosen, and that piece now
    // exists: the search goes on from the next one.
    ++pathNumber_;
    path_ = MakeUniqueOutputPathFrom(sourcePath_, folder_, extension_, pathNumber_);
    if (!Closing()) {
        events_.DestinationChosen(fileIndex_, path_);
    }
    return CreateCurrent();
}

const FileError* OutputPieces::Failure() const {
    if (createError_) {
        return &*createError_;
    }
    return file_.Error() ? &*file_.Error() : nullptr;
}
