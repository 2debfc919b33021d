#include "core/query/response_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Whether a line starts at `at`: at the top of the text, or right after a CR LF.
bool IsLineStart(const char* text, std::ptrdiff_t at) {
    return at == 0 || (at >= 2 && text[at - 2] == '\r' && text[at - 1] == '\n');
}

// The first line start at or after `from`, before `end`; `end` when there is none.
std::ptrdiff_t NextLineStart(const char* text, std::ptrdiff_t from, std::ptrdiff_t end) {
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

void ResponseLines::SetText(std::string body) {
    SetText(std::make_shared<const std::string>(std::move(body)));
}

void ResponseLines::SetText(std::shared_ptr<const std::string> body) {
    if (!body) body = std::make_shared<const std::string>();
    const std::string_view bytes = *body;
    SetText(std::shared_ptr<const void>(std::move(body)), bytes);
}

// One pass finds the first zero byte, where the text ends, and counts the line starts for the
// index. A final CR LF closes the last line rather than opening an empty one, and an empty
// text has no lines at all; a lone CR or LF is no break.
// The text is a view of the shared bytes, so a zero byte ends it without a write to them.
void ResponseLines::SetText(std::shared_ptr<const void> owner, std::string_view bytes) {
    std::vector<std::ptrdiff_t> perBlock;
    const std::ptrdiff_t kept =
        line_search::CountLineStarts(bytes, kIndexBlock, perBlock, line_search::Fastest());
    const std::string_view text = bytes.substr(0, static_cast<size_t>(kept));
    if (text == text_) return;
    body_ = std::move(owner);
    text_ = text;
    const size_t blocks = static_cast<size_t>((kept + kIndexBlock - 1) / kIndexBlock);
    startsBefore_.assign(blocks + 1, 0);
    for (size_t b = 0; b < blocks; ++b) startsBefore_[b + 1] = startsBefore_[b] + perBlock[b];
    lastRead_ = -1;
    // The count is a 32-bit figure; lines past its range cannot be asked for.
    count_ = static_cast<int>(std::min<std::ptrdiff_t>(startsBefore_.back(), INT_MAX));
}

std::ptrdiff_t ResponseLines::StartOfLine(int index) const noexcept {
    const char* const text = text_.data();
    if (lastRead_ >= 0 && (index == lastRead_ || index == lastRead_ + 1)) {
        if (index != lastRead_) lastReadStart_ = NextLineStart(text, lastReadStart_ + 1, Size());
        lastRead_ = index;
        return lastReadStart_;
    }
    const auto after = std::upper_bound(startsBefore_.begin(), startsBefore_.end(), index);
    const auto block = static_cast<std::ptrdiff_t>(after - startsBefore_.begin()) - 1;
    std::ptrdiff_t start = NextLineStart(text, block * kIndexBlock, Size());
    for (std::ptrdiff_t n = index - startsBefore_[static_cast<size_t>(block)]; n > 0; --n)
        start = NextLineStart(text, start + 1, Size());
    lastRead_ = index;
    lastReadStart_ = start;
    return start;
}

int ResponseLines::LineStartingAt(std::ptrdiff_t start) const noexcept {
    const std::ptrdiff_t block = start / kIndexBlock;
    const char* const text = text_.data();
    std::ptrdiff_t index = startsBefore_[static_cast<size_t>(block)];
    for (std::ptrdiff_t at = NextLineStart(text, block * kIndexBlock, start); at < start;
         at = NextLineStart(text, at + 1, start))
        ++index;
    return static_cast<int>(std::min<std::ptrdiff_t>(index, INT_MAX));
}

std::string_view ResponseLines::Line(int index) const noexcept {
    if (index < 0 || index >= count_) return {};
    const std::string_view rest = text_.substr(static_cast<size_t>(StartOfLine(index)));
    // The line's CR LF, if it falls within the part that a read gives.
    const size_t end = rest.substr(0, static_cast<size_t>(kMaxLineRead) + 2).find("\r\n");
    return rest.substr(0, end != std::string_view::npos ? end : static_cast<size_t>(kMaxLineRead));
}

std::vector<int> ResponseLines::FindLines(std::span<const std::string_view> texts,
                                          line_search::Path path) const {
    const std::vector<std::ptrdiff_t> starts =
        line_search::FirstLineStarts(text_, texts, kMaxLineRead, path);
    std::vector<int> lines;
    lines.reserve(starts.size());
    for (std::ptrdiff_t start : starts) {
        const int line = start < 0 ? kNoLine : LineStartingAt(start);
        lines.push_back(line < count_ ? line : kNoLine);
    }
    return lines;
}
