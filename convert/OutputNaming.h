#pragma once

#include <string>
#include <string_view>

// The folder a source's output goes into, ending in a separator: the chosen folder (already
// ending in one) or the source's own folder.
std::string OutputFolderFor(std::string_view sourcePath, bool chosenFolderMode,
                            std::string_view chosenFolder);

// folder + base name + "." + extension, or the first free "_001", "_002", ... variant of it
// (an empty extension adds no dot). It only looks: the caller creates the file exclusively and
// asks again if the name was taken.
std::string MakeUniqueOutputPath(std::string_view sourcePath, std::string_view outputFolder,
                                 std::string_view extension);

// The same search begun at candidate `number` (0 is the plain name, n the "_%03d" variant n);
// number is set to the candidate returned. For the next name after one just created, so that a
// long run of CSV pieces does not test every earlier piece's name again.
std::string MakeUniqueOutputPathFrom(std::string_view sourcePath, std::string_view outputFolder,
                                     std::string_view extension, unsigned long& number);

// folder + base name + "." + extension: the name that a source's outputs are numbered after.
std::string PlainOutputPath(std::string_view sourcePath, std::string_view outputFolder,
                            std::string_view extension);
