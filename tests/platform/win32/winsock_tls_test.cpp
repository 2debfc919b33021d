// https after a redirect through Schannel, against the TLS tests' nginx: the chain and the host
// name are checked by the program itself, a failed check is an error and never a plain-HTTP
// retry, and the request over TLS is the same request.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/error/exception.h"
#include "core/http/http_request.h"
#include "core/http/http_url.h"
#include "support/file_bytes.h"
#include "support/win32/wait_limit.h"
#include "winsock_gets.h"

namespace {

const std::string kPlain = "http://127.0.0.1:" + std::to_string(TLS_PLAIN_PORT);

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> AccessLog() { return Lines(FileBytes(TLS_RUN "/access.log")); }

// The requests nginx logged since `before` lines, once at least `expected` of them are there;
// nginx logs a request as its answer goes, so a line that has not come in 2 s never will.
std::vector<std::string> NewRequests(std::size_t before, std::size_t expected) {
    for (int i = 0; i < 200 && AccessLog().size() < before + expected; ++i) Sleep(10);
    Sleep(50);  // room for a request that should not have come
    std::vector<std::string> log = AccessLog();
    return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
}

// The test authority in the prefix's "Root" store of the current user for as long as it
// lives; the store lives in the prefix's registry, never the machine's.
class TrustTestAuthority {
public:
    TrustTestAuthority() {
        const std::string pem = FileBytes(TLS_RUN "/ca.pem");
        DWORD size = 0;
        CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                             nullptr, &size, nullptr, nullptr);
        std::vector<BYTE> der(size);
        EXPECT_TRUE(CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                         CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr,
                                         nullptr))
            << "no certificate in " << TLS_RUN "/ca.pem";
        store_ =
            CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        EXPECT_NE(store_, nullptr) << GetLastError();
        EXPECT_TRUE(CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), size,
                                                     CERT_STORE_ADD_REPLACE_EXISTING, &added_))
            << GetLastError();
        // The chain engine reads the store afresh: what it finds must be written through.
        EXPECT_TRUE(CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr)) << GetLastError();
    }
    ~TrustTestAuthority() {
        if (added_) CertDeleteCertificateFromStore(added_);
        if (store_) {
            CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
            CertCloseStore(store_, 0);
        }
    }
    TrustTestAuthority(const TrustTestAuthority&) = delete;
    TrustTestAuthority& operator=(const TrustTestAuthority&) = delete;

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};

struct Outcome {
    std::string body;
    std::string error;  // empty: no exception
};

// Through the window's GET unless told.
template <class Get = WindowGet>
Outcome Fetch(const std::string& path) {
    Get get;
    auto& http = get.http;
    http.TimeOutMs = kQueryTimeOutMs;
    Outcome out;
    try {
        const WaitLimit limit("the GET of " + path);
        out.body = *http.Get(kPlain + path).body;
    } catch (const ESockError& error) {
        out.error = error.Message();
    }
    EXPECT_FALSE(http.Busy());
    return out;
}

template <class Get>
class WinsockTlsBoth : public testing::Test {};
using Gets = testing::Types<WindowGet, LoopGet>;
TYPED_TEST_SUITE(WinsockTlsBoth, Gets);

TYPED_TEST(WinsockTlsBoth, ARedirectIsFollowedOverTlsToThePage) {
    const TrustTestAuthority trust;
    const std::size_t before = AccessLog().size();
    const Outcome out = Fetch<TypeParam>("/index.php?username=Glimmerfang");
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.body, FileBytes(SAMPLE_PAGES "/glimmerfang.html"));
    const std::vector<std::string> requests = NewRequests(before, 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1],
              std::to_string(TLS_PORT) + " 200 GET /index.php?username=Glimmerfang HTTP/1.0");
}

// Hundreds of records, cut anywhere between two reads of the socket, and no length: the page
// ends with the server's close.
TYPED_TEST(WinsockTlsBoth, APageOfManyRecordsEndedByTheCloseArrivesWhole) {
    const TrustTestAuthority trust;
    const std::string page = FileBytes(TLS_RUN "/big.txt");
    ASSERT_GT(page.size(), 600'000u);
    const Outcome out = Fetch<TypeParam>("/big");
    EXPECT_EQ(out.error, "");
    EXPECT_TRUE(out.body == page) << out.body.size() << " bytes of " << page.size();
}

TEST(WinsockTls, TheRequestOverTlsHasTheSameLines) {
    const TrustTestAuthority trust;
    const Outcome out = Fetch("/echo");
    ASSERT_EQ(out.error, "");
    const std::vector<std::string> seen = Lines(out.body);
    ASSERT_EQ(seen.size(), 5u) << out.body;
    const HttpUrl target =
        HttpUrl::parse("https://localhost:" + std::to_string(TLS_PORT) + "/echo?x=1");
    EXPECT_EQ(seen[0], "GET /echo?x=1 HTTP/1.0");
    EXPECT_EQ(seen[1], target.hostText);
    EXPECT_EQ(seen[2], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[3], "") << "a User-Agent went out";
    EXPECT_EQ(seen[4], std::to_string(httpGetRequest(target).size()));
}

struct RefusedCase {
    const char* name;
    const char* path;
    const char* error;       // the whole message, each reason once
    std::size_t logged = 1;  // lines nginx logs: the redirect, and a TLS hello a plain server read
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// No request reaches any server after the redirect, over TLS or in the clear.
void ExpectRefused(const RefusedCase& c) {
    const std::size_t before = AccessLog().size();
    const Outcome out = Fetch(c.path);
    EXPECT_EQ(out.error, c.error);
    EXPECT_EQ(out.body, "");
    const std::vector<std::string> requests = NewRequests(before, c.logged);
    ASSERT_EQ(requests.size(), c.logged);
    EXPECT_NE(requests[0].find(std::string(" GET ") + c.path), std::string::npos) << requests[0];
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].find("GET "), std::string::npos) << requests[i];
}

// The test authority trusted, every other flaw still refuses the certificate.
const RefusedCase kRefused[] = {
    {"unknown_authority_sent_along", "/stranger",
     "The ladder site's certificate was refused: The root certificate of the certificate chain is "
     "self-signed, and untrusted"},
    {"certificate_for_another_host_name", "/wrong-name",
     "The ladder site's certificate was refused: The host name did not match any of the valid "
     "hosts for this certificate"},
    {"certificate_past_its_end_date", "/expired",
     "The ladder site's certificate was refused: The certificate has expired or is not yet valid"},
    {"https_port_that_speaks_plain_http", "/not-tls",
     "The secure connection to the ladder site failed: it was closed", 2},
};

class WinsockTlsRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(WinsockTlsRefused, EndsInAnErrorWithoutFallingBackToPlainHttp) {
    const TrustTestAuthority trust;
    ExpectRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Certificates, WinsockTlsRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Wine's chain engine keeps the roots it read first, so this runs in a process of its own that
// never trusted the test authority (tests/platform/win32/CMakeLists.txt).
TEST(WinsockTlsUntrusted, AnAuthorityOutsideTheStoreWhoseCertificateIsNotSentIsRefused) {
    ExpectRefused(
        {"unknown_authority_without_its_certificate", "/index.php?username=Glimmerfang",
         "The ladder site's certificate was refused: The issuer certificate of a locally looked "
         "up certificate could not be found"});
}

}  // namespace
