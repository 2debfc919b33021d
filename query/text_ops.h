#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte-string operations with 1-based positions, where 0 means "not found". The page cuts
// are defined in these terms, so keeping them literal keeps the cuts checkable by hand.
namespace text {

// Position of the leftmost `needle` in `haystack`, exact bytes; 0 when absent or either is empty.
inline qsizetype Pos(QByteArrayView needle, QByteArrayView haystack) {
    if (needle.isEmpty() || haystack.isEmpty() || needle.size() > haystack.size()) return 0;
    return haystack.indexOf(needle) + 1;
}

// `count` bytes of `line` from 1-based `start`; a start below 1 counts as 1 without shortening
// the count, and a start past the end or a negative count gives the empty text.
inline QByteArray Copy(QByteArrayView line, qsizetype start, qsizetype count) {
    if (line.isEmpty()) return {};
    if (start < 1) start = 1;
    if (start > line.size() || count < 0) return {};
    const qsizetype available = line.size() - start + 1;
    return line.sliced(start - 1, count < available ? count : available).toByteArray();
}

}  // namespace text
