#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/files/path_style.h"

// An environment variable's value, or none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Where the history lives unless told otherwise: the user's data folder,
// $XDG_DATA_HOME/skorvik/history.sqlite3 (else ~/.local/share/skorvik/) on Linux, and
// %LOCALAPPDATA%\Skorvik\history.sqlite3 on Windows. An empty or relative XDG_DATA_HOME is
// ignored, as the XDG rules say. Throws Exception when the environment names no such folder.
std::string DefaultDatabasePath(const EnvironmentLookup& environment, PathStyle style);
