/*
 * Sorts the paths of an Add dialog or a drop into those to list and the messages to show. Both
 * functions note a missing path in one flag, so the general message comes once at the end, however
 * many are missing. The list itself is not touched; the caller gets both parts back.
 */
#include "dialog/ListAdditions.h"

#include "res/Strings.h"

ListAdditions AddSelection(AddDialogEnd end, std::span<const std::string> paths,
                           const PathKindOf& kindOf, bool lastMayBeCutShort) {
    ListAdditions result;
    switch (end) {
        case AddDialogEnd::Cancelled:
            return result;
        case AddDialogEnd::TooManyFiles:
            result.errors.push_back(TooManyFilesMessage);
            return result;
        case AddDialogEnd::Failed:
            result.errors.push_back(AddDialogFailedMessage);
            return result;
        case AddDialogEnd::Confirmed:
            break;
    }
    bool missing = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // An empty path is missing without kindOf being asked. A folder is added here, unlike in
        // AddDrop.
        if (!path.empty() && kindOf(path) != PathKind::Missing) {
            result.added.push_back(path);
            continue;
        }
        missing = true;
        // Of three paths only index 2 can be the one cut short; its own message then stands before
        // the general one.
        if (lastMayBeCutShort && i + 1 == paths.size()) {
            result.errors.push_back(FilesCutOffMessage);
        }
    }
    if (missing) {
        result.errors.push_back(NotAllFilesAddedMessage);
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
        result.errors.push_back(NotAllDroppedFilesAddedMessage);
    }
    return result;
}
