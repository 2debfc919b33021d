#include "query/response_lines.h"

#include <algorithm>
#include <cstring>

void ResponseLines::SetText(QByteArray body) {
    const qsizetype zero = body.indexOf('\0');
    if (zero >= 0) body.truncate(zero);
    if (body == text_) return;
    text_ = std::move(body);
    IndexLineStarts();
}

// A final CR LF closes the last line rather than opening an empty one, and an empty text has
// no lines at all. memchr finds the line feeds at memory speed; a lone one is no break.
void ResponseLines::IndexLineStarts() {
    starts_.clear();
    const char* const begin = text_.constData();
    const char* const end = begin + text_.size();
    const char* start = begin;
    const char* scan = begin;
    while (start < end) {
        const auto* lf =
            static_cast<const char*>(memchr(scan, '\n', static_cast<size_t>(end - scan)));
        if (!lf) break;
        scan = lf + 1;
        if (lf == begin || lf[-1] != '\r') continue;
        starts_.push_back(start - begin);
        start = scan;
    }
    if (start < end) starts_.push_back(start - begin);
}

QByteArrayView ResponseLines::Line(int index) const noexcept {
    if (index < 0 || index >= Count()) return {};
    const qsizetype start = starts_[static_cast<size_t>(index)];
    const bool last = index + 1 == Count();
    qsizetype end = last ? text_.size() : starts_[static_cast<size_t>(index) + 1] - 2;
    if (last && QByteArrayView(text_).endsWith("\r\n")) end -= 2;
    return QByteArrayView(text_).sliced(start, std::min(end - start, kMaxLineRead));
}
