#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an Add selection or a drop puts into the conversion list, and what the user is told.

enum class PathKind { Missing, File, Folder };

// Tells what stands under a path (UTF-8) now; each front end asks its own system.
using PathKindOf = std::function<PathKind(const std::string& path)>;

struct ListAdditions {
    std::vector<std::string> added;  // in the order given
    // UTF-8, each shown as an error box in this order, after adding.
    std::vector<std::string_view> errors;
};

// How the Add dialog ended.
enum class AddDialogEnd {
    Confirmed,
    Cancelled,
    TooManyFiles,  // the selection did not fit the dialog's buffer and nothing was returned
    Failed,        // any other failure of the dialog
};

// The file dialog offers only what exists, but an entry may be gone by the time it returns:
// those are left out and counted. A dialog that writes its selection into a buffer of fixed
// size cuts the last name short when the selection does not fit: with lastMayBeCutShort, a
// missing last path is told as such, before the count.
ListAdditions AddSelection(AddDialogEnd end, std::span<const std::string> paths,
                           const PathKindOf& kindOf, bool lastMayBeCutShort = false);

// A drop adds its files; folders are passed over without a word; an empty path (something that
// is not a local file) or one that is gone is counted as missing.
ListAdditions AddDrop(std::span<const std::string> paths, const PathKindOf& kindOf);
