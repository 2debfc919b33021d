#pragma once

#include <functional>
#include <string>

class TMainForm;

// The program's start-up: the application object, its title, the main window and the event
// loop, with the two last-resort error displays around them; the window queries `ladderHost`.
// `beforeRun` sees the window once it exists, before it is shown (a measuring probe uses it).
// Returns the exit code, always 0.
int StartUp(int& argc, char** argv, const std::string& ladderHost,
            const std::function<void(TMainForm&)>& beforeRun = {});
