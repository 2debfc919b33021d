// The program's own start-up, with a probe that quits once the window has painted its first
// frame.
#include "core/query/ladder_host.h"
#include "first_paint.h"
#include "gui/qt/main_form.h"
#include "gui/qt/start_up.h"

int main(int argc, char** argv) {
    return StartUp(argc, argv, BuiltInLadderHost(),
                   [](TMainForm& form) { new FirstPaintProbe(&form); });
}
