#pragma once

#include <windows.h>

// Widens every static text, radio button and check box of a dialog whose text does not fit its
// width in the dialog's font (a substitute font may be wider than the one the sizes were made
// for), so that no text is clipped. Run at dialog start.
void FitControlTexts(HWND dialog);

// Grows a window so that its client area holds every control of it and of its child dialogs,
// with the margin it has on the left; run after FitControlTexts and after placing the pages.
void GrowToHoldControls(HWND window);

// The right edge of the rightmost control of a window, in its client coordinates.
long ControlsRight(HWND window);
