/*
 * Cuts and joins paths purely as text, and passes what needs the file system on to systemfile.
 */
#include "fileio/PathOps.h"

#include "fileio/SystemFile.h"

namespace {

bool EndsInSeparator(std::string_view path) {
    return !path.empty() && PathSeparators.find(path.back()) != std::string_view::npos;
}

}  // namespace

std::string WithTrailingSeparator(std::string_view path) {
    std::string result(path);
    // An empty path stays empty, since a separator added to it would name the root.
    if (!result.empty() && !EndsInSeparator(result)) {
        result.push_back(PathSeparator);
    }
    return result;
}

std::string RemoveFileSpec(std::string_view path) {
    // The size check keeps a lone "/" whole; "/logs/" shrinks to "/logs", whose parent is then
    // "/".
    while (path.size() > 1 && EndsInSeparator(path)) {
        path.remove_suffix(1);
    }
    const auto last = path.find_last_of(PathSeparators);
    if (last == std::string_view::npos) {
        return {};
    }
    // Cutting at index 0 would give "", the result for a path without a folder, so the root
    // separator is kept.
    if (last == 0) {
        return std::string(1, path[0]);
    }
    return std::string(path.substr(0, last));
}

// The result points into the caller's characters and must not outlive them; "/" gives "".
std::string_view FindFileName(std::string_view path) {
    while (path.size() > 1 && EndsInSeparator(path)) {
        path.remove_suffix(1);
    }
    const auto last = path.find_last_of(PathSeparators);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// Expects a bare name: "/logs.d/a" would be cut to "/logs", and ".profile" becomes "".
std::string_view RemoveExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool PathExists(const std::string& path) {
    return systemfile::Exists(path);
}

bool HasNulByte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

bool SameFile(const std::string& first, const std::string& second) {
    return systemfile::SameFile(first, second);
}

bool RemoveFile(const std::string& path) {
    return systemfile::Remove(path);
}
