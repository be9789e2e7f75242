/*
 * Gives each file operation its word for messages; the "?" is left for a value that is none of the
 * enumerators.
 */
#include "fileio/FileError.h"

std::string_view OperationName(FileError::Operation operation) {
    switch (operation) {
        case FileError::Operation::Open:
            return "open";
        case FileError::Operation::Create:
            return "create";
        case FileError::Operation::Read:
            return "read";
        case FileError::Operation::Write:
            return "write";
        case FileError::Operation::Close:
            return "close";
    }
    return "?";
}
