#include "core/http/response_reader.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "core/error/exception.h"
#include "core/http/digits.h"
#include "core/http/text.h"

namespace {

// A body of unknown length gets room for the largest one taken, up to this: the room costs
// address space only until the page fills it, where a string that doubled would copy the
// page each time it grew, half of the largest page in one step.
constexpr std::int64_t kBodyRoom = std::int64_t{64} * 1024 * 1024;
// A body this small gives back the room it left unused when it is handed over.
constexpr std::size_t kSmallBody = 1024 * 1024;

std::string_view firstLine(std::string_view header) {
    std::string_view line = header.substr(0, header.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

int statusOf(std::string_view header) {
    std::string_view line = firstLine(header);
    int seen = 0;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        const std::string_view field = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (field.empty() || ++seen < 2) continue;
        int status = 0;
        const auto [end, error] =
            std::from_chars(field.data(), field.data() + field.size(), status);
        return allDigits(field) && error == std::errc() && end == field.data() + field.size()
                   ? status
                   : 0;
    }
    return 0;
}

bool isEmptyLine(std::string_view line) { return line == "\n" || line == "\r\n"; }

}  // namespace

std::string sizeInWords(std::int64_t bytes) {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

HttpResponseReader::HttpResponseReader(std::int64_t maxBodySize, std::int64_t maxHeaderSize)
    : maxBodySize_(maxBodySize), maxHeaderSize_(maxHeaderSize) {}

void HttpResponseReader::feed(std::string_view piece) {
    while (!inBody_ && !piece.empty()) {
        const std::size_t newline = piece.find('\n');
        const std::size_t take = newline == std::string_view::npos ? piece.size() : newline + 1;
        takeHeaderLine(piece.substr(0, take));
        piece.remove_prefix(take);
    }
    if (expected_ >= 0)
        piece = piece.substr(0, static_cast<std::size_t>(expected_ - std::int64_t(body_.size())));
    if (piece.empty()) return;
    if (std::int64_t(body_.size() + piece.size()) > maxBodySize_)
        throw ESockError("The page is larger than " + sizeInWords(maxBodySize_));
    body_.append(piece);
}

void HttpResponseReader::finish() {
    if (!inBody_) status_ = statusOf(header_);
    // A page shorter than its announced length was cut off and must not pass for the whole.
    if (inBody_ && expected_ >= 0 && std::int64_t(body_.size()) < expected_)
        throw ESockError("The ladder site closed the connection before the whole page had come");
}

std::string HttpResponseReader::takeBody() noexcept {
    if (body_.size() <= kSmallBody && body_.capacity() - body_.size() > kSmallBody) {
        try {
            body_.shrink_to_fit();
        } catch (const std::bad_alloc&) {
            // It keeps its room.
        }
    }
    return std::move(body_);
}

std::string HttpResponseReader::field(std::string_view name) const {
    const std::vector<std::string_view> values = fields(name);
    return values.empty() ? std::string() : std::string(values.front());
}

// The status line is no header field, whatever it holds.
std::vector<std::string_view> HttpResponseReader::fields(std::string_view name) const {
    std::vector<std::string_view> values;
    std::string_view rest = header_;
    for (std::size_t index = 0;; ++index) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        const std::size_t colon = line.find(':');
        if (index >= 1 && colon != std::string_view::npos &&
            ascii::equalNoCase(ascii::trimmed(line.substr(0, colon)), name))
            values.push_back(ascii::trimmed(line.substr(colon + 1)));
        if (newline == std::string_view::npos) return values;
        rest.remove_prefix(newline + 1);
    }
}

// Receives a line or the start of one; a line is complete when the piece ends in LF.
void HttpResponseReader::takeHeaderLine(std::string_view part) {
    if (std::int64_t(header_.size() + part.size()) > maxHeaderSize_)
        throw ESockError("The page's header is larger than " + sizeInWords(maxHeaderSize_));
    header_.append(part);
    if (part.back() != '\n') return;
    if (isEmptyLine(std::string_view(header_).substr(lineStart_))) {
        header_.resize(lineStart_);
        endHeader();
        return;
    }
    lineStart_ = header_.size();
}

// A length the server announces ends the body there; one that cannot be read, or two that
// differ, leave the body to end with the connection. The body's room is set aside at once, so
// that a large page is never moved while it grows.
void HttpResponseReader::endHeader() {
    inBody_ = true;
    body_.clear();
    status_ = statusOf(header_);
    if (status_ == 204 || status_ == 304) {
        expected_ = 0;
        return;
    }
    const std::int64_t room = std::clamp<std::int64_t>(maxBodySize_, 0, kBodyRoom);
    const std::vector<std::string_view> lengths = fields("Content-Length");
    if (lengths.empty()) return body_.reserve(static_cast<std::size_t>(room));
    const std::string_view length = lengths.front();
    if (!allDigits(length) || length.size() > 18)
        return body_.reserve(static_cast<std::size_t>(room));
    if (std::any_of(lengths.begin(), lengths.end(),
                    [&](std::string_view l) { return l != length; }))
        return body_.reserve(static_cast<std::size_t>(room));
    std::from_chars(length.data(), length.data() + length.size(), expected_);
    if (expected_ <= maxBodySize_) body_.reserve(static_cast<std::size_t>(expected_));
}
