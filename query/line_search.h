#pragma once

#include <QByteArrayView>
#include <span>
#include <vector>

// Finds, for several texts at once, the first line of a CR LF separated text whose readable
// part (its first `readable` bytes, before its CR LF) holds each of them, in one scan that
// stops as soon as every text has been found. A hit that reaches past the readable part or
// across a line end does not count, and the scan goes on.
namespace line_search {

// Both ways of finding candidates are always built so that each can be checked against the
// other; they give the same answers.
enum class Path {
    Plain,   // one byte at a time, through a table of first bytes
    Vector,  // sixteen positions at a time, on each text's first two bytes
};

// The largest number of texts one scan takes; FirstLineStarts splits longer lists.
inline constexpr size_t kMaxTextsPerScan = 64;

// For each of `texts`, the offset in `haystack` of the start of the first line that holds it
// within that line's first `readable` bytes, or -1. An empty text, or one that holds CR LF
// itself, is never found.
std::vector<qsizetype> FirstLineStarts(QByteArrayView haystack,
                                       std::span<const QByteArrayView> texts, qsizetype readable,
                                       Path path);

}  // namespace line_search
