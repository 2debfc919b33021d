#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// The last response body, handed out as numbered lines. Lines end only at CR LF (a lone CR or
// LF is an ordinary character), are never wrapped, and a line read gives at most its first
// kMaxLineRead bytes. The line starts are indexed once per text, so the count costs nothing.
class ResponseLines {
public:
    static constexpr qsizetype kMaxLineRead = 4096;

    // Replaces the whole text with `body` up to its first zero byte. The body's bytes are
    // shared, not copied: a page of many megabytes costs only the index of its lines.
    void SetText(QByteArray body);

    const QByteArray& Text() const noexcept { return text_; }
    int Count() const noexcept { return static_cast<int>(starts_.size()); }

    // Line `index` without its CR LF, cut to kMaxLineRead bytes; empty when out of range. The
    // view stays valid until the next SetText.
    QByteArrayView Line(int index) const noexcept;

private:
    void IndexLineStarts();

    QByteArray text_;
    std::vector<qsizetype> starts_;
};
