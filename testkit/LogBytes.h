#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Readable builders for device-log bytes, e.g.
// bytes("senb") + be32(12345) + be16(-123) + be16(1) + be16(32767) + terminator.

// A literal's bytes, embedded zero bytes included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}
inline std::string bytes(std::string_view text) {
    return std::string(text);
}
inline std::string be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}
inline std::string be16(int value) {
    const auto raw = static_cast<std::uint16_t>(value);
    return {static_cast<char>(raw >> 8), static_cast<char>(raw)};
}
inline const std::string terminator = "\xC1";
