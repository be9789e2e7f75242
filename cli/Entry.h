#pragma once

// tavik-convert once its arguments are UTF-8 and the console takes UTF-8: the entry point of each
// system (EntryPosix.cpp, EntryWin32.cpp) prepares both and calls it.
int RunTavikConvert(int argc, char** argv);

// Whether stderr is a terminal or a console window (then the progress is drawn there).
bool StderrIsTerminal();
