// TavikConverter.exe: the conversion window on Windows.
#include "win/MainWindow.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder browser's new style needs OLE on this thread.
    OleInitialize(nullptr);
    MainWindow window;
    window.Run();
    OleUninitialize();
    return 0;
}
