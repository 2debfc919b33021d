#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Scans of a text cut into lines at CR LF, in plain C++ and a vector at a time: the search
// finds, for several texts at once, the first line whose readable part (its first `readable`
// bytes, before its CR LF) holds each of them, in one scan that stops as soon as every text has
// been found. A hit that reaches past the readable part or across a line end does not count,
// and the scan goes on.
namespace line_search {

// Every way of finding candidates is always built so that each can be checked against the
// others; they give the same answers.
enum class Path {
    Plain,     // one byte at a time, through a table of first bytes
    Vector16,  // 32 positions a round, on each text's first two bytes, in SSE2 on x86-64
    Vector32,  // 64 positions a round, the same in AVX2 on x86-64
};

// Whether this processor runs `path`.
bool Runs(Path path);

// The fastest path this processor runs.
Path Fastest();

// The largest number of texts one scan takes; FirstLineStarts splits longer lists.
inline constexpr size_t kMaxTextsPerScan = 64;

// For each of `texts`, the offset in `haystack` of the start of the first line that holds it
// within that line's first `readable` bytes, or -1. An empty text, or one that holds CR LF
// itself, is never found.
std::vector<std::ptrdiff_t> FirstLineStarts(std::string_view haystack,
                                            std::span<const std::string_view> texts,
                                            std::ptrdiff_t readable, Path path);

// One pass over `text` for a line store's index: sets `perBlock[b]` to the number of lines that
// start in bytes b * block to (b + 1) * block - 1, before the text's first zero byte, and
// returns that byte's offset (the text's size when it has none).
std::ptrdiff_t CountLineStarts(std::string_view text, std::ptrdiff_t block,
                               std::vector<std::ptrdiff_t>& perBlock, Path path);

}  // namespace line_search
