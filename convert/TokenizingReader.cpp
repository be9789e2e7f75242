#include "convert/TokenizingReader.h"

#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How long a thread that waits for the other one spins before it sleeps. The other thread
// usually delivers within a few tens of microseconds, and waking a sleeping thread costs both of
// them a system call, once per batch.
constexpr auto SpinTime = std::chrono::microseconds(200);

inline void CpuRelax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spins until ready() holds or SpinTime has passed; false in the second case. On a single
// processor spinning would only hold up the thread waited for, so it returns at once.
template <typename Ready>
bool SpinUntil(Ready ready) {
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (!worthIt) {
        return ready();
    }
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
}

}  // namespace

TokenizingReader::TokenizingReader()
    : batches_(std::make_unique<Batch[]>(BatchCount)), thread_([this] { ThreadMain(); }) {}

TokenizingReader::~TokenizingReader() {
    Stop();
    {
        std::lock_guard lock(mutex_);
        exit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TokenizingReader::Start(InputFile& input) {
    {
        std::lock_guard lock(mutex_);
        input_ = &input;
        busy_ = true;
        stop_.store(false, std::memory_order_relaxed);
        filled_ = 0;
        emptied_ = 0;
    }
    current_ = nullptr;
    nextChunk_ = 0;
    changed_.notify_all();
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
            {
                std::lock_guard lock(mutex_);
                ++emptied_;
                current_ = nullptr;
            }
            changed_.notify_all();
        }
        SpinUntil([&] { return filled_ > emptied_; });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_ > emptied_; });
        current_ = &batches_[emptied_ % BatchCount];
        nextChunk_ = 0;
    }
}

void TokenizingReader::Stop() noexcept {
    std::unique_lock lock(mutex_);
    if (input_ == nullptr) {
        return;
    }
    stop_.store(true, std::memory_order_relaxed);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !busy_; });
    input_ = nullptr;
    current_ = nullptr;
}

void TokenizingReader::ThreadMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return exit_ || busy_; });
        if (exit_) {
            return;
        }
        InputFile& input = *input_;
        lock.unlock();
        ReadFile(input);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

TokenizingReader::Batch* TokenizingReader::TakeEmptyBatch() {
    const auto ready = [&] { return filled_ - emptied_ < BatchCount || StopRequested(); };
    SpinUntil(ready);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, ready);
    if (StopRequested()) {
        return nullptr;
    }
    Batch& batch = batches_[filled_ % BatchCount];
    batch.chunkCount = 0;
    batch.recordsUsed = 0;
    batch.readError.reset();
    return &batch;
}

void TokenizingReader::Publish() {
    {
        std::lock_guard lock(mutex_);
        ++filled_;
    }
    changed_.notify_all();
}

void TokenizingReader::ReadFile(InputFile& input) {
    std::int32_t carried = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    Batch* batch = nullptr;

    // One Tokenize call on the buffer, its results kept as the batch's next chunk. After the end
    // of the file, true when the call left the buffer as it was or emptied it: nothing follows.
    auto tokenize = [&](std::size_t bytesRead) {
        const std::int32_t given = carried;
        const std::span<SampleRecord, MaxRecordsPerCall> slots(
            batch->records.data() + batch->recordsUsed, MaxRecordsPerCall);
        const int count =
            TokenizePadded(buffer_.data(), carried, slots, skippedRecords, skippedBytes);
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

    bool atEnd = false;
    for (;;) {
        if (batch == nullptr || !batch->HasRoomForChunk()) {
            if (batch != nullptr) {
                Publish();
            }
            batch = TakeEmptyBatch();
            if (batch == nullptr) {
                return;
            }
        }
        std::size_t bytesRead = 0;
        if (!atEnd) {
            try {
                bytesRead = input.Read(buffer_.data() + carried,
                                       static_cast<std::size_t>(ReadBufferSize - carried));
            } catch (const FileException& failure) {
                batch->readError = failure.Error();
                Publish();
                return;
            }
            carried += static_cast<std::int32_t>(bytesRead);
            atEnd = bytesRead == 0;
        }
        if (tokenize(bytesRead)) {
            Publish();
            return;
        }
        if (StopRequested()) {
            return;
        }
    }
}
