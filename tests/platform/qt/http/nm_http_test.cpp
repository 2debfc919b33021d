/*
 * Runs TNMHTTP's Get against scripted loopback servers, one script per accepted connection, and
 * checks how each query ends: result, body, header, error text and connections opened. RecordGet
 * runs one query and returns what the component reported. HttpGet gives every test a short time
 * limit and a small body cap, which the timeout and size cases depend on. The tables cover answer
 * shapes, which statuses redirect, the exact request bytes, refused https and unreachable
 * addresses, and queries nested in, aborted during or outliving a wait.
 */
#include "platform/qt/http/nm_http.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "core/error/exception.h"
#include "support/http_fetch.h"
#include "support/scripted_server.h"

using namespace std::chrono_literals;

namespace {

// Every byte value from 0 to 255 once, NUL included, so the body case shows that none is dropped
// or changed.
QByteArray allBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

QByteArray redirectTo(const QByteArray& location) {
    return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\nmoved";
}

// count answers that each redirect to /again, then `last`. Five such hops still reach the final
// answer, while the six in redirect_loop end in Too many redirects after six connections.
std::vector<Script> redirects(int count, const Script& last) {
    std::vector<Script> scripts(static_cast<size_t>(count), OneAnswer(redirectTo("/again")));
    scripts.push_back(last);
    return scripts;
}

class HttpGet : public testing::Test {
protected:
    // The 0.3 seconds in the silent cases' messages and the 4 KiB in body_past_cap both come from
    // these two values.
    HttpGet() {
        http.TimeOut = 300;
        http.MaxBodySize = 4096;
    }
    TNMHTTP http;
};

struct ExchangeCase {
    const char* name;
    std::vector<Script> scripts;  // one per connection the exchange should open
    GetResult result;
    QByteArray body;  // for Success and Failure
    const char* error = "";
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

// kOk is 19 bytes, so slow_pieces sends its 27 bytes in seven 4-byte pieces with six 100 ms gaps,
// 600 ms in all: the 300 ms limit must count silence between pieces, not the whole answer.
const QByteArray kOk = "HTTP/1.0 200 OK\r\n\r\n";
// Bare LF line ends in both head and body: the head must still be found, and the body must keep
// its mix of LF and CRLF untouched.
const QByteArray kLfBody = "line 1\nline 2\r\nline 3\n" + allBytes();

// A close with no status line is still Success with an empty body. A 304 ends at its head while
// the connection stays open. An unreadable Content-Length is ignored, so the body runs to the
// close. A body even one byte short of its length is an Error, not a shorter Success.
const ExchangeCase kExchangeCases[] = {
    {"body_byte_for_byte",
     {{step::readRequest(), step::sendInPieces("HTTP/1.0 200 OK\n\n" + kLfBody, 37, 2ms),
       step::close()}},
     GetResult::Success,
     kLfBody},
    {"closes_without_answer", {{step::readRequest(), step::close()}}, GetResult::Success, ""},
    {"not_found",
     {OneAnswer("HTTP/1.1 404 Not Found\r\n\r\n<h1>404</h1>")},
     GetResult::Failure,
     "<h1>404</h1>"},
    {"status_299", {OneAnswer("HTTP/1.0 299 Odd\r\n\r\nodd")}, GetResult::Failure, "odd"},
    {"redirect_without_location",
     {OneAnswer("HTTP/1.0 302 Found\r\n\r\nmoved")},
     GetResult::Failure,
     "moved"},
    {"redirect_to_other_scheme",
     {OneAnswer(redirectTo("ftp://ladder.example/"))},
     GetResult::Failure,
     "moved"},
    {"slow_pieces_keep_the_time_limit_away",
     {{step::readRequest(), step::sendInPieces(kOk + "abcdefgh", 4, 100ms), step::close()}},
     GetResult::Success,
     "abcdefgh"},
    {"five_redirects_then_answer", redirects(5, OneAnswer(kOk + "final")), GetResult::Success,
     "final"},
    {"reset_mid_body",
     {{step::readRequest(), step::send(kOk + "half a bo"), step::sleep(50ms), step::reset()}},
     GetResult::Error,
     "",
     "10054: Connection reset by peer"},
    {"silent_after_request",
     {{step::readRequest(), step::holdOpen()}},
     GetResult::Error,
     "",
     "Timed out: the ladder site sent nothing for 0.3 seconds"},
    {"silent_mid_body",
     {{step::readRequest(), step::send(kOk + "part"), step::holdOpen()}},
     GetResult::Error,
     "",
     "Timed out: the ladder site sent nothing for 0.3 seconds"},
    {"body_past_cap",
     {OneAnswer(kOk + QByteArray(5000, 'x'))},
     GetResult::Error,
     "",
     "The page is larger than 4 KiB"},
    {"redirect_loop", std::vector<Script>(6, OneAnswer(redirectTo("/again"))), GetResult::Error, "",
     "Too many redirects"},
    {"whole_answer_by_its_length_then_held_open",
     {{step::readRequest(), step::send("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"),
       step::holdOpen()}},
     GetResult::Success,
     "hello"},
    {"bytes_past_the_length_are_dropped",
     {OneAnswer("HTTP/1.0 200 OK\r\ncontent-length: 5\r\n\r\nhello, and more")},
     GetResult::Success,
     "hello"},
    {"not_modified_has_no_body",
     {{step::readRequest(), step::send("HTTP/1.0 304 Not Modified\r\n\r\n"), step::holdOpen()}},
     GetResult::Failure,
     ""},
    {"unreadable_length_reads_to_the_close",
     {OneAnswer("HTTP/1.0 200 OK\r\nContent-Length: 5x\r\n\r\nhello, and more")},
     GetResult::Success,
     "hello, and more"},
    {"body_shorter_than_its_length",
     {OneAnswer("HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\nhalf a page")},
     GetResult::Error,
     "",
     "The ladder site closed the connection before the whole page had come"},
    {"body_one_byte_short_of_its_length",
     {OneAnswer("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhell")},
     GetResult::Error,
     "",
     "The ladder site closed the connection before the whole page had come"},
};

class Exchanges : public HttpGet, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchanges, EndAsTheAnswerSays) {
    const ExchangeCase& c = GetParam();
    ScriptedServer server(c.scripts);
    const GetOutcome out = RecordGet(http, server.url("/index.php?uid=807"));
    EXPECT_EQ(out.result(), c.result) << out.error.toStdString();
    EXPECT_EQ(out.error, QString::fromLatin1(c.error));
    if (c.result == GetResult::Success || c.result == GetResult::Failure) {
        EXPECT_EQ(out.body, c.body);
    }
    // Catches an exchange that opened too many or too few connections, such as following a
    // redirect that should have ended the query.
    EXPECT_EQ(server.connectionsAccepted(), static_cast<int>(c.scripts.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, Exchanges, testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedirectStatusCase {
    const char* name;
    int status;
    bool followed;
};

void PrintTo(const RedirectStatusCase& c, std::ostream* os) { *os << c.name; }

// Only five statuses send the client on; any other answer with a Location is the final one.
const RedirectStatusCase kRedirectStatuses[] = {
    {"ok_with_location_is_final", 200, false},
    {"multiple_choices_is_final", 300, false},
    {"moved_permanently_is_followed", 301, true},
    {"found_is_followed", 302, true},
    {"see_other_is_followed", 303, true},
    {"not_modified_is_final", 304, false},
    {"use_proxy_is_final", 305, false},
    {"unused_306_is_final", 306, false},
    {"temporary_redirect_is_followed", 307, true},
    {"permanent_redirect_is_followed", 308, true},
    {"unassigned_309_is_final", 309, false},
    {"not_found_with_location_is_final", 404, false},
};

class RedirectStatuses : public HttpGet, public testing::WithParamInterface<RedirectStatusCase> {};

TEST_P(RedirectStatuses, AreFollowedOnlyWhenTheyRedirect) {
    const RedirectStatusCase& c = GetParam();
    // A 304 carries no body text, so its expected body is empty; every other status sends "first"
    // with the same Location.
    ScriptedServer server(
        {OneAnswer("HTTP/1.0 " + QByteArray::number(c.status) + " X\r\nLocation: /next\r\n\r\n" +
                   (c.status == 304 ? "" : "first")),
         OneAnswer(kOk + "second")});
    const GetOutcome out = RecordGet(http, server.url("/start"));
    EXPECT_EQ(server.connectionsAccepted(), c.followed ? 2 : 1);
    EXPECT_EQ(out.body, c.followed ? "second" : (c.status == 304 ? "" : "first"));
    // Unfollowed statuses below 299 (only 200 here) are Success; from 300 up they are Failure even
    // though their body arrives.
    EXPECT_EQ(out.result(), c.followed || c.status < 299 ? GetResult::Success : GetResult::Failure)
        << out.error.toStdString();
    if (c.followed) {
        ASSERT_EQ(server.requests().size(), 2U);
        EXPECT_TRUE(server.requests()[1].startsWith("GET /next HTTP/1.0\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectStatuses, testing::ValuesIn(kRedirectStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

// The request is the request line, Host, two Accept lines, a Content-type line and a blank line,
// exactly that and in that order; the %20 in the query goes out as given.
TEST_F(HttpGet, SendsExactlyTheRequestLinesOverANewConnectionEachTime) {
    ScriptedServer server({OneAnswer(kOk + "first"), OneAnswer(kOk + "second")});
    EXPECT_EQ(RecordGet(http, server.url("/index.php?username=a%20b")).body, "first");
    EXPECT_EQ(RecordGet(http, server.url("/index.php?uid=807")).body, "second");
    const QByteArray host = "Host: " + server.hostText() + "\r\n";
    const QByteArray fixed =
        "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
        "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
        "Content-type: application/x-www-form-urlencoded\r\n"
        "\r\n";
    const std::vector<QByteArray> expected = {
        "GET /index.php?username=a%20b HTTP/1.0\r\n" + host + fixed,
        "GET /index.php?uid=807 HTTP/1.0\r\n" + host + fixed};
    EXPECT_EQ(server.requests(), expected);
    EXPECT_EQ(http.Body(), "second");
}

// A relative Location resolves against the current path's directory, so next.php?b=2 from
// /dir/start.php?a=1 becomes /dir/next.php?b=2 with the same Host. An absolute one moves to the
// other server with its own Host. Only the last answer's head is reported, without its blank line.
TEST_F(HttpGet, FollowsRelativeAndAbsoluteRedirectsToTheFinalAnswer) {
    const QByteArray finalHeader = "HTTP/1.0 200 OK\r\nX-Final: yes\r\n";
    ScriptedServer elsewhere({OneAnswer(finalHeader + "\r\nfinal body")});
    ScriptedServer first({OneAnswer(redirectTo("next.php?b=2")),
                          OneAnswer("HTTP/1.0 301 Moved\r\nLocation: " +
                                    elsewhere.url("/end").toLatin1() + "\r\n\r\nmoved too")});
    const GetOutcome out = RecordGet(http, first.url("/dir/start.php?a=1"));
    EXPECT_EQ(out.result(), GetResult::Success) << out.error.toStdString();
    EXPECT_EQ(out.body, "final body");
    EXPECT_EQ(out.header, finalHeader);
    const std::vector<QByteArray> hops = first.requests();
    ASSERT_EQ(hops.size(), 2U);
    EXPECT_TRUE(
        hops[1].startsWith("GET /dir/next.php?b=2 HTTP/1.0\r\nHost: " + first.hostText() + "\r\n"));
    ASSERT_EQ(elsewhere.requests().size(), 1U);
    EXPECT_TRUE(elsewhere.requests()[0].startsWith(
        "GET /end HTTP/1.0\r\nHost: " + elsewhere.hostText() + "\r\n"));
}

// This binary has no TLS module beside it, as a program whose module is missing: an https hop
// is refused in words, and nothing goes out in the clear instead.
TEST_F(HttpGet, AnHttpsHopWithoutTheTlsModuleIsRefusedAndNothingGoesInTheClear) {
    // This target only reads and closes; any request it records must be empty, so nothing reaches
    // it in the clear after the refusal.
    ScriptedServer secure({{step::readRequest(), step::close()}});
    ScriptedServer first({OneAnswer(
        redirectTo("https://127.0.0.1:" + QByteArray::number(secure.port()) + "/page"))});
    const GetOutcome out = RecordGet(http, first.url("/"));
    EXPECT_EQ(out.error, QStringLiteral("HTTP Secure Socket is not supported"));
    EXPECT_EQ(out.successes + out.failures, 0);
    for (const QByteArray& request : secure.requests()) EXPECT_EQ(request, QByteArray());
}

struct AddressFailure {
    const char* name;
    std::function<QString()> url;
    const char* error;
};

void PrintTo(const AddressFailure& c, std::ostream* os) { *os << c.name; }

class Unreachable : public HttpGet, public testing::WithParamInterface<AddressFailure> {};

TEST_P(Unreachable, GivesTheMessageAndNoEvent) {
    // A long limit, so the unknown host fails on its lookup and the refused port on its refusal,
    // not on the time limit.
    http.TimeOut = 10'000;
    const GetOutcome out = RecordGet(http, GetParam().url());
    EXPECT_EQ(out.error, QString::fromLatin1(GetParam().error));
    EXPECT_EQ(out.successes + out.failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unreachable,
    testing::Values(
        AddressFailure{"unknown_host", [] { return QString("http://no-such-host.invalid/"); },
                       "Null Remote Address"},
        AddressFailure{
            "refused_port",
            [] { return "http://127.0.0.1:" + QString::number(closedLoopbackPort()) + "/"; },
            "Connection Failed"}),
    [](const auto& info) { return std::string(info.param.name); });

class NestedGet : public HttpGet, public testing::WithParamInterface<std::chrono::milliseconds> {};

// A second query while one waits, early (resolving, connecting) or late (reading).
TEST_P(NestedGet, IsRefusedAndLeavesTheFirstIntact) {
    http.TimeOut = 10'000;
    ScriptedServer server(
        {{step::readRequest(), step::sleep(300ms), step::send(kOk + "first"), step::close()}});
    QString nested;
    bool busy = false;
    // The timer fires inside the first query's nested wait, so Busy is read mid-query, and the
    // second Get must throw instead of opening a connection.
    QTimer::singleShot(GetParam(), [&] {
        busy = http.Busy();
        try {
            http.Get(server.url("/nested").toStdString());
        } catch (const ESockError& error) {
            nested = QString::fromStdString(error.Message());
        }
    });
    const GetOutcome out = RecordGet(http, server.url("/first"));
    EXPECT_TRUE(busy);
    EXPECT_EQ(nested, "Already connected");
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.body, "first");
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

// At 0 ms the timer fires while the first query resolves or connects; at 100 ms it fires while the
// query reads, because the server holds back its answer for 300 ms.
INSTANTIATE_TEST_SUITE_P(Phases, NestedGet, testing::Values(0ms, 100ms));

TEST_F(HttpGet, AbortEndsTheWaitWithoutAnEvent) {
    http.TimeOut = 10'000;
    ScriptedServer server({{step::readRequest(), step::holdOpen()}});
    QTimer::singleShot(50ms, [&] { http.Abort(); });
    // The server holds the connection open, so only the Abort at 50 ms can end the wait.
    const GetOutcome out = RecordGet(http, server.url("/"));
    EXPECT_EQ(out.result(), GetResult::Aborted);
    EXPECT_EQ(out.successes + out.failures, 0);
}

TEST_F(HttpGet, ApplicationQuittingDuringAWaitIsNoSuccess) {
    http.TimeOut = 10'000;
    ScriptedServer server({{step::readRequest(), step::send(kOk + "partial"), step::holdOpen()}});
    // Quitting ends the nested wait as an abort, even though part of a body has already come.
    QTimer::singleShot(100ms, [] { QCoreApplication::exit(0); });
    const GetOutcome out = RecordGet(http, server.url("/"));
    EXPECT_EQ(out.result(), GetResult::Aborted);
    // A full run of the application's loop clears the quit for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

TEST_F(HttpGet, AHandlerThatThrowsLeavesTheComponentReady) {
    ScriptedServer server({OneAnswer(kOk + "one"), OneAnswer(kOk + "two")});
    // The handler's exception must pass through Get to the caller and still leave the component
    // not busy, so the next query runs on the second script.
    http.OnSuccess = [](CmdType) { throw std::runtime_error("handler failed"); };
    {
        const GetLimit limit(http, server.url("/"));
        EXPECT_THROW(http.Get(server.url("/").toStdString()), std::runtime_error);
    }
    EXPECT_FALSE(http.Busy());
    EXPECT_EQ(RecordGet(http, server.url("/")).body, "two");
}

}  // namespace
