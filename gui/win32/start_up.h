#pragma once

#include <string>

// The program: the application object, the main window on `ladderHost` and the message loop.
// Returns 0 in every case; a failure before the loop runs is shown in one error box.
int StartUp(int showCommand, const std::string& ladderHost);
