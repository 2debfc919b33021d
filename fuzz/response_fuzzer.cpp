// The bytes a server sends, cut into pieces of any size, into the reading of the status line,
// the header and the body; and a redirect's Location on to the next request.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/exception.h"
#include "fuzz_check.h"
#include "platform/http/response_reader.h"
#include "request_shape.h"

namespace {

constexpr qint64 kMaxBody = 8 * 1024;  // small caps, so that inputs of a few KiB reach them
constexpr qint64 kMaxHeader = 2 * 1024;

struct Reading {
    int status = 0;
    QByteArray header;
    QByteArray body;
    bool inBody = false;
    bool complete = false;
    std::optional<QString> error;
    std::optional<QByteArray> location;

    bool operator==(const Reading&) const = default;
};

// Piece sizes from a small generator seeded by one input byte: mostly short pieces, so line
// ends fall between two of them, now and then a long one.
class Pieces {
public:
    explicit Pieces(uint8_t seed) : state_(seed * 2654435761u + 1) {}
    qsizetype next() {
        state_ = state_ * 1103515245u + 12345u;
        const uint32_t r = state_ >> 16;
        return (r & 7) == 0 ? qsizetype(r % 4096) + 1 : qsizetype(r % 8) + 1;
    }

private:
    uint32_t state_;
};

template <class Split>
Reading Read(QByteArrayView answer, Split nextSize) {
    Reading out;
    HttpResponseReader reader(kMaxBody, kMaxHeader);
    try {
        for (qsizetype at = 0; at < answer.size();) {
            const qsizetype size = std::min(nextSize(), answer.size() - at);
            reader.feed(answer.sliced(at, size));
            at += size;
        }
        reader.finish();
    } catch (const ESockError& e) {
        out.error = QString::fromStdString(e.Message());
    }
    out.status = reader.status();
    out.header = reader.header();
    out.body = reader.body();
    out.inBody = reader.inBody();
    out.complete = reader.complete();
    out.location = reader.field("Location");
    if (out.location->isNull()) out.location.reset();
    return out;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArrayView answer(reinterpret_cast<const char*>(data),
                                static_cast<qsizetype>(size) - 1);
    Pieces pieces(data[size - 1]);

    const Reading whole = Read(answer, [&] { return answer.size(); });
    const Reading split = Read(answer, [&] { return pieces.next(); });
    // However the connection cuts the bytes, the answer reads the same. A cap may stop the
    // two readings a piece apart, so after an error only the error and the status must agree.
    FUZZ_CHECK(whole.error == split.error && whole.status == split.status &&
               whole.inBody == split.inBody);
    if (!whole.error) FUZZ_CHECK(whole == split);

    FUZZ_CHECK(whole.header.size() <= kMaxHeader && whole.body.size() <= kMaxBody);
    FUZZ_CHECK(whole.status >= 0);
    if (!whole.error) {
        // Nothing is lost or changed: the header, its empty line and the body are the answer,
        // up to the length the header announced.
        if (whole.inBody) {
            QByteArrayView rest = answer.sliced(whole.header.size());
            FUZZ_CHECK(answer.startsWith(whole.header));
            FUZZ_CHECK(rest.startsWith("\r\n") || rest.startsWith("\n"));
            rest = rest.sliced(rest.startsWith("\r\n") ? 2 : 1);
            FUZZ_CHECK(whole.complete ? rest.startsWith(whole.body) : rest == whole.body);
        } else {
            FUZZ_CHECK(whole.header == answer && whole.body.isEmpty());
        }
    }

    // The component follows a redirect's Location into a new request line: whatever the server
    // wrote there, the request keeps its shape or the redirect is refused in words.
    if (IsRedirect(whole.status) && whole.location && isWebLocation(*whole.location)) {
        const HttpUrl base = HttpUrl::parse("http://ladder.example/index.php?username=Vasya");
        try {
            const HttpUrl next = base.resolve(*whole.location);
            FUZZ_CHECK(next.port != 0 && !next.hostName.isEmpty());
            CheckRequestShape(next);
        } catch (const ESockError& e) {
            FUZZ_CHECK(!e.Message().empty());
        }
    }
    return 0;
}
