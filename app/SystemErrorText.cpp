#include "app/SystemErrorText.h"

#include <array>
#include <cstring>

std::optional<QString> GetSystemErrorText(int code) {
    // strerror invents "Unknown error N" for numbers it has no text for; the description table
    // tells the two apart.
    if (strerrordesc_np(code) == nullptr) {
        return std::nullopt;
    }
    std::array<char, 256> buffer{};
    const char* text = strerror_r(code, buffer.data(), buffer.size());
    return QString::fromLocal8Bit(text);
}
