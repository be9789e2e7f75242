#include "dialog/ListAdditions.h"

#include "res/Strings.h"

ListAdditions AddSelection(std::span<const std::string> paths, const PathKindOf& kindOf) {
    ListAdditions result;
    bool missing = false;
    for (const std::string& path : paths) {
        if (!path.empty() && kindOf(path) != PathKind::Missing) {
            result.added.push_back(path);
        } else {
            missing = true;
        }
    }
    if (missing) {
        result.error = NotAllFilesAddedMessage;
    }
    return result;
}

ListAdditions AddDrop(std::span<const std::string> paths, const PathKindOf& kindOf) {
    ListAdditions result;
    bool missing = false;
    for (const std::string& path : paths) {
        const PathKind kind = path.empty() ? PathKind::Missing : kindOf(path);
        if (kind == PathKind::Missing) {
            missing = true;
        } else if (kind == PathKind::File) {
            result.added.push_back(path);
        }
    }
    if (missing) {
        result.error = NotAllDroppedFilesAddedMessage;
    }
    return result;
}
