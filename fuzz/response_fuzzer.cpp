// The bytes a server sends, cut into pieces of any size, into the reading of the status line,
// the header and the body; and a redirect's Location on to the next request.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/exception.h"
#include "core/http/response_reader.h"
#include "fuzz_check.h"
#include "request_shape.h"

namespace {

constexpr std::int64_t kMaxBody = 8 * 1024;  // small caps, so that inputs of a few KiB reach them
constexpr std::int64_t kMaxHeader = 2 * 1024;

struct Reading {
    int status = 0;
    std::string header;
    std::string body;
    bool inBody = false;
    bool complete = false;
    std::optional<std::string> error;
    std::optional<std::string> location;

    bool operator==(const Reading&) const = default;
};

// Piece sizes from a small generator seeded by one input byte: mostly short pieces, so line
// ends fall between two of them, now and then a long one.
class Pieces {
public:
    explicit Pieces(uint8_t seed) : state_(seed * 2654435761u + 1) {}
    std::size_t next() {
        state_ = state_ * 1103515245u + 12345u;
        const uint32_t r = state_ >> 16;
        return (r & 7) == 0 ? std::size_t(r % 4096) + 1 : std::size_t(r % 8) + 1;
    }

private:
    uint32_t state_;
};

template <class Split>
Reading Read(std::string_view answer, Split nextSize) {
    Reading out;
    HttpResponseReader reader(kMaxBody, kMaxHeader);
    try {
        for (std::size_t at = 0; at < answer.size();) {
            const std::size_t size = std::min(nextSize(), answer.size() - at);
            reader.feed(answer.substr(at, size));
            at += size;
        }
        reader.finish();
    } catch (const ESockError& e) {
        out.error = e.Message();
    }
    out.status = reader.status();
    out.header = reader.header();
    out.body = reader.body();
    out.inBody = reader.inBody();
    out.complete = reader.complete();
    if (!reader.fields("Location").empty()) out.location = reader.field("Location");
    return out;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view answer(reinterpret_cast<const char*>(data), size - 1);
    Pieces pieces(data[size - 1]);

    const Reading whole = Read(answer, [&] { return answer.size(); });
    const Reading split = Read(answer, [&] { return pieces.next(); });
    // However the connection cuts the bytes, the answer reads the same. A cap may stop the
    // two readings a piece apart, so after an error only the error and the status must agree.
    FUZZ_CHECK(whole.error == split.error && whole.status == split.status &&
               whole.inBody == split.inBody);
    if (!whole.error) FUZZ_CHECK(whole == split);

    FUZZ_CHECK(std::int64_t(whole.header.size()) <= kMaxHeader &&
               std::int64_t(whole.body.size()) <= kMaxBody);
    FUZZ_CHECK(whole.status >= 0);
    if (!whole.error) {
        // Nothing is lost or changed: the header, its empty line and the body are the answer,
        // up to the length the header announced.
        if (whole.inBody) {
            std::string_view rest = answer.substr(whole.header.size());
            FUZZ_CHECK(answer.substr(0, whole.header.size()) == whole.header);
            const bool crlf = rest.substr(0, 2) == "\r\n";
            FUZZ_CHECK(crlf || rest.substr(0, 1) == "\n");
            rest.remove_prefix(crlf ? 2 : 1);
            FUZZ_CHECK(whole.complete ? rest.substr(0, whole.body.size()) == whole.body
                                      : rest == whole.body);
        } else {
            FUZZ_CHECK(whole.header == answer && whole.body.empty());
        }
    }

    // The component follows a redirect's Location into a new request line: whatever the server
    // wrote there, the request keeps its shape or the redirect is refused in words.
    if (IsRedirect(whole.status) && whole.location && isWebLocation(*whole.location)) {
        const HttpUrl base = HttpUrl::parse("http://ladder.example/index.php?username=Vasya");
        try {
            const HttpUrl next = base.resolve(*whole.location);
            FUZZ_CHECK(next.port != 0 && !next.hostName.empty());
            CheckRequestShape(next);
        } catch (const ESockError& e) {
            FUZZ_CHECK(!e.Message().empty());
        }
    }
    return 0;
}
