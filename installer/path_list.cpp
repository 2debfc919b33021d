/*
 * Splits a PATH value at each ";" into views and compares entries by their bare folder, ignoring
 * case. It rebuilds the value either with the folder appended or with every matching entry
 * dropped, keeping all other text as it was.
 */
#include "installer/path_list.h"

#include <windows.h>

#include <vector>

namespace {

// An empty value, or one that ends in ";", still yields an empty last entry: "a;" gives "a" and
// "".
std::vector<std::wstring_view> Entries(std::wstring_view path) {
    std::vector<std::wstring_view> entries;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find(L';', start);
        entries.push_back(path.substr(start, end - start));
        if (end == std::wstring_view::npos) return entries;
        start = end + 1;
    }
}

std::wstring_view Bare(std::wstring_view entry) {
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"')
        entry = entry.substr(1, entry.size() - 2);
    // "C:\" keeps its separator: "C:" alone is the current folder of drive C.
    while (entry.size() > 3 && (entry.back() == L'\\' || entry.back() == L'/'))
        entry.remove_suffix(1);
    return entry;
}

bool SameFolder(std::wstring_view entry, std::wstring_view folder) {
    entry = Bare(entry);
    folder = Bare(folder);
    // An empty entry never matches, so stray separators are never taken for the folder and are
    // kept by PathWithoutFolder.
    return !entry.empty() &&
           CompareStringOrdinal(entry.data(), static_cast<int>(entry.size()), folder.data(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring PathWithFolder(std::wstring_view path, std::wstring_view folder) {
    for (std::wstring_view entry : Entries(path))
        if (SameFolder(entry, folder)) return std::wstring(path);
    std::wstring result(path);
    // The separator is added only when needed, so "a;" plus "b" gives "a;b", and "" plus "b" gives
    // "b".
    if (!result.empty() && result.back() != L';') result += L';';
    return result += folder;
}

std::wstring PathWithoutFolder(std::wstring_view path, std::wstring_view folder) {
    std::wstring result;
    bool first = true;
    for (std::wstring_view entry : Entries(path)) {
        if (SameFolder(entry, folder)) continue;
        if (!first) result += L';';
        result += entry;
        first = false;
    }
    return result;
}
