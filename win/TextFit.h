#pragma once

#include <windows.h>

// Widens every static text, radio button and check box of a dialog whose text does not fit its
// width in the dialog's font (a substitute font may be wider than the one the sizes were made
// for), so that no text is clipped. Run at dialog start.
void FitControlTexts(HWND dialog);
