#pragma once

#include <string>
#include <string_view>

// Text meant for a person's terminal with every control character in it shown as \xNN (its
// code in two upper-case hex digits): C0, DEL and C1 (U+0080 to U+009F). A line feed in a path
// would otherwise split a line that a script reads as one, and an escape sequence in a name or a
// page could move the cursor, retitle the window or rewrite what the terminal showed before.
// A backslash stays as it is: it is how a Windows path is written.
std::string VisibleControls(std::string_view utf8);
