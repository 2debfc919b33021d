#include "query/response_lines.h"

#include <algorithm>

namespace {

QByteArrayView UpToFirstZero(QByteArrayView body) {
    const qsizetype zero = body.indexOf('\0');
    return zero < 0 ? body : body.first(zero);
}

}  // namespace

void ResponseLines::SetText(QByteArrayView body) {
    const QByteArrayView text = UpToFirstZero(body);
    if (text == QByteArrayView(text_)) return;
    text_ = text.toByteArray();
    IndexLineStarts();
}

// A final CR LF closes the last line rather than opening an empty one, and an empty text has
// no lines at all.
void ResponseLines::IndexLineStarts() {
    starts_.clear();
    const QByteArrayView text(text_);
    qsizetype start = 0;
    while (start < text.size()) {
        starts_.push_back(start);
        const qsizetype crlf = text.indexOf("\r\n", start);
        if (crlf < 0) break;
        start = crlf + 2;
    }
}

QByteArrayView ResponseLines::Line(int index) const noexcept {
    if (index < 0 || index >= Count()) return {};
    const qsizetype start = starts_[static_cast<size_t>(index)];
    const bool last = index + 1 == Count();
    qsizetype end = last ? text_.size() : starts_[static_cast<size_t>(index) + 1] - 2;
    if (last && QByteArrayView(text_).endsWith("\r\n")) end -= 2;
    return QByteArrayView(text_).sliced(start, std::min(end - start, kMaxLineRead));
}
