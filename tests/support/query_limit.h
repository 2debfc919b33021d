#pragma once

#include <chrono>

// On loopback a query takes milliseconds, so one still running after this long has gone wrong:
// the tests' waits give up on it here instead of waiting out the program's own time limit.
// Tests of that time limit set theirs well below this; a test whose answer is slow by design
// (a page trickled byte by byte) raises the bound for itself.
inline constexpr std::chrono::milliseconds kQueryLimit{5000};
