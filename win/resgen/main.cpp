// Writes the Windows resources of the window into a folder: TavikConverter.rc, .manifest, .ico.
// Built for the machine that builds, run by the build before windres.
#include <cstdio>
#include <fstream>
#include <string>

#include "win/resgen/ResourceScript.h"

namespace {

bool Write(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
    file.close();
    if (!file) {
        std::fprintf(stderr, "tavik_resgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavik_resgen FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool written = Write(folder + "TavikConverter.ico", IconFile()) &&
                         Write(folder + "TavikConverter.manifest", ApplicationManifest()) &&
                         Write(folder + "TavikConverter.rc",
                               ResourceScript("TavikConverter.ico", "TavikConverter.manifest"));
    return written ? 0 : 1;
}
