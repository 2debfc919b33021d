#include "query/response_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Whether a line starts at `at`: at the top of the text, or right after a CR LF.
bool IsLineStart(const char* text, qsizetype at) {
    return at == 0 || (at >= 2 && text[at - 2] == '\r' && text[at - 1] == '\n');
}

// The first line start at or after `from`, before `end`; `end` when there is none.
qsizetype NextLineStart(const char* text, qsizetype from, qsizetype end) {
    if (from >= end || IsLineStart(text, from)) return from;
    const char* scan = text + from;
    while (scan < text + end) {
        const auto* lf =
            static_cast<const char*>(memchr(scan, '\n', static_cast<size_t>(text + end - scan)));
        if (!lf) break;
        scan = lf + 1;
        if (lf[-1] == '\r') return scan - text;
    }
    return end;
}

}  // namespace

// One pass finds the first zero byte, where the text ends, and counts the line starts for the
// index. A final CR LF closes the last line rather than opening an empty one, and an empty
// text has no lines at all; a lone CR or LF is no break.
void ResponseLines::SetText(QByteArray body) {
    std::vector<qsizetype> perBlock;
    const qsizetype kept =
        line_search::CountLineStarts(body, kIndexBlock, perBlock, line_search::Fastest());
    if (kept < body.size()) body.truncate(kept);
    if (body == text_) return;
    text_ = std::move(body);
    const size_t blocks = static_cast<size_t>((kept + kIndexBlock - 1) / kIndexBlock);
    startsBefore_.assign(blocks + 1, 0);
    for (size_t b = 0; b < blocks; ++b) startsBefore_[b + 1] = startsBefore_[b] + perBlock[b];
    lastRead_ = -1;
    // The count is a 32-bit figure; lines past its range cannot be asked for.
    count_ = static_cast<int>(std::min<qsizetype>(startsBefore_.back(), INT_MAX));
}

qsizetype ResponseLines::StartOfLine(int index) const noexcept {
    const char* const text = text_.constData();
    if (lastRead_ >= 0 && (index == lastRead_ || index == lastRead_ + 1)) {
        if (index != lastRead_)
            lastReadStart_ = NextLineStart(text, lastReadStart_ + 1, text_.size());
        lastRead_ = index;
        return lastReadStart_;
    }
    const auto after = std::upper_bound(startsBefore_.begin(), startsBefore_.end(), index);
    const auto block = static_cast<qsizetype>(after - startsBefore_.begin()) - 1;
    qsizetype start = NextLineStart(text, block * kIndexBlock, text_.size());
    for (qsizetype n = index - startsBefore_[static_cast<size_t>(block)]; n > 0; --n)
        start = NextLineStart(text, start + 1, text_.size());
    lastRead_ = index;
    lastReadStart_ = start;
    return start;
}

int ResponseLines::LineStartingAt(qsizetype start) const noexcept {
    const qsizetype block = start / kIndexBlock;
    const char* const text = text_.constData();
    qsizetype index = startsBefore_[static_cast<size_t>(block)];
    for (qsizetype at = NextLineStart(text, block * kIndexBlock, start); at < start;
         at = NextLineStart(text, at + 1, start))
        ++index;
    return static_cast<int>(std::min<qsizetype>(index, INT_MAX));
}

QByteArrayView ResponseLines::Line(int index) const noexcept {
    if (index < 0 || index >= count_) return {};
    const qsizetype start = StartOfLine(index);
    const QByteArrayView rest = QByteArrayView(text_).sliced(start);
    // The line's CR LF, if it falls within the part that a read gives.
    const qsizetype end = rest.first(std::min(rest.size(), kMaxLineRead + 2)).indexOf("\r\n");
    return rest.first(end >= 0 ? end : std::min(rest.size(), kMaxLineRead));
}

std::vector<int> ResponseLines::FindLines(std::span<const QByteArrayView> texts,
                                          line_search::Path path) const {
    const std::vector<qsizetype> starts =
        line_search::FirstLineStarts(text_, texts, kMaxLineRead, path);
    std::vector<int> lines;
    lines.reserve(starts.size());
    for (qsizetype start : starts) {
        const int line = start < 0 ? kNoLine : LineStartingAt(start);
        lines.push_back(line < count_ ? line : kNoLine);
    }
    return lines;
}
