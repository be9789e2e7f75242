#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr int OutputLineBufferSize = 128;
inline constexpr int FieldBufferSize = 32;

// One output line assembled in a fixed buffer. The longest line of either format is 84 bytes,
// so the appends need no bounds checks beyond the buffer's own size.
class OutputLine {
  public:
    void Clear() { length_ = 0; }
    void Append(std::string_view text) {
        std::memcpy(buffer_.data() + length_, text.data(), text.size());
        length_ += static_cast<int>(text.size());
    }
    void Append(char c) { buffer_[length_++] = c; }
    template <typename Integer>
    void AppendNumber(Integer value) {
        length_ = static_cast<int>(
            std::to_chars(buffer_.data() + length_, buffer_.data() + buffer_.size(), value).ptr -
            buffer_.data());
    }
    // value with leading zeros up to width digits; wider values print in full.
    void AppendZeroPadded(std::uint32_t value, int width) {
        char field[FieldBufferSize];
        const int digits =
            static_cast<int>(std::to_chars(field, field + sizeof field, value).ptr - field);
        if (digits < width) {
            std::memset(buffer_.data() + length_, '0', static_cast<std::size_t>(width - digits));
            length_ += width - digits;
        }
        std::memcpy(buffer_.data() + length_, field, static_cast<std::size_t>(digits));
        length_ += digits;
    }

    const char* data() const { return buffer_.data(); }
    std::size_t size() const { return static_cast<std::size_t>(length_); }
    std::string_view view() const { return {buffer_.data(), size()}; }

  private:
    std::array<char, OutputLineBufferSize> buffer_{};
    int length_ = 0;
};
