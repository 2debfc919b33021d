#pragma once

#include <string>
#include <string_view>

// The folders of a PATH value, separated by ";". A folder counts as the same whatever its case,
// quotes around it or separators at its end, as Windows looks it up; everything else in the value
// (other folders, their order and spelling, %VARIABLES%) is kept as it was.

// `path` with `folder` at its end, or `path` itself when the folder is in it already.
std::wstring PathWithFolder(std::wstring_view path, std::wstring_view folder);
// `path` without any entry that names `folder`.
std::wstring PathWithoutFolder(std::wstring_view path, std::wstring_view folder);
