/*
 * Windows entry point: forwards only the window show state to StartUp and returns its result as
 * the exit code.
 */
#include <windows.h>

#include "win32/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) { return StartUp(showCommand); }
