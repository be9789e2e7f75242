#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What an Add selection or a drop puts into the conversion list, and what the user is told.

enum class PathKind { Missing, File, Folder };

// Tells what stands under a path (UTF-8) now; each front end asks its own system.
using PathKindOf = std::function<PathKind(const std::string& path)>;

struct ListAdditions {
    std::vector<std::string> added;         // in the order given
    std::optional<std::string_view> error;  // UTF-8, shown as an error box after adding
};

// The file dialog offers only what exists, but an entry may be gone by the time it returns:
// those are left out and counted.
ListAdditions AddSelection(std::span<const std::string> paths, const PathKindOf& kindOf);

// A drop adds its files; folders are passed over without a word; an empty path (something that
// is not a local file) or one that is gone is counted as missing.
ListAdditions AddDrop(std::span<const std::string> paths, const PathKindOf& kindOf);
