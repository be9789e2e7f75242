#pragma once

#include <QString>
#include <optional>

// The system's text for an error number (errno), in the user's language where the system has
// one; nothing when the system knows no text for that number.
std::optional<QString> GetSystemErrorText(int code);
