/*
 * Tests for HttpResponseReader, which takes a server's answer as it arrives and splits it into a
 * status code, a header and a body. The tables check several things: that feeding an answer in
 * small pieces gives the same result as feeding it whole, how the code is read from the first
 * line, and which Content-Length values end the body. They also check the body and header caps and
 * the messages they throw. A test feeds the bytes, calls finish() for a body that runs to the
 * close, and only then reads status(), header(), body(), field() or complete(). The last test
 * covers sizeInWords, whose text appears in the cap messages.
 */
#include "core/http/response_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/error/exception.h"

namespace {

// Joins the text to itself `times` times, so zero gives an empty string; the header_of_lines cap
// case uses it to build 500 lines of 6 bytes, 3000 bytes in all, past a 2048-byte cap.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The body cap given to readers that should never hit it: 2^40 bytes is far above any body these
// tests send.
constexpr std::int64_t kNoCap = std::int64_t{1} << 40;

// Each of the 256 byte values once, NUL, CR and LF among them, so a body holding it must come back
// byte for byte.
std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// What one read gives back, so the whole read and the read in pieces can be compared field by
// field.
struct Answer {
    int status;
    std::string header;
    std::string body;
    bool inBody;
};

// Feeds consecutive pieces of pieceSize bytes, the last one shorter if the size does not divide
// evenly: 10 bytes by 3 go as 3, 3, 3 and 1. A zero pieceSize would never advance, and an empty
// input feeds nothing but still reaches finish().
Answer readInPieces(const std::string& bytes, std::size_t pieceSize) {
    HttpResponseReader reader(kNoCap);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        reader.feed(std::string_view(bytes).substr(at, pieceSize));
    reader.finish();
    return {reader.status(), reader.header(), reader.body(), reader.inBody()};
}

// The expected header holds the status line and the header lines with their line ends, but not the
// empty line that closes it.
struct ReadCase {
    const char* name;
    std::string bytes;
    int status;
    std::string header;
    std::string body;
};

// Lets googletest print a failing parameter by its name rather than by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A status the reader cannot read comes back as 0 and leaves the header and body intact. A header
// with no empty line keeps everything, and an empty first line ends the header at once, so what
// follows becomes the body.
const ReadCase kReadCases[] = {
    {"crlf", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n<p>\r\nhi\r\n", 200,
     "HTTP/1.0 200 OK\r\nServer: x\r\n", "<p>\r\nhi\r\n"},
    {"lf_only", "HTTP/1.1 404 Not Found\nA: b\n\nline1\nline2", 404,
     "HTTP/1.1 404 Not Found\nA: b\n", "line1\nline2"},
    {"all_bytes_body", "HTTP/1.0 200 OK\r\n\r\n" + allBytes() + "\r\n\r\n" + allBytes(), 200,
     "HTTP/1.0 200 OK\r\n", allBytes() + "\r\n\r\n" + allBytes()},
    {"cut_in_header", "HTTP/1.0 302 Found\r\nLocation: /x", 302,
     "HTTP/1.0 302 Found\r\nLocation: /x", ""},
    {"nothing", "", 0, "", ""},
    {"unreadable_status", "HTTP/1.0 2OO OK\r\n\r\nbody", 0, "HTTP/1.0 2OO OK\r\n", "body"},
    {"no_status_field", "garbage\r\n\r\nbody", 0, "garbage\r\n", "body"},
    {"negative_status", "HTTP/1.0 -5 X\r\n\r\n", 0, "HTTP/1.0 -5 X\r\n", ""},
    {"huge_status", "HTTP/1.0 99999999999 X\r\n\r\n", 0, "HTTP/1.0 99999999999 X\r\n", ""},
    {"empty_first_line", "\r\nHTTP/1.0 200 OK\r\n", 0, "", "HTTP/1.0 200 OK\r\n"},
};

class ReaderPieces : public testing::TestWithParam<std::tuple<ReadCase, std::size_t>> {};

// The socket hands over pieces of any size; a line end split between two of them is
// where a reader goes wrong.
TEST_P(ReaderPieces, GiveTheSameAnswerAsTheWhole) {
    // Each case is first read whole against the table, then in pieces against that whole read.
    const auto& [c, pieceSize] = GetParam();
    // Reads the whole input as one piece; the max keeps the empty "nothing" case from passing a
    // piece size of 0.
    const Answer whole = readInPieces(c.bytes, std::max<std::size_t>(c.bytes.size(), 1));
    EXPECT_EQ(whole.status, c.status);
    EXPECT_EQ(whole.header, c.header);
    EXPECT_EQ(whole.body, c.body);
    // A line end split between two pieces, as with piece size 1, must not change any part of the
    // answer.
    const Answer pieces = readInPieces(c.bytes, pieceSize);
    EXPECT_EQ(pieces.status, whole.status);
    EXPECT_EQ(pieces.header, whole.header);
    EXPECT_EQ(pieces.body, whole.body);
    EXPECT_EQ(pieces.inBody, whole.inBody);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderPieces,
                         testing::Combine(testing::ValuesIn(kReadCases),
                                          testing::Values<std::size_t>(1, 2, 3, 7, 64)),
                         [](const auto& info) {
                             // Test names read like "crlf_by_7".
                             return std::string(std::get<0>(info.param).name) + "_by_" +
                                    std::to_string(std::get<1>(info.param));
                         });

struct StatusLineCase {
    const char* name;
    std::string line;  // the first line, without its line end
    int status;
    // A 204 makes the body empty even though "body" follows the header.
    const char* body = "body";  // the body read: none after a 204
};

void PrintTo(const StatusLineCase& c, std::ostream* os) { *os << c.name; }

// What a server may send as its first line: the code is the second blank-separated word, a run
// of blanks counts as one, and only ASCII digits make a code. A tab is no separator, so the code
// it touches is unreadable.
const StatusLineCase kStatusLines[] = {
    {"plain", "HTTP/1.0 404 Not Found", 404},
    {"two_blanks_before_the_code", "HTTP/1.0  404 Not Found", 404},
    {"two_blanks_before_no_content", "HTTP/1.0  204 No Content", 204, ""},
    {"blanks_around_the_code", "HTTP/1.0   404   Not Found", 404},
    {"blank_before_the_version", " HTTP/1.0 404 Not Found", 404},
    {"no_reason_phrase", "HTTP/1.0 404", 404},
    {"blank_after_the_code_alone", "HTTP/1.0 404 ", 404},
    {"tab_in_the_reason_phrase", "HTTP/1.0 404 Not\tFound", 404},
    {"lower_case_version", "http/1.0 404 not found", 404},
    {"other_version", "HTTP/1.1 404 Not Found", 404},
    {"two_digit_code", "HTTP/1.0 40 Not Found", 40},
    {"four_digit_code", "HTTP/1.0 4040 Not Found", 4040},
    {"leading_zero", "HTTP/1.0 0404 Not Found", 404},
    {"tab_before_the_code", "HTTP/1.0\t404 Not Found", 0},
    {"tab_after_the_code", "HTTP/1.0 404\tNot Found", 0},
    {"letter_in_the_code", "HTTP/1.0 4O4 Not Found", 0},
    {"code_run_into_the_reason", "HTTP/1.0 404Not Found", 0},
    {"signed_code", "HTTP/1.0 +404 Not Found", 0},
    {"no_version", "404 Not Found", 0},
    {"version_alone", "HTTP/1.0", 0},
};

// Each status line is tried with both line ends.
class ReaderStatusLine : public testing::TestWithParam<std::tuple<StatusLineCase, const char*>> {};

// The code is read before the body starts, so it already decides whether one follows: 204 has
// none whatever the server sends after it. A line the reader cannot read still leaves the rest
// of the answer intact.
TEST_P(ReaderStatusLine, GivesTheCodeItCanReadAndTheRestOfTheAnswer) {
    const auto& [c, lineEnd] = GetParam();
    const std::string end = lineEnd;
    HttpResponseReader reader(kNoCap);
    // The whole answer goes in one feed, so inBody() is checked before finish() has run.
    reader.feed(c.line + end + "Location: /next" + end + end + "body");
    EXPECT_TRUE(reader.inBody());
    reader.finish();
    EXPECT_EQ(reader.status(), c.status);
    // The header lines after the first one are still read when the code is 0.
    EXPECT_EQ(reader.field("Location"), "/next");
    EXPECT_EQ(reader.body(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderStatusLine,
                         testing::Combine(testing::ValuesIn(kStatusLines),
                                          testing::Values("\r\n", "\n")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::string(std::get<1>(info.param)) == "\n" ? "_lf"
                                                                                  : "_crlf");
                         });

// The name matches whatever its case, but X-Location does not count. The first of two Location
// lines wins, and the blanks around its value are dropped.
TEST(Reader, FindsAHeaderFieldWhateverItsCase) {
    HttpResponseReader reader(kNoCap);
    reader.feed(
        "HTTP/1.0 301 Moved\r\nX-Location: no\r\nlocation:  /there \r\nLocation: /second\r\n\r\n");
    EXPECT_EQ(reader.field("Location"), "/there");
    EXPECT_TRUE(reader.fields("Cookie").empty());
}

// maxBody and maxHeader are the two caps given to the reader, and message is the ESockError text
// expected when one of them is passed.
struct CapCase {
    const char* name;
    std::string bytes;
    std::int64_t maxBody;
    std::int64_t maxHeader;
    const char* message;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class ReaderCaps : public testing::TestWithParam<CapCase> {};

TEST_P(ReaderCaps, StopAtTheCapWithAClearMessage) {
    const CapCase& c = GetParam();
    HttpResponseReader reader(c.maxBody, c.maxHeader);
    try {
        // Feeding one byte at a time makes the error come from the feed that first passes the cap;
        // finish() is never called, so the caps must be checked inside feed().
        for (char byte : c.bytes) reader.feed(std::string_view(&byte, 1));
        FAIL() << "no error";
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message(), c.message);
    }
}

// The status line takes 17 bytes, so 2048 more bytes of header and 500 lines of 6 bytes both go
// past 2048. The messages show 2048 named as "2 KiB" and 1000 left as "1000 bytes".
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderCaps,
    testing::Values(CapCase{"body", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1001, 'x'), 1000,
                            1 << 20, "The page is larger than 1000 bytes"},
                    CapCase{"header_never_ends", "HTTP/1.0 200 OK\r\n" + std::string(2048, 'h'),
                            1000, 2048, "The page's header is larger than 2 KiB"},
                    CapCase{"header_of_lines", "HTTP/1.0 200 OK\r\n" + repeated("X: y\r\n", 500),
                            1000, 2048, "The page's header is larger than 2 KiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer whose body ends by its length reports complete() straight after the feed, without
// finish().
struct LengthCase {
    const char* name;
    std::string header;  // status line and header lines, each with its CR LF
    bool complete;       // the body ended by its length, before the close
    std::string body;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

// Fifteen bytes of body: a length of 5 keeps "hello", and reading to the close keeps all of it.
const std::string kMore = "hello, and more";

// Which Content-Length ends the body: one that can be read, or several that all agree. Otherwise
// no length is trusted and the body runs to the close.
const LengthCase kLengthCases[] = {
    {"one_length_ends_the_body", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", true, "hello"},
    {"two_equal_lengths_end_the_body",
     "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n", true, "hello"},
    {"two_lengths_that_disagree_read_to_the_close",
     "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n", false, kMore},
    {"lengths_that_disagree_in_other_letter_case_read_to_the_close",
     "HTTP/1.0 200 OK\r\ncontent-length: 7\r\nCONTENT-LENGTH: 5\r\n", false, kMore},
    {"unreadable_length_reads_to_the_close", "HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n", false,
     kMore},
    {"signed_length_reads_to_the_close", "HTTP/1.0 200 OK\r\nContent-Length: +5\r\n", false, kMore},
    {"length_of_19_digits_reads_to_the_close",
     "HTTP/1.0 200 OK\r\nContent-Length: 1000000000000000000\r\n", false, kMore},
    {"zero_length_has_no_body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n", true, ""},
    {"not_modified_has_no_body_whatever_its_length",
     "HTTP/1.0 304 Not Modified\r\nContent-Length: 5\r\n", true, ""},
    {"no_content_has_no_body", "HTTP/1.0 204 No Content\r\n", true, ""},
    {"no_length_reads_to_the_close", "HTTP/1.0 200 OK\r\n", false, kMore},
};

class ReaderLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(ReaderLengths, EndTheBodyOnlyWhenTheyCanBeTrusted) {
    const LengthCase& c = GetParam();
    HttpResponseReader reader(kNoCap);
    reader.feed(c.header + "\r\n" + kMore);
    EXPECT_EQ(reader.complete(), c.complete);
    // Complete cases skip finish(), so their body must already be cut to the length when feed()
    // returns.
    if (!c.complete) reader.finish();
    EXPECT_EQ(reader.body(), c.body);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderLengths, testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeaderCapCase {
    const char* name;
    std::string lineEnd;
    // This is the whole header with its final empty line, and the body that follows is not part of
    // it.
    std::size_t size;  // of the whole header as the cap counts it: its final empty line included
    bool accepted;
};

void PrintTo(const HeaderCapCase& c, std::ostream* os) { *os << c.name; }

constexpr std::size_t kMiB = 1024 * 1024;

const HeaderCapCase kHeaderCapCases[] = {
    {"largest_header_accepted_final_empty_line_included", "\r\n", kMiB, true},
    {"smallest_header_refused_final_empty_line_included", "\r\n", kMiB + 1, false},
    {"largest_lf_only_header_accepted_final_empty_line_included", "\n", kMiB, true},
    {"smallest_lf_only_header_refused_final_empty_line_included", "\n", kMiB + 1, false},
};

class ReaderHeaderCap : public testing::TestWithParam<HeaderCapCase> {};

// The default cap, 1 MiB, at its boundary; the body that follows does not count toward it.
TEST_P(ReaderHeaderCap, HoldsAtExactlyOneMiB) {
    const HeaderCapCase& c = GetParam();
    const std::string start = "HTTP/1.0 200 OK" + c.lineEnd + "X-Pad: ";
    const std::string end = c.lineEnd + c.lineEnd;
    // With CR LF the start takes 24 bytes and the end 4, so the case of exactly 1 MiB pads 1048576
    // - 28 = 1048548 'a' bytes; the ASSERT catches a size that does not add up.
    const std::string header = start + std::string(c.size - start.size() - end.size(), 'a') + end;
    ASSERT_EQ(header.size(), c.size);
    HttpResponseReader reader(kNoCap);
    try {
        // The 2 MiB body goes past the 1 MiB header cap on purpose, to show that the header cap
        // does not count the body.
        reader.feed(header + std::string(2 * kMiB, 'b'));
        reader.finish();
        EXPECT_TRUE(c.accepted) << "no error";
        EXPECT_EQ(reader.status(), 200);
        EXPECT_EQ(reader.body().size(), 2 * kMiB);
    } catch (const ESockError& error) {
        EXPECT_FALSE(c.accepted) << error.Message();
        EXPECT_EQ(error.Message(), "The page's header is larger than 1 MiB");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderHeaderCap, testing::ValuesIn(kHeaderCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Five bytes are promised and only four arrive, so finish() throws instead of giving a short body.
TEST(Reader, ABodyCutShortOfItsLengthIsNoWholePage) {
    HttpResponseReader reader(kNoCap);
    reader.feed("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhell");
    try {
        reader.finish();
        FAIL() << "no error";
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message(),
                  "The ladder site closed the connection before the whole page had come");
    }
}

// A body of exactly the cap is accepted; together with the 1001-over-1000 cap case this shows the
// body cap is inclusive.
TEST(Reader, BodyExactlyAtTheCapIsAccepted) {
    HttpResponseReader reader(4);
    reader.feed("HTTP/1.0 200 OK\r\n\r\nabcd");
    reader.finish();
    EXPECT_EQ(reader.body(), "abcd");
}

// Exact multiples of 1 MiB are named in MiB, while 1000 stays in bytes.
TEST(SizeInWords, NamesTheUnit) {
    EXPECT_EQ(sizeInWords(std::int64_t{64} * 1024 * 1024), "64 MiB");
    EXPECT_EQ(sizeInWords(1024 * 1024), "1 MiB");
    EXPECT_EQ(sizeInWords(1000), "1000 bytes");
}

}  // namespace
