// The protocol's state machine driven by scripted inputs, as a platform's driver would: each
// input's actions are taken and written down in a short form that the cases compare.
#include "core/http/http_fetch.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/error/exception.h"

namespace {

// The head of a plain successful answer with no headers, to which cases append a body.
const std::string kOk = "HTTP/1.0 200 OK\r\n\r\n";

// One describe per action kind turns it into the short text the cases compare, such as "connect
// 0:8080".
std::string describe(const HttpFetch::LookUp& a) { return "lookup " + a.host; }
std::string describe(const HttpFetch::Connect& a) {
    return "connect " + std::to_string(a.address) + ":" + std::to_string(a.port);
}
std::string describe(const HttpFetch::Watch& a) {
    return std::string("watch") + (a.read ? " read" : "") + (a.write ? " write" : "");
}
std::string describe(const HttpFetch::Send& a) { return "send " + std::string(a.bytes); }
std::string describe(const HttpFetch::StartTls& a) { return "tls " + a.host; }
std::string describe(const HttpFetch::Close&) { return "close"; }
std::string describe(const HttpFetch::RestartDeadline& a) {
    return "deadline " + std::to_string(a.ms);
}
std::string describe(const HttpFetch::Keep& a) {
    return "keep " + std::to_string(a.answer.status) + " " + *a.answer.body;
}
std::string describe(const HttpFetch::Finished& a) { return a.success ? "success" : "failure"; }
// A failure is rethrown so an EAbort, written "abort: ", can be told apart from an ESockError,
// written "error: ".
std::string describe(const HttpFetch::Failed& a) {
    try {
        std::rethrow_exception(a.failure);
    } catch (const EAbort& e) {
        return "abort: " + e.Message();
    } catch (const ESockError& e) {
        return "error: " + e.Message();
    }
}

// Picks the overload for whichever kind the action variant holds.
std::string describe(const HttpFetch::Action& a) {
    return std::visit([](const auto& kind) { return describe(kind); }, a);
}

using Actions = std::vector<std::string>;

class Fetch : public testing::Test {
protected:
    // Drains next() until it yields nothing, so actions left over from one input do not show up in
    // the next input's list.
    Actions take() {
        Actions out;
        while (std::optional<HttpFetch::Action> a = fetch.next()) out.push_back(describe(*a));
        return out;
    }
    // The actions of one input, deadlines left out unless asked for.
    template <class Input>
    Actions after(Input input, bool deadlines = false) {
        input();
        Actions all = take(), out;
        // rfind at position 0 tests for the "deadline" prefix, so "deadline 300" is dropped unless
        // deadlines is true.
        for (std::string& a : all)
            if (deadlines || a.rfind("deadline", 0) != 0) out.push_back(std::move(a));
        return out;
    }
    // Starts with a 4096-byte body cap and throws away the start's own actions.
    void start(const std::string& url = "http://ladder.example/p", int timeOutMs = 300) {
        fetch.start(url, {timeOutMs, 4096});
        take();
    }
    // Lookup with one address, connection made, request sent whole.
    void sendWhole() {
        fetch.lookedUp(1);
        fetch.connectResult(0);
        // Each Send is answered with its full size, so the request counts as taken in one go
        // before the remaining actions are dropped.
        for (std::optional<HttpFetch::Action> a; (a = fetch.next());)
            if (const auto* send = std::get_if<HttpFetch::Send>(&*a))
                fetch.sent(send->bytes.size());
        take();
    }
    // The last action after one hop that answers `answer` and closes.
    std::string answerWith(const std::string& answer) {
        sendWhole();
        fetch.received(answer);
        fetch.peerClosed();
        const Actions actions = take();
        // Empty text when the close produced no action.
        return actions.empty() ? "" : actions.back();
    }
    HttpFetch fetch;
};

// The request expected for the default address, which names no port; cases with a port reuse it
// from its first Accept line on.
const std::string kRequest =
    "GET /p HTTP/1.0\r\n"
    "Host: ladder.example\r\n"
    "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
    "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
    "Content-type: application/x-www-form-urlencoded\r\n"
    "\r\n";

// With deadlines shown, each input that moves the hop on restarts the deadline before its next
// step; the port written in the address goes into the connect and into the Host line.
TEST_F(Fetch, APlainHopGoesLookupConnectSendReceive) {
    EXPECT_EQ(after(
                  [&] {
                      fetch.start("http://ladder.example:8080/p", {300, 4096});
                  },
                  true),
              (Actions{"deadline 300", "lookup ladder.example"}));
    EXPECT_EQ(after([&] { fetch.lookedUp(2); }, true), (Actions{"deadline 300", "connect 0:8080"}));
    EXPECT_EQ(after([&] { fetch.connectResult(0); }, true),
              (Actions{"watch read write", "deadline 300",
                       "send GET /p HTTP/1.0\r\nHost: ladder.example:8080\r\n" +
                           kRequest.substr(kRequest.find("Accept"))}));
}

// Without Content-Length the body runs until peerClosed; with Content-Length 2 only "ab" of "abcd"
// is kept and success comes at once.
TEST_F(Fetch, TheBodyEndsWithTheCloseOrItsLength) {
    start();
    EXPECT_EQ(answerWith(kOk + "page"), "success");
    // idle lets the finished fetch go, so the next start is accepted.
    fetch.idle();
    start();
    sendWhole();
    EXPECT_EQ(after([&] { fetch.received("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcd"); }),
              (Actions{"keep 200 ab", "success"}))
        << "an answer of announced length ends without the close";
}

struct StatusCase {
    const char* name;
    int status;
    bool follows;      // a Location is followed
    const char* last;  // otherwise: the result event
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class FetchStatus : public Fetch, public testing::WithParamInterface<StatusCase> {};

TEST_P(FetchStatus, RedirectsOrEndsWithTheRightEvent) {
    const StatusCase& c = GetParam();
    start();
    // A status of 0 writes no status line, so the answer begins with the Location header.
    const std::string status = c.status ? "HTTP/1.0 " + std::to_string(c.status) + " X\r\n" : "";
    // "/next" resolves to the same host, so a followed redirect ends with a fresh lookup of
    // ladder.example.
    const std::string last = answerWith(status + "Location: /next\r\n\r\nbody");
    EXPECT_EQ(last, c.follows ? "lookup ladder.example" : c.last);
}

// In this table 200 and 298 end in success but 299 in failure; 301, 302, 303, 307 and 308 are
// followed, while 300, 304 and 305 stop with failure despite their Location.
INSTANTIATE_TEST_SUITE_P(Table, FetchStatus,
                         testing::Values(StatusCase{"ok", 200, false, "success"},
                                         StatusCase{"just_below_299", 298, false, "success"},
                                         StatusCase{"status_299", 299, false, "failure"},
                                         StatusCase{"multiple_choices", 300, false, "failure"},
                                         StatusCase{"moved", 301, true, ""},
                                         StatusCase{"found", 302, true, ""},
                                         StatusCase{"see_other", 303, true, ""},
                                         StatusCase{"not_modified", 304, false, "failure"},
                                         StatusCase{"use_proxy", 305, false, "failure"},
                                         StatusCase{"temporary", 307, true, ""},
                                         StatusCase{"permanent", 308, true, ""},
                                         StatusCase{"not_found", 404, false, "failure"},
                                         StatusCase{"unreadable", 0, false, "success"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A 302 with no Location, a non-web scheme or an empty value is the final answer and ends in
// failure instead of starting a new hop.
TEST_F(Fetch, ARedirectWithoutAWebLocationIsTheFinalAnswer) {
    for (const char* location : {"", "Location: ftp://ladder.example/\r\n", "Location: \r\n"}) {
        start();
        EXPECT_EQ(answerWith("HTTP/1.0 302 Found\r\n" + std::string(location) + "\r\nmoved"),
                  "failure")
            << location;
        fetch.idle();
    }
}

// Hops 0 to 4 each keep the redirect answer, close and look up again; the sixth redirect answer is
// kept and then fails with "Too many redirects", with no close or lookup after it.
TEST_F(Fetch, FiveRedirectsAreFollowedAndASixthIsRefused) {
    start();
    const std::string moved = "HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\nmoved ";
    for (int hop = 0; hop < 5; ++hop) {
        sendWhole();
        fetch.received(moved + std::to_string(hop));
        EXPECT_EQ(
            after([&] { fetch.peerClosed(); }),
            (Actions{"keep 302 moved " + std::to_string(hop), "close", "lookup ladder.example"}));
    }
    sendWhole();
    fetch.received(moved + "5");
    EXPECT_EQ(after([&] { fetch.peerClosed(); }),
              (Actions{"keep 302 moved 5", "error: Too many redirects"}));
}

// The https Location brings a lookup of the new host, port 443 by default, a TLS start once
// connected, and the request only after tlsReady.
TEST_F(Fetch, ARedirectToHttpsHandsTheConnectionToTls) {
    start();
    EXPECT_EQ(answerWith("HTTP/1.0 301 X\r\nLocation: https://secure.example/s\r\n\r\n"),
              "lookup secure.example");
    fetch.lookedUp(1);
    EXPECT_EQ(take().back(), "connect 0:443");
    EXPECT_EQ(after([&] { fetch.connectResult(0); }), (Actions{"tls secure.example"}));
    const Actions sent = after([&] { fetch.tlsReady(); });
    ASSERT_EQ(sent.size(), 1u);
    // The first 32 characters are enough to see the new path and host.
    EXPECT_EQ(sent[0].substr(0, 32), "send GET /s HTTP/1.0\r\nHost: secu");
}

// One connect result per looked-up address, given in turn, and the last action expected after
// them.
struct AddressCase {
    const char* name;
    std::vector<int> errors;  // one connect result per address, in turn
    std::string last;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class FetchAddresses : public Fetch, public testing::WithParamInterface<AddressCase> {};

// Connect results as Winsock's FD_CONNECT carries them, or as the POSIX layer maps them.
TEST_P(FetchAddresses, AreTriedInTurn) {
    const AddressCase& c = GetParam();
    start();
    // As many addresses as results, so address i is tried only after result i-1 failed.
    fetch.lookedUp(c.errors.size());
    Actions actions = take();
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
        EXPECT_EQ(actions.back(), "connect " + std::to_string(i) + ":80");
        fetch.readyToSend();  // a writability that comes before the connect's outcome
        EXPECT_TRUE(take().empty());
        actions = after([&] { fetch.connectResult(c.errors[i]); });
    }
    EXPECT_EQ(actions.back(), c.last);
}

// A 0 result sends the request. A run that includes 10061, 10051, 10060 or 10065 ends in
// "Connection Failed", while 10049 and 10013 alone report the last error's number and text. A
// number the fetch does not know is written as "Unknown Error No." followed by it.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchAddresses,
    testing::Values(
        AddressCase{"second_takes_it", {10061, 0}, "send " + kRequest},
        AddressCase{"refused_everywhere", {10061, 10061}, "error: Connection Failed"},
        AddressCase{"unreachable_and_timed_out", {10051, 10060, 10065}, "error: Connection Failed"},
        AddressCase{
            "one_failure_among_other_errors", {10049, 10061, 10013}, "error: Connection Failed"},
        AddressCase{
            "other_errors_only_tell_the_last", {10049, 10013}, "error: 10013: Permission denied"},
        AddressCase{"unknown_number", {4}, "error: Unknown Error No. 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A lookup with no address fails at once, with no connect attempted.
TEST_F(Fetch, NoAddressIsANullRemoteAddress) {
    start();
    EXPECT_EQ(after([&] { fetch.lookedUp(0); }), (Actions{"error: Null Remote Address"}));
}

// The request goes on where a short or refused send left it, only once the connection takes
// bytes again: Winsock says so once, after a send met WSAEWOULDBLOCK.
TEST_F(Fetch, ASendThatWouldBlockResumesOnTheNextReadyToSend) {
    // Trace: sent(0) counts as a refused send, so nothing goes out until the next readyToSend
    // resends it all. sent(10) leaves the rest for the following readyToSend, which sends from
    // byte 10. Once every byte is counted, the fetch watches only for reading.
    start();
    fetch.lookedUp(1);
    take();
    EXPECT_EQ(after([&] { fetch.connectResult(0); }).back(), "send " + kRequest);
    EXPECT_TRUE(after([&] { fetch.readyToSend(); }).empty()) << "the send is still out";
    EXPECT_TRUE(after([&] { fetch.sent(0); }).empty());
    EXPECT_EQ(after([&] { fetch.readyToSend(); }), (Actions{"send " + kRequest}));
    EXPECT_TRUE(after([&] { fetch.sent(10); }).empty());
    EXPECT_TRUE(after([&] { fetch.sent(10); }).empty()) << "a sent() with no send counted";
    EXPECT_EQ(after([&] { fetch.readyToSend(); }), (Actions{"send " + kRequest.substr(10)}));
    EXPECT_EQ(after([&] { fetch.sent(kRequest.size() - 10); }), (Actions{"watch read"}));
    EXPECT_TRUE(after([&] { fetch.readyToSend(); }).empty());
    EXPECT_EQ(fetch.phase(), HttpFetch::Phase::Receive);
}

// sent(0) is no progress and restarts nothing, while 5 bytes sent or part of a head received each
// restart the 300 ms deadline; a limit of 0 sets no deadline at all.
TEST_F(Fetch, TheDeadlineRestartsOnlyOnProgress) {
    start();
    EXPECT_EQ(after([&] { fetch.lookedUp(1); }, true), (Actions{"deadline 300", "connect 0:80"}));
    EXPECT_EQ(after([&] { fetch.connectResult(0); }, true).at(1), "deadline 300");
    EXPECT_EQ(after([&] { fetch.sent(0); }, true), Actions{});
    fetch.readyToSend();
    take();
    EXPECT_EQ(after([&] { fetch.sent(5); }, true), Actions{"deadline 300"});
    EXPECT_EQ(after([&] { fetch.received("HTTP/1.0"); }, true), Actions{"deadline 300"});
    fetch.idle();
    start("http://ladder.example/", 0);
    fetch.lookedUp(1);
    EXPECT_EQ(take(), Actions{"connect 0:80"}) << "no time limit, no deadline";
}

struct TimeOutCase {
    const char* name;
    int phase;  // steps done: 0 none, 1 looked up, 2 connected, 3 sent
    bool secure;
    int ms;
    const char* message;
};

void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << c.name; }

class FetchTimeOut : public Fetch, public testing::WithParamInterface<TimeOutCase> {};

TEST_P(FetchTimeOut, NamesTheStepThatWaited) {
    const TimeOutCase& c = GetParam();
    // Inputs are given up to c.phase; with a secure address, phase 2 means waiting on the TLS
    // handshake rather than on the send.
    start(c.secure ? "https://ladder.example/" : "http://ladder.example/", c.ms);
    if (c.phase >= 1) fetch.lookedUp(1);
    if (c.phase >= 2) fetch.connectResult(0);
    if (c.phase >= 3) fetch.sent(kRequest.size());
    take();
    EXPECT_EQ(after([&] { fetch.deadlinePassed(); }), Actions{c.message});
}

// The message names the step that waited and writes the limit in seconds with trailing zeros
// dropped: 300 ms is 0.3, 1000 is "1 second", 123456 is 123.456.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchTimeOut,
    testing::Values(
        TimeOutCase{"lookup", 0, false, 300,
                    "error: Timed out: the ladder site's name was not resolved within 0.3 seconds"},
        TimeOutCase{"connect", 1, false, 1000,
                    "error: Timed out: the ladder site did not take the connection within 1 "
                    "second"},
        TimeOutCase{"handshake", 2, true, 30000,
                    "error: Timed out: the ladder site did not set up the secure connection "
                    "within 30 seconds"},
        TimeOutCase{"send", 2, false, 1500,
                    "error: Timed out: the ladder site sent nothing for 1.5 seconds"},
        TimeOutCase{"receive", 3, false, 123456,
                    "error: Timed out: the ladder site sent nothing for 123.456 seconds"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TlsCase {
    const char* name;
    bool ready;  // the handshake was over
    void (*input)(HttpFetch&);
    const char* message;
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class FetchTls : public Fetch, public testing::WithParamInterface<TlsCase> {};

// After connecting to an https address the fetch is in the handshake unless tlsReady came; the
// case's input is then given and the last action compared.
TEST_P(FetchTls, FailsInWords) {
    const TlsCase& c = GetParam();
    start("https://ladder.example/");
    fetch.lookedUp(1);
    fetch.connectResult(0);
    if (c.ready) fetch.tlsReady();
    take();
    EXPECT_EQ(after([&] { c.input(fetch); }).back(), c.message);
}

// Before the handshake ends, a failure or a close is worded as a failed secure connection; after
// it, tlsFailed passes its text on as it is and a close ends the body in success. Refusal reasons
// are joined with "; ".
INSTANTIATE_TEST_SUITE_P(
    Table, FetchTls,
    testing::Values(
        TlsCase{"refused", false,
                [](HttpFetch& f) {
                    f.tlsRefused({"The certificate has expired", "The host name did not match"});
                },
                "error: The ladder site's certificate was refused: The certificate has expired; "
                "The host name did not match"},
        TlsCase{"handshake_broke", false, [](HttpFetch& f) { f.tlsFailed("reset"); },
                "error: The secure connection to the ladder site failed: reset"},
        TlsCase{"closed_in_handshake", false, [](HttpFetch& f) { f.peerClosed(); },
                "error: The secure connection to the ladder site failed: it was closed"},
        TlsCase{"broke_later", true, [](HttpFetch& f) { f.tlsFailed("reset"); }, "error: reset"},
        TlsCase{"closed_later", true, [](HttpFetch& f) { f.peerClosed(); }, "success"},
        TlsCase{"no_tls", false, [](HttpFetch& f) { f.tlsUnavailable(); },
                "error: HTTP Secure Socket is not supported"},
        TlsCase{"descriptor_not_taken", false,
                [](HttpFetch& f) { f.tlsNotStarted("Invalid socket descriptor"); },
                "error: Invalid socket descriptor"}),
    [](const auto& info) { return std::string(info.param.name); });

// The cap counts body bytes only: exactly 4096 of them produce no action, and one more keeps the
// 4096 already read and fails.
TEST_F(Fetch, ABodyOverItsCapEndsTheFetchKeepingWhatCame) {
    start();
    sendWhole();
    EXPECT_EQ(after([&] { fetch.received(kOk + std::string(4096, 'x')); }), Actions{});
    const Actions actions = after([&] { fetch.received("y"); });
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0], "keep 200 " + std::string(4096, 'x'));
    EXPECT_EQ(actions[1], "error: The page is larger than 4 KiB");
}

// abort keeps the partial body first, then fails with EAbort; the close and the deadline that
// follow produce nothing.
TEST_F(Fetch, AnAbortEndsTheFetchOnce) {
    start();
    sendWhole();
    fetch.received(kOk + "part");
    take();
    EXPECT_EQ(after([&] { fetch.abort(); }),
              (Actions{"keep 200 part", "abort: The exchange was abandoned"}));
    EXPECT_EQ(after([&] { fetch.peerClosed(); }), Actions{});
    EXPECT_EQ(after([&] { fetch.deadlinePassed(); }), Actions{});
}

// start refuses while busy, and still after the result until idle; a start with an unsupported
// scheme throws but leaves the fetch idle for the next start.
TEST_F(Fetch, ASecondStartIsRefusedUntilTheFirstIsLetGo) {
    start();
    try {
        fetch.start("http://other.example/", {});
        FAIL() << "no error";
    } catch (const ESockError& e) {
        EXPECT_EQ(e.Message(), "Already connected");
    }
    EXPECT_EQ(answerWith(kOk + "first"), "success");
    EXPECT_THROW(fetch.start("http://other.example/", {}), ESockError) << "the result event runs";
    fetch.idle();
    EXPECT_THROW(fetch.start("ftp://other.example/", {}), ESockError);
    EXPECT_FALSE(fetch.busy()) << "an address that cannot be fetched leaves it idle";
    EXPECT_NO_THROW(fetch.start("http://other.example/", {}));
}

}  // namespace
