/*
 * Builds output paths from a source's base name, a folder and an extension. The folder is joined
 * on as it stands, so it must already end in a separator. The numbered search starts where its
 * caller says and leaves the number it stopped at, so a caller can go on from there.
 */
#include "convert/OutputNaming.h"

#include <charconv>

#include "fileio/PathOps.h"

std::string OutputFolderFor(std::string_view sourcePath, bool chosenFolderMode,
                            std::string_view chosenFolder) {
    if (chosenFolderMode) {
        return std::string(chosenFolder);
    }
    return WithTrailingSeparator(RemoveFileSpec(sourcePath));
}

std::string MakeUniqueOutputPath(std::string_view sourcePath, std::string_view outputFolder,
                                 std::string_view extension) {
    unsigned long number = 0;
    return MakeUniqueOutputPathFrom(sourcePath, outputFolder, extension, number);
}

std::string MakeUniqueOutputPathFrom(std::string_view sourcePath, std::string_view outputFolder,
                                     std::string_view extension, unsigned long& number) {
    const std::string_view base = RemoveExtension(FindFileName(sourcePath));
    std::string stem(outputFolder);
    stem.append(base);

    std::string candidate;
    // Has no upper limit: it ends only at a path that doesn't exist.
    for (;; ++number) {
        candidate = stem;
        if (number > 0) {
            char digits[24];
            char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
            candidate.push_back('_');
            // Pads to at least three digits: 7 gives "_007", 1000 gives "_1000".
            for (auto width = end - digits; width < 3; ++width) {
                candidate.push_back('0');
            }
            candidate.append(digits, end);
        }
        if (!extension.empty()) {
            candidate.append(".").append(extension);
        }
        if (!PathExists(candidate)) {
            return candidate;
        }
    }
}

std::string PlainOutputPath(std::string_view sourcePath, std::string_view outputFolder,
                            std::string_view extension) {
    std::string path(outputFolder);
    // Unlike the search, this adds the dot even for an empty extension.
    path.append(RemoveExtension(FindFileName(sourcePath))).append(".").append(extension);
    return path;
}
