/*
 * Passes main's arguments on unchanged and asks isatty about stderr.
 */
#include <unistd.h>

#include "cli/Entry.h"

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

int main(int argc, char** argv) {
    return RunTavikConvert(argc, argv);
}
