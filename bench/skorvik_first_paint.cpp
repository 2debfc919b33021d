// The program's own start-up, with a probe that quits once the window has painted its first
// frame.
#include "app/main_form.h"
#include "app/start_up.h"
#include "first_paint.h"

int main(int argc, char** argv) {
    return StartUp(argc, argv, [](TMainForm& form) { new FirstPaintProbe(&form); });
}
