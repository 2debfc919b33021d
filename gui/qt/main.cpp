/*
 * Starts the program against the built-in ladder host.
 */
#include "core/query/ladder_host.h"
#include "gui/qt/start_up.h"

int main(int argc, char** argv) { return StartUp(argc, argv, BuiltInLadderHost()); }
