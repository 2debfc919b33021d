#pragma once

#include <string>

#include "core/files/path_style.h"

// The folder part of `file` (UTF-8) as written, empty when it names none to look for (a bare
// file name; on Windows a drive or its root, too).
std::string ParentFolderOf(const std::string& file, PathStyle style);
