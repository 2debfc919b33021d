// The program's own start-up, Skorvik.exe as built, with the probe that quits once the
// window has painted its first frame.
#include <windows.h>

#include "core/query/ladder_host.h"
#include "first_paint.h"
#include "gui/win32/start_up.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    InstallFirstPaintProbe();
    return StartUp(showCommand, BuiltInLadderHost());
}
