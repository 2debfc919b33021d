#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

// Byte-string operations with 1-based positions, where 0 means "not found". The page cuts
// are defined in these terms, so keeping them literal keeps the cuts checkable by hand.
namespace text {

// Position of the leftmost `needle` in `haystack`, exact bytes; 0 when absent or either is empty.
// glibc's memmem is several times faster than Qt's search on the short lines of a page.
inline qsizetype Pos(QByteArrayView needle, QByteArrayView haystack) {
    if (needle.isEmpty() || haystack.isEmpty() || needle.size() > haystack.size()) return 0;
    const void* found = memmem(haystack.data(), static_cast<size_t>(haystack.size()), needle.data(),
                               static_cast<size_t>(needle.size()));
    return found ? static_cast<const char*>(found) - haystack.data() + 1 : 0;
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
