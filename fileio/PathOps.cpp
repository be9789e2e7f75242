#include "fileio/PathOps.h"

#include <sys/stat.h>
#include <unistd.h>

std::string WithTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != PathSeparator) {
        result.push_back(PathSeparator);
    }
    return result;
}

std::string RemoveFileSpec(std::string_view path) {
    while (path.size() > 1 && path.back() == PathSeparator) {
        path.remove_suffix(1);
    }
    const auto last = path.rfind(PathSeparator);
    if (last == std::string_view::npos) {
        return {};
    }
    if (last == 0) {
        return std::string(1, PathSeparator);
    }
    return std::string(path.substr(0, last));
}

std::string_view FindFileName(std::string_view path) {
    while (path.size() > 1 && path.back() == PathSeparator) {
        path.remove_suffix(1);
    }
    const auto last = path.rfind(PathSeparator);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view RemoveExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool PathExists(const std::string& path) {
    if (HasNulByte(path)) {
        return false;
    }
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool HasNulByte(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    if (HasNulByte(first) || HasNulByte(second) || ::stat(first.c_str(), &one) != 0 ||
        ::stat(second.c_str(), &other) != 0) {
        return false;
    }
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool RemoveFile(const std::string& path) {
    return !HasNulByte(path) && ::unlink(path.c_str()) == 0;
}
