#include "convert/TokenizingReader.h"

#include <cerrno>
#include <new>

TokenizingReader::TokenizingReader() : thread_([this](InputFile& input) { ReadFile(input); }) {}

int TokenizingReader::Prepare() noexcept {
    const int code = readAhead_.Prepare();
    return code != 0 ? code : thread_.Launch();
}

void TokenizingReader::Start(InputFile& input) {
    current_ = nullptr;
    nextChunk_ = 0;
    input_ = &input;
    failure_.reset();
    // The threads are started for a short file too, so that whether a file can be converted
    // does not depend on its length.
    if (const int code = Prepare()) {
        failure_ = FileError{FileError::Operation::Read, code, input.Path()};
        return;
    }
    here_ = !input.IsStream() && input.LengthAtOpen() <= ShortFileLength;
    if (!here_) {
        thread_.Start(input);
        return;
    }
    hereEnded_ = false;
    thread_.StartHere();
    BeginDecoding();
    readAhead_.StartHere(input);
}

const DecodedChunk* TokenizingReader::Next() {
    for (;;) {
        if (failure_) {
            return nullptr;
        }
        if (current_ != nullptr) {
            if (nextChunk_ < current_->chunkCount) {
                return &current_->chunks[nextChunk_++];
            }
            if (current_->readError) {
                return nullptr;
            }
            current_ = nullptr;
            thread_.EmptyOne([](std::size_t used) { return BatchCount - used == WakeAtBatches; });
        }
        if (here_) {
            if (thread_.Used() == 0 && !hereEnded_) {
                hereEnded_ = !DecodeBatch();
            }
        } else if (thread_.Used() == 0) {
            thread_.SleepUntil([&] {
                return thread_.Used() >= WakeAtBatches || thread_.SlotsDue() ||
                       thread_.Failure() != 0;
            });
        }
        if (thread_.Used() == 0) {
            // The thread fills nothing after its failure: every batch before it was taken.
            failure_ = FileError{FileError::Operation::Read, thread_.Failure(), input_->Path()};
            return nullptr;
        }
        current_ = batches_[thread_.Emptied() % BatchCount].get();
        nextChunk_ = 0;
    }
}

void TokenizingReader::Stop() noexcept {
    thread_.Stop();
    if (here_) {
        readAhead_.Stop();
        here_ = false;
    }
    current_ = nullptr;
}

TokenizingReader::Batch* TokenizingReader::TakeEmptyBatch() {
    if (thread_.Used() == BatchCount) {
        thread_.SleepUntil([&] {
            return BatchCount - thread_.Used() >= WakeAtBatches || thread_.StopRequested();
        });
    }
    if (thread_.StopRequested()) {
        return nullptr;
    }
    std::unique_ptr<Batch>& slot = batches_[thread_.Filled() % BatchCount];
    if (slot == nullptr) {
        slot.reset(new (std::nothrow) Batch());
        if (slot == nullptr) {
            thread_.Fail(ENOMEM);
            return nullptr;
        }
    }
    Batch& batch = *slot;
    batch.chunkCount = 0;
    batch.recordsUsed = 0;
    batch.readError.reset();
    batch.sourceWaits = false;
    return &batch;
}

void TokenizingReader::BeginDecoding() {
    decoder_.Reset();
    filling_ = nullptr;
    fullBatches_ = 0;
}

void TokenizingReader::ReadFile(InputFile& input) {
    BeginDecoding();
    // The file's reading runs beside this thread; the decoder steps over its bytes where they
    // stand.
    const ReadAhead::Session session(readAhead_, input);
    while (DecodeBatch()) {
    }
}

bool TokenizingReader::DecodeBatch() {
    if (filling_ == nullptr) {
        filling_ = TakeEmptyBatch();
        if (filling_ == nullptr) {
            return false;
        }
    }
    Batch& batch = *filling_;
    const auto handOver = [&] {
        thread_.FillOne();
        filling_ = nullptr;
    };
    for (;;) {
        // The carried bytes and as many new ones as fill the decoder's window; after the end
        // of the file, the carried bytes alone.
        const std::span<const std::uint8_t> window = readAhead_.Peek(LogDecoder::WindowSize);
        if (const FileError* failure = readAhead_.ReadError()) {
            batch.readError = *failure;
            handOver();
            return false;
        }
        const bool paused = readAhead_.Paused();
        if (paused && window.size() == static_cast<std::size_t>(decoder_.Carried())) {
            // No new byte: a step now would read as the end of the stream.
            batch.chunks[batch.chunkCount++] = NothingNew();
            batch.sourceWaits = true;
            handOver();
            return !thread_.StopRequested();
        }
        const std::span<SampleRecord, MaxRecordsPerCall> slots(
            batch.records.data() + batch.recordsUsed, MaxRecordsPerCall);
        DecodedChunk& chunk = batch.chunks[batch.chunkCount++];
        decoder_.StepInto(window, slots, chunk);
        readAhead_.Advance(static_cast<std::size_t>(chunk.consumed));
        batch.recordsUsed += chunk.records.size();
        if (chunk.last) {
            handOver();
            return false;
        }
        if (paused) {
            // The job gets what has arrived now, not once a batch is full.
            batch.sourceWaits = true;
            handOver();
            return !thread_.StopRequested();
        }
        if (thread_.StopRequested()) {
            return false;
        }
        if (!batch.HasRoomForChunk()) {
            // More follow at once: the job need not be woken for this one alone, except at the
            // file's start, so that its writing begins while the decoding goes on.
            if (++fullBatches_ <= WakeAtBatches) {
                thread_.FillOne();
            } else {
                thread_.FillOneOfMany(WakeAtBatches);
            }
            filling_ = nullptr;
            return true;
        }
    }
}

DecodedChunk TokenizingReader::NothingNew() const {
    DecodedChunk chunk;
    chunk.carried = decoder_.Carried();
    chunk.skippedRecords = decoder_.SkippedRecords();
    chunk.skippedBytes = decoder_.SkippedBytes();
    chunk.recordsSoFar = decoder_.Records();
    return chunk;
}
