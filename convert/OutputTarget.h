#pragma once

#include <string>

#include "convert/FileError.h"
#include "convert/JobWindows.h"
#include "convert/OsFile.h"

// The output file of the source in hand, with what is needed to name a further one.
struct OutputTarget {
    std::string sourcePath;
    std::string folder;            // ends in a separator (or is empty: the current folder)
    std::string extension;         // without its dot
    std::string path;              // the current output's path
    unsigned long pathNumber = 0;  // path's candidate number (MakeUniqueOutputPathFrom)
    int row = 0;                   // the source's results row
    OutputFile file;
};

// Creates target.path exclusively. When something took that name since it was chosen, takes the
// next free name, shows it in the row and the progress window, and tries again; an existing
// file is never opened, let alone emptied.
bool CreateOutput(OutputTarget& target, JobWindows& windows, FileError& error);
