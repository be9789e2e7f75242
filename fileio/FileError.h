#pragma once

#include <string>

// What failed on which file, and the system's error number: a value with no text, turned into
// words by the front end that shows it.
struct FileError {
    enum class Operation { Open, Create, Read, Write, Close };

    Operation operation = Operation::Open;
    int code = 0;  // errno
    std::string path;
};
