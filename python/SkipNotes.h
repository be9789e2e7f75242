#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "devlog/LogTokenizer.h"

// The replies of a log with their offsets, and its other skipped bytes as spans (touching
// pieces joined), each list up to a cap so that no log, however damaged, fills the memory.
class SkipNotes final : public SkipListener {
  public:
    static constexpr std::size_t MaxReplies = 10'000;
    static constexpr std::size_t MaxSpans = 1'000;

    struct ReplyNote {
        std::uint64_t offset = 0;
        std::string bytes;
    };
    struct SkippedSpan {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    void Reply(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (replies_.size() >= MaxReplies) {
            return;
        }
        try {
            replies_.push_back({offset, std::string(bytes.begin(), bytes.end())});
        } catch (const std::bad_alloc&) {
            // The counts stay exact; only the list is short.
        }
    }

    void Skipped(std::uint64_t offset, std::uint64_t length) override {
        if (!spans_.empty() && spans_.back().offset + spans_.back().length == offset) {
            spans_.back().length += length;
            return;
        }
        if (spans_.size() >= MaxSpans) {
            return;
        }
        try {
            spans_.push_back({offset, length});
        } catch (const std::bad_alloc&) {
        }
    }

    const std::vector<ReplyNote>& Replies() const { return replies_; }
    const std::vector<SkippedSpan>& Spans() const { return spans_; }

  private:
    std::vector<ReplyNote> replies_;
    std::vector<SkippedSpan> spans_;
};
