#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A folder of the process's own for the files a long-running check writes again and again (the
// fuzzers): in memory where /dev/shm is, removed when the process exits normally. Its path
// ends in a separator. A process that cannot have one stops at once.
inline const std::string& ProcessScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string pattern = (base / "tavik-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::fprintf(stderr, "cannot create a working folder %s\n", pattern.c_str());
                std::abort();
            }
            path = pattern + "/";
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}
