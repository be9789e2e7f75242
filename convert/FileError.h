#pragma once

#include <string>

// What failed on which file, and the system's error number. Stands in for the platform's file
// exception: the job shows Message() to the user and ends the file in hand.
struct FileError {
    enum class Operation { Open, Create, Read, Write, Close };

    Operation operation = Operation::Open;
    int code = 0;  // errno
    std::string path;

    // The cause in the user's words, naming the file for the open and create failures.
    std::string Message() const;
    // The system's own text for code.
    std::string SystemText() const;
};

// Thrown by the file objects when a read, write or close fails.
class FileException {
  public:
    explicit FileException(FileError error) : error_(std::move(error)) {}
    const FileError& Error() const { return error_; }

  private:
    FileError error_;
};
