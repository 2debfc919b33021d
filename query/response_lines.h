#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <span>
#include <vector>

#include "query/line_search.h"

// The last response body, handed out as numbered lines. Lines end only at CR LF (a lone CR or
// LF is an ordinary character), are never wrapped, and a line read gives at most its first
// kMaxLineRead bytes.
//
// The index holds, for every kIndexBlock bytes of text, how many lines start before them: a
// page of any size costs one byte of index per 128 of text however short its lines, and a line
// read walks at most one block (or, for the line after the last one read, just that line).
class ResponseLines {
public:
    static constexpr qsizetype kMaxLineRead = 4096;
    static constexpr qsizetype kIndexBlock = 1024;
    static constexpr int kNoLine = -1;

    // Replaces the whole text with `body` up to its first zero byte. The body's bytes are
    // shared, not copied.
    void SetText(QByteArray body);

    const QByteArray& Text() const noexcept { return text_; }
    int Count() const noexcept { return count_; }

    // Line `index` without its CR LF, cut to kMaxLineRead bytes; empty when out of range. The
    // view stays valid until the next SetText.
    QByteArrayView Line(int index) const noexcept;

    // For each of `texts`, the topmost line whose readable part holds it, or kNoLine; one scan
    // of the text for all of them.
    std::vector<int> FindLines(std::span<const QByteArrayView> texts,
                               line_search::Path path = line_search::Fastest()) const;

private:
    qsizetype StartOfLine(int index) const noexcept;
    int LineStartingAt(qsizetype start) const noexcept;

    QByteArray text_;
    int count_ = 0;
    // Entry b: the number of lines that start before byte b * kIndexBlock.
    std::vector<qsizetype> startsBefore_;
    // The last line read, so that reading down the page walks each line once, not its block.
    mutable int lastRead_ = -1;
    mutable qsizetype lastReadStart_ = 0;
};
