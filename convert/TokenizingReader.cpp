#include "convert/TokenizingReader.h"

TokenizingReader::TokenizingReader() : thread_([this](InputFile& input) { ReadFile(input); }) {}

void TokenizingReader::Start(InputFile& input) {
    current_ = nullptr;
    nextChunk_ = 0;
    thread_.Start(input);
}

const TokenizedChunk& TokenizingReader::Next() {
    for (;;) {
        if (current_ != nullptr) {
            if (nextChunk_ < current_->chunkCount) {
                return current_->chunks[nextChunk_++];
            }
            if (current_->readError) {
                throw FileException(*current_->readError);
            }
            current_ = nullptr;
            thread_.EmptyOne();
        }
        thread_.WaitUntil([&] { return thread_.Used() > 0; });
        current_ = batches_[thread_.Emptied() % BatchCount].get();
        nextChunk_ = 0;
    }
}

void TokenizingReader::Stop() noexcept {
    thread_.Stop();
    current_ = nullptr;
}

TokenizingReader::Batch* TokenizingReader::TakeEmptyBatch() {
    thread_.WaitUntil([&] { return thread_.Used() < BatchCount || thread_.StopRequested(); });
    if (thread_.StopRequested()) {
        return nullptr;
    }
    std::unique_ptr<Batch>& slot = batches_[thread_.Filled() % BatchCount];
    if (slot == nullptr) {
        slot = std::make_unique<Batch>();
    }
    Batch& batch = *slot;
    batch.chunkCount = 0;
    batch.recordsUsed = 0;
    batch.readError.reset();
    return &batch;
}

void TokenizingReader::ReadFile(InputFile& input) {
    // The bytes the last call left: they begin the next call's window, as they would stand at
    // the start of the plain loop's buffer.
    std::int32_t carried = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    Batch* batch = nullptr;

    // One call on the window, its results kept as the batch's next chunk. After the end of the
    // file, true when the call consumed all or nothing: nothing follows.
    auto tokenize = [&](std::span<const std::uint8_t> window) {
        const auto given = static_cast<std::int32_t>(window.size());
        const auto bytesRead = static_cast<std::size_t>(given - carried);
        const std::span<SampleRecord, MaxRecordsPerCall> slots(
            batch->records.data() + batch->recordsUsed, MaxRecordsPerCall);
        std::int32_t consumed = 0;
        const int count =
            TokenizeInPlace(window.data(), given, consumed, slots, skippedRecords, skippedBytes);
        readAhead_.Advance(static_cast<std::size_t>(consumed));
        carried = given - consumed;
        TokenizedChunk& chunk = batch->chunks[batch->chunkCount++];
        chunk.records = {slots.data(), static_cast<std::size_t>(count)};
        chunk.bytesRead = bytesRead;
        chunk.carried = carried;
        chunk.skippedRecords = skippedRecords;
        chunk.skippedBytes = skippedBytes;
        batch->recordsUsed += static_cast<std::size_t>(count);
        chunk.last = bytesRead == 0 && (carried == 0 || carried == given);
        return chunk.last;
    };

    // The file's reading runs beside this thread; the calls read its bytes where they stand.
    const ReadAhead::Session session(readAhead_, input);
    for (;;) {
        if (batch == nullptr || !batch->HasRoomForChunk()) {
            if (batch != nullptr) {
                thread_.FillOne();
            }
            batch = TakeEmptyBatch();
            if (batch == nullptr) {
                return;
            }
        }
        // The carried bytes and as many new ones as fill the job's buffer; after the end of
        // the file, the carried bytes alone.
        std::span<const std::uint8_t> window;
        try {
            window = readAhead_.Peek(ReadBufferSize);
        } catch (const FileException& failure) {
            batch->readError = failure.Error();
            thread_.FillOne();
            return;
        }
        if (tokenize(window)) {
            thread_.FillOne();
            return;
        }
        if (thread_.StopRequested()) {
            return;
        }
    }
}
