#pragma once

#include <string>

#include "fileio/FileError.h"

// The sentence shown for a file error (UTF-8). An open or create failure names the file in the
// sentence; a read, write or close failure is prefixed with the path and " : ". The cause in
// parentheses is the system's text for the error code (fileio/'s SystemErrorText).
std::string FileErrorText(const FileError& error);

// The cause as it stands in those parentheses: the system's text, or the code's number when the
// system has none.
std::string ErrorCauseText(int code);
