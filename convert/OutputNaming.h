#pragma once

#include <string>
#include <string_view>

// The folder a source's output goes into, ending in a separator: the chosen folder (already
// ending in one) or the source's own folder.
std::string OutputFolderFor(std::string_view sourcePath, bool chosenFolderMode,
                            std::string_view chosenFolder);

// folder + base name + "." + extension, or the first free "_001", "_002", ... variant of it.
// It only looks: the caller creates the file exclusively and asks again if the name was taken.
std::string MakeUniqueOutputPath(std::string_view sourcePath, std::string_view outputFolder,
                                 std::string_view extension);
