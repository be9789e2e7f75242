// Writes tavik-convert's manual page or bash completion at build time, from the same option table
// that gives --help its text:  tavik-convert-docs manual|completion VERSION OUTPUT
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "cli/BashCompletion.h"
#include "cli/ManualPage.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tavik-convert-docs manual|completion VERSION OUTPUT\n", stderr);
        return 2;
    }
    const std::string_view kind = argv[1];
    std::string text;
    if (kind == "manual") {
        text = ManualPage(argv[2]);
    } else if (kind == "completion") {
        text = BashCompletion();
    } else {
        std::fprintf(stderr, "tavik-convert-docs: unknown kind %s\n", argv[1]);
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "tavik-convert-docs: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
