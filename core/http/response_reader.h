#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Takes an answer apart as its bytes arrive, in pieces of any size: status line and header
// lines up to the empty line, then every further byte as the body, unchanged. It owns no
// socket, so the same code reads a real connection and bytes a test or a fuzzer makes up.
class HttpResponseReader {
public:
    static constexpr std::int64_t kDefaultMaxHeaderSize = std::int64_t{1} * 1024 * 1024;

    explicit HttpResponseReader(std::int64_t maxBodySize,
                                std::int64_t maxHeaderSize = kDefaultMaxHeaderSize);

    // Throws ESockError when the header or the body grows past its cap.
    void feed(std::string_view piece);
    // The server closed the connection. An answer cut off inside its header keeps what came;
    // a body shorter than its Content-Length throws ESockError.
    void finish();

    // The number in the second space-separated field of the first line; 0 when unreadable.
    int status() const noexcept { return status_; }
    // Status line and header lines with their line ends, the empty line left out.
    const std::string& header() const noexcept { return header_; }
    const std::string& body() const noexcept { return body_; }
    // Hands the body over; the reader holds none afterwards. Only a small body is copied, to
    // give back the room it did not use.
    std::string takeBody() noexcept;
    bool inBody() const noexcept { return inBody_; }
    // The whole body has come although the server may keep the connection open: as much as
    // the Content-Length said, or none for a 204 or 304. Bytes past that length are dropped.
    bool complete() const noexcept {
        return inBody_ && expected_ >= 0 && std::int64_t(body_.size()) >= expected_;
    }
    // The trimmed value of the first header line with this name; empty when there is none.
    std::string field(std::string_view name) const;
    // The trimmed values of every header line with this name, in the order they came.
    std::vector<std::string_view> fields(std::string_view name) const;

private:
    void takeHeaderLine(std::string_view line);
    void endHeader();

    std::int64_t maxBodySize_;
    std::int64_t maxHeaderSize_;
    std::string header_;
    std::string body_;
    std::size_t lineStart_ = 0;
    bool inBody_ = false;
    int status_ = 0;
    std::int64_t expected_ = -1;  // the body's announced length; -1 when it ends with the close
};

// Cap sizes in the words the error messages use: "64 MiB", "16 KiB", "1000 bytes".
std::string sizeInWords(std::int64_t bytes);
