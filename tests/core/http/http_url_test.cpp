/*
 * Checks HttpUrl::parse and resolve against tables. parse splits an http or https address into
 * hostText, which is the host as written with any port, hostName without port or brackets, a port
 * defaulting to 80 or 443, a path defaulting to "/", and a secure flag. For what it refuses, it
 * raises an ESockError with a fixed message. resolve reads a redirect Location against an address
 * already parsed.
 */
#include "core/http/http_url.h"

#include <gtest/gtest.h>

#include "core/error/exception.h"

namespace {

// In these cases hostText and hostName differ only when a port or IPv6 brackets are written.
struct AddressCase {
    const char* name;
    const char* address;
    const char* hostText;
    const char* hostName;
    std::uint16_t port;
    const char* path;
    bool secure = false;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class AddressParts : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressParts, SplitsHostPortAndPath) {
    const AddressCase& c = GetParam();
    const HttpUrl url = HttpUrl::parse(c.address);
    EXPECT_EQ(url.hostText, c.hostText);
    EXPECT_EQ(url.hostName, c.hostName);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
    EXPECT_EQ(url.secure, c.secure);
}

// The scheme is matched in any case; the colon in the IPv6 case's query is not read as a port, and
// percent escapes in the path are kept as written.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressParts,
    testing::Values(AddressCase{"plain_host", "http://ladder.example/index.php?uid=807",
                                "ladder.example", "ladder.example", 80, "/index.php?uid=807"},
                    AddressCase{"upper_case_scheme_and_port", "HTTP://127.0.0.1:8080/a",
                                "127.0.0.1:8080", "127.0.0.1", 8080, "/a"},
                    AddressCase{"no_path", "http://host", "host", "host", 80, "/"},
                    AddressCase{"ipv6_literal", "http://[::1]:81/x?a=1:2", "[::1]:81", "::1", 81,
                                "/x?a=1:2"},
                    AddressCase{"escaped_query", "http://h/index.php?username=%20a%26b", "h", "h",
                                80, "/index.php?username=%20a%26b"},
                    AddressCase{"https_default_port", "https://ladder.example/index.php",
                                "ladder.example", "ladder.example", 443, "/index.php", true},
                    AddressCase{"https_with_port", "HTTPS://localhost:8443", "localhost:8443",
                                "localhost", 8443, "/", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* address;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class AddressRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(AddressRefused, RaisesSockError) {
    try {
        HttpUrl::parse(GetParam().address);
        FAIL() << "no error for " << GetParam().address;
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message(), GetParam().message);
    }
}

// A host is required for both schemes; 99999 and "8x" are both refused with the same port message.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressRefused,
    testing::Values(RefusedCase{"empty", "", "Empty URL"},
                    RefusedCase{"other_scheme", "ftp://ladder.example/",
                                "Only http and https addresses are supported"},
                    RefusedCase{"https_without_host", "https:///", "Null Remote Address"},
                    RefusedCase{"http_without_host", "http:///path", "Null Remote Address"},
                    RefusedCase{"port_too_large", "http://h:99999/", "Invalid port in the address"},
                    RefusedCase{"port_not_a_number", "http://h:8x/",
                                "Invalid port in the address"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RedirectCase {
    const char* name;
    const char* location;
    const char* hostText;
    const char* path;
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class RedirectTarget : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTarget, ResolvesAgainstTheAddress) {
    // The base has a port, a directory and a query, so each case shows which of these a Location
    // keeps.
    const HttpUrl base = HttpUrl::parse("http://base:81/dir/page.php?q=1");
    const HttpUrl target = base.resolve(GetParam().location);
    EXPECT_EQ(target.hostText, GetParam().hostText);
    EXPECT_EQ(target.path, GetParam().path);
}

// A relative path replaces the last segment, "page.php"; a bare query keeps the path and swaps the
// query; a scheme-less address brings its own host and port. Blanks at the ends are trimmed and
// inner blanks and control bytes are percent-escaped: " /a b\x01 " gives "/a%20b%01".
INSTANTIATE_TEST_SUITE_P(
    Table, RedirectTarget,
    testing::Values(RedirectCase{"absolute_path", "/other", "base:81", "/other"},
                    RedirectCase{"relative_path", "next.php?x=2", "base:81", "/dir/next.php?x=2"},
                    RedirectCase{"query_only", "?q=2", "base:81", "/dir/page.php?q=2"},
                    RedirectCase{"absolute_address", "http://elsewhere/p", "elsewhere", "/p"},
                    RedirectCase{"scheme_less_address", "//elsewhere:82/p", "elsewhere:82", "/p"},
                    RedirectCase{"blanks_and_controls_escaped", " /a b\x01 ", "base:81",
                                 "/a%20b%01"}),
    [](const auto& info) { return std::string(info.param.name); });

// A hop to https stays on https for every later relative or scheme-less Location.
TEST(RedirectTarget, HttpsKeepsItsSchemeOnLaterHops) {
    // An absolute https Location sets secure and takes its written port, 8443.
    const HttpUrl secure = HttpUrl::parse("http://base/").resolve("https://base:8443/secure");
    EXPECT_TRUE(secure.secure);
    EXPECT_EQ(secure.port, 8443);
    for (const char* location : {"/next", "next", "//other/next"}) {
        EXPECT_TRUE(secure.resolve(location).secure) << location;
    }
    // A scheme-less Location with no port takes the https default, 443, not the 8443 of the
    // address it came from.
    EXPECT_EQ(secure.resolve("//other/next").port, 443);
    // An explicit http Location ends the run on https.
    EXPECT_FALSE(secure.resolve("http://base/plain").secure);
}

}  // namespace
