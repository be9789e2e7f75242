#include "fileio/ReadAhead.h"

#include <algorithm>
#include <cstring>

ReadAhead::ReadAhead()
    : blocks_(std::make_unique<Block[]>(BlockCount)),
      thread_([this](InputFile& input) { ReadFile(input); }) {}

void ReadAhead::Start(InputFile& input) {
    current_ = nullptr;
    position_ = 0;
    thread_.Start(input);
}

void ReadAhead::Stop() noexcept {
    thread_.Stop();
    current_ = nullptr;
}

std::span<const std::uint8_t> ReadAhead::Peek(std::size_t count) {
    count = std::min(count, MaxPeek);  // what the room in front of a block can take
    if (current_ == nullptr) {
        thread_.WaitUntil([&] { return thread_.Used() > 0; });
        current_ = &blocks_[thread_.Emptied() % BlockCount];
        position_ = CarryRoom;
    }
    // The last block stays, so that later calls see the end or the failure again.
    while (current_->End() - position_ < count && !current_->last) {
        NextBlock();
    }
    return {current_->memory.get() + position_, std::min(count, current_->End() - position_)};
}

void ReadAhead::NextBlock() {
    // Held by this side, current_ still counts as used: the next block is filled once two are.
    thread_.WaitUntil([&] { return thread_.Used() > 1; });
    Block& next = blocks_[(thread_.Emptied() + 1) % BlockCount];
    // Less than a Peek's worth, since more was asked for.
    const std::size_t unread = current_->End() - position_;
    std::memcpy(next.memory.get() + CarryRoom - unread, current_->memory.get() + position_, unread);
    current_ = &next;
    position_ = CarryRoom - unread;
    thread_.EmptyOne([](std::size_t used) { return BlockCount - used == WakeAtFree; });
}

void ReadAhead::ReadFile(InputFile& input) {
    for (;;) {
        if (thread_.Used() == BlockCount) {
            thread_.SleepUntil([&] {
                return BlockCount - thread_.Used() >= WakeAtFree || thread_.StopRequested();
            });
        }
        if (thread_.StopRequested()) {
            return;
        }
        Block& block = blocks_[thread_.Filled() % BlockCount];
        if (block.memory == nullptr) {
            block.memory = std::make_unique<std::uint8_t[]>(CarryRoom + BlockSize + PeekPadding);
        }
        block.size = input.Read(block.Bytes(), BlockSize);
        block.error = input.ReadError();
        if (block.error) {
            block.size = 0;
        }
        // After a short block the next read still tries, as a plain read would, and finds what
        // was appended meanwhile or nothing.
        block.last = block.size == 0;
        thread_.FillOne();
        if (block.last) {
            return;
        }
    }
}
