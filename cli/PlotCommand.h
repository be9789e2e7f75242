#pragma once

// tavik-convert --plot FILE.png LOG: draws the charts of LOG into a PNG without a display.
// Returns the exit status: 0 when the picture was written, 1 when the log could not be read or
// the picture not written, 2 for a usage error (also in a build without the desktop window).
int RunPlotCommand(int argc, char** argv);
