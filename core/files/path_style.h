#pragma once

// How a system writes its paths: "/" alone between folders, or "\" and "/" after a drive.
enum class PathStyle { Posix, Windows };
