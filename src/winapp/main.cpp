// plcburn-gui.exe: the window on Windows.
#include <windows.h>

#include "winapp/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return winapp::runMainWindow(instance) == -1 ? 1 : 0; }
