#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/query/line_search.h"

// The last response body, handed out as numbered lines. Lines end only at CR LF (a lone CR or
// LF is an ordinary character), are never wrapped, and a line read gives at most its first
// kMaxLineRead bytes.
//
// The index holds, for every kIndexBlock bytes of text, how many lines start before them: a
// page of any size costs one byte of index per 128 of text however short its lines, and a line
// read walks at most one block (or, for the line after the last one read, just that line).
class ResponseLines {
public:
    static constexpr std::ptrdiff_t kMaxLineRead = 4096;
    static constexpr std::ptrdiff_t kIndexBlock = 1024;
    static constexpr int kNoLine = -1;

    // Replaces the whole text with `body` up to its first zero byte. The store takes the
    // body's bytes over, or shares them; it never copies them, and never writes to shared ones.
    void SetText(std::string body);
    void SetText(std::shared_ptr<const std::string> body);
    // The same for bytes that `owner` keeps alive (a mapped file, say) as long as it is held.
    void SetText(std::shared_ptr<const void> owner, std::string_view bytes);

    // The text, up to the body's first zero byte; valid until the next SetText.
    std::string_view Text() const noexcept { return text_; }
    int Count() const noexcept { return count_; }

    // Line `index` without its CR LF, cut to kMaxLineRead bytes; empty when out of range. The
    // view stays valid until the next SetText.
    std::string_view Line(int index) const noexcept;

    // For each of `texts`, the topmost line whose readable part holds it, or kNoLine; one scan
    // of the text for all of them.
    std::vector<int> FindLines(std::span<const std::string_view> texts,
                               line_search::Path path = line_search::Fastest()) const;

private:
    std::ptrdiff_t Size() const noexcept { return static_cast<std::ptrdiff_t>(text_.size()); }
    std::ptrdiff_t StartOfLine(int index) const noexcept;
    int LineStartingAt(std::ptrdiff_t start) const noexcept;

    // What keeps the body's bytes alive; the text is their part before the first zero byte.
    std::shared_ptr<const void> body_;
    std::string_view text_;
    int count_ = 0;
    // Entry b: the number of lines that start before byte b * kIndexBlock.
    std::vector<std::ptrdiff_t> startsBefore_;
    // The last line read, so that reading down the page walks each line once, not its block.
    mutable int lastRead_ = -1;
    mutable std::ptrdiff_t lastReadStart_ = 0;
};
