/*
 * Windows entry: start-up with the shell's show command and the built-in host.
 */
#include <windows.h>

#include "core/query/ladder_host.h"
#include "gui/win32/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    return StartUp(showCommand, BuiltInLadderHost());
}
