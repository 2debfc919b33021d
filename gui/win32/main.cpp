#include <windows.h>

#include "gui/win32/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) { return StartUp(showCommand); }
