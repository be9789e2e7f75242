#pragma once

#include <optional>
#include <string>
#include <string_view>

// What failed on which file, and the system's error code: a value with no text, turned into
// words by the front end that shows it.
struct FileError {
    enum class Operation { Open, Create, Read, Write, Close };

    Operation operation = Operation::Open;
    int code = 0;  // errno, or GetLastError() on Windows
    std::string path;
};

// "open", "create", "read", "write" or "close".
std::string_view OperationName(FileError::Operation operation);

// Whether the error says that something already stands under the name to be created.
bool IsNameTaken(const FileError& error);

// The system's own text for one of its error codes (UTF-8, in the system's language, without a
// line end); nothing when the system knows no text for that code.
std::optional<std::string> SystemErrorText(int code);
