/*
 * Passes a file's blocks from a reading thread to one taker through a ring: ReadFile fills the
 * slot at Filled(), Read copies from the slot at Emptied() and gives it back once used up. An
 * empty block marked last, for the end or a failed read, finishes the filling.
 */
#include "convert/ReadAhead.h"

#include <algorithm>
#include <cstring>

ReadAhead::ReadAhead()
    : blocks_(std::make_unique<Block[]>(BlockCount)),
      thread_([this](InputFile& input) { ReadFile(input); }) {}

void ReadAhead::Start(InputFile& input) {
    current_ = nullptr;
    offset_ = 0;
    thread_.Start(input);
}

void ReadAhead::Stop() noexcept {
    thread_.Stop();
    current_ = nullptr;
}

std::size_t ReadAhead::Read(std::uint8_t* destination, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        if (current_ == nullptr) {
            thread_.WaitUntil([&] { return thread_.Used() > 0; });
            current_ = &blocks_[thread_.Emptied() % BlockCount];
            offset_ = 0;
        }
        // A last block has size 0, so nothing is copied and control falls through to the checks
        // below.
        const std::size_t take = std::min(count - copied, current_->size - offset_);
        std::memcpy(destination + copied, current_->bytes.get() + offset_, take);
        offset_ += take;
        copied += take;
        if (offset_ < current_->size) {
            continue;
        }
        // The last block stays, so that later calls see the end or the failure again.
        if (current_->error) {
            throw FileException(*current_->error);
        }
        if (current_->last) {
            break;
        }
        // Let go before the slot is given back, as the thread may refill it from then on. Of 16
        // blocks, the condition holds when exactly 8 are left in use.
        current_ = nullptr;
        thread_.EmptyOne([](std::size_t used) { return BlockCount - used == WakeAtFree; });
    }
    return copied;
}

void ReadAhead::ReadFile(InputFile& input) {
    for (;;) {
        if (thread_.Used() == BlockCount) {
            thread_.SleepUntil([&] {
                // The stop request must end this sleep too, since a taker that has stopped frees
                // no more blocks.
                return BlockCount - thread_.Used() >= WakeAtFree || thread_.StopRequested();
            });
        }
        if (thread_.StopRequested()) {
            return;
        }
        Block& block = blocks_[thread_.Filled() % BlockCount];
        // The slot may still hold an error from an earlier file.
        block.error.reset();
        try {
            block.size = input.Read(block.bytes.get(), BlockSize);
            // After a short block the next read still tries, as a plain read would, and finds
            // what was appended meanwhile or nothing.
            block.last = block.size == 0;
        } catch (const FileException& failure) {
            block.size = 0;
            block.last = true;
            block.error = failure.Error();
        }
        thread_.FillOne();
        if (block.last) {
            return;
        }
    }
}
