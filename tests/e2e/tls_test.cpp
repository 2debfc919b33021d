// Redirects from the plain ladder address to https, against nginx: the certificate chain and
// the host name are checked, a failed check is an error and never a plain-HTTP retry, and the
// request over TLS is the same request.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "core/error/exception.h"
#include "core/http/http_request.h"
#include "core/http/http_url.h"
#include "gui/qt/main_form.h"
#include "platform/qt/http/nm_http.h"
#include "platform/qt/label.h"
#include "support/http_fetch.h"
#include "support/modal_boxes.h"
#include "support/scripted_server.h"
#include "support/tls/hello_server.h"
#include "support/tls/refusal_texts.h"
#include "support/tls/trust_by_cert_file.h"
#include "support/window_watch.h"

namespace {

const QString kPlain = QStringLiteral("http://127.0.0.1:%1").arg(TLS_PLAIN_PORT);

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList AccessLog() {
    return QString::fromLatin1(FileBytes(QStringLiteral(TLS_RUN "/access.log")))
        .split(u'\n', Qt::SkipEmptyParts);
}

// The requests nginx logged since `before` lines, once at least `expected` of them are there.
QStringList NewRequests(qsizetype before, qsizetype expected) {
    const QDeadlineTimer deadline(5000);
    while (AccessLog().size() < before + expected && !deadline.hasExpired()) QTest::qWait(10);
    QTest::qWait(50);  // room for a request that should not have come
    return AccessLog().mid(before);
}

GetOutcome Fetch(const QString& path) {
    TNMHTTP http;
    http.TimeOut = 10'000;
    return RecordGet(http, kPlain + path);
}

// One hop of a redirect chain as nginx logs it.
struct Hop {
    int port;
    int status;
    const char* target;
};

struct RedirectCase {
    const char* name;
    const char* path;
    std::vector<Hop> hops;
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

const RedirectCase kRedirects[] = {
    {"from_the_plain_ladder_address",
     "/index.php?username=Glimmerfang",
     {{TLS_PLAIN_PORT, 301, "/index.php?username=Glimmerfang"},
      {TLS_PORT, 200, "/index.php?username=Glimmerfang"}}},
    // The first TLS connection ends as the second hop begins; what it still reports is not the
    // second hop's.
    {"on_from_https_to_another_https_address",
     "/tls-hop",
     {{TLS_PLAIN_PORT, 302, "/tls-hop"},
      {TLS_PORT, 302, "/again"},
      {TLS_PORT, 200, "/index.php?username=Glimmerfang"}}},
};

class HttpsRedirect : public testing::TestWithParam<RedirectCase> {};

TEST_P(HttpsRedirect, IsFollowedOverTlsToThePage) {
    const RedirectCase& c = GetParam();
    const TrustTestAuthority trust;
    const qsizetype before = AccessLog().size();
    const GetOutcome out = Fetch(QString::fromLatin1(c.path));
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.body, FileBytes(QStringLiteral(SAMPLE_PAGES "/glimmerfang.html")));
    QStringList logged;
    for (const Hop& hop : c.hops) {
        logged << QStringLiteral("%1 %2 GET %3 HTTP/1.0")
                      .arg(hop.port)
                      .arg(hop.status)
                      .arg(QLatin1StringView(hop.target));
    }
    EXPECT_EQ(NewRequests(before, logged.size()), logged);
}

INSTANTIATE_TEST_SUITE_P(Hops, HttpsRedirect, testing::ValuesIn(kRedirects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Https, TheRequestOverTlsHasTheSameLines) {
    const TrustTestAuthority trust;
    const GetOutcome out = Fetch(QStringLiteral("/echo"));
    ASSERT_EQ(out.error, QString());
    const HttpUrl target =
        HttpUrl::parse("https://localhost:" + std::to_string(TLS_PORT) + "/echo?x=1");
    const QList<QByteArray> seen = out.body.split('\n');
    ASSERT_GE(seen.size(), 5);
    EXPECT_EQ(seen[0], "GET /echo?x=1 HTTP/1.0");
    EXPECT_EQ(seen[1].toStdString(), target.hostText);
    EXPECT_EQ(seen[2], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[3], "") << "a User-Agent went out";
    // Nothing else went out: the bytes nginx read are exactly the request the plain GET sends.
    EXPECT_EQ(seen[4].toStdString(), std::to_string(httpGetRequest(target).size()));
}

struct RefusedCase {
    const char* name;
    const char* path;
    bool trust;
    std::string error;
    int logged = 1;  // lines nginx logs: the redirect, and a TLS hello a plain server read
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"the_system_store_alone_does_not_know_the_test_authority", "/index.php?username=Glimmerfang",
     false, told::Refused(told::kUnknownAuthority)},
    {"certificate_from_an_untrusted_authority_sent_along", "/stranger", true,
     told::Refused(told::kUntrustedAuthoritySent)},
    {"certificate_for_another_host_name", "/wrong-name", true, told::Refused(told::kAnotherHost)},
    {"certificate_for_another_host_name_from_an_unknown_authority", "/wrong-name", false,
     told::Refused(told::kAnotherHostFromUnknownAuthority)},
    {"certificate_past_its_end_date", "/expired", true, told::Refused(told::kExpired)},
    {"https_port_that_speaks_plain_http", "/not-tls", true, told::Failed(told::kPlainHttpServer),
     2},
};

class HttpsRefused : public testing::TestWithParam<RefusedCase> {};

// The exchange ends with the error and no event; no request reaches any server after the
// redirect, over TLS or in the clear.
TEST_P(HttpsRefused, EndsInAnErrorWithoutFallingBackToPlainHttp) {
    const RefusedCase& c = GetParam();
    std::optional<TrustTestAuthority> trust;
    if (c.trust) trust.emplace();
    const qsizetype before = AccessLog().size();
    const GetOutcome out = Fetch(QString::fromLatin1(c.path));
    EXPECT_EQ(out.error.toStdString(), c.error);
    EXPECT_EQ(out.successes, 0);
    const QStringList requests = NewRequests(before, c.logged);
    ASSERT_EQ(requests.size(), c.logged) << requests.join(u'|').toStdString();
    EXPECT_TRUE(requests[0].contains(QStringLiteral(" GET ") + QString::fromLatin1(c.path)));
    for (const QString& later : requests.mid(1)) {
        EXPECT_FALSE(later.contains(QStringLiteral("GET "))) << later.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpsRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    std::string answer;  // what the server sends in place of its hello, then closes
    std::string error;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

const BrokenCase kBroken[] = {
    {"close_in_the_middle_of_the_handshake", "", told::Failed("it was closed")},
    {"garbage_instead_of_a_record", told::kGarbageRecord, told::Failed(told::kGarbage)},
};

class HttpsBroken : public testing::TestWithParam<BrokenCase> {};

// A server that breaks the handshake off ends the exchange with what broke it.
TEST_P(HttpsBroken, EndsTheExchangeWithWhatBroke) {
    const TrustTestAuthority trust;
    const HelloServer tls(GetParam().answer);
    const ScriptedServer plain({OneAnswer("HTTP/1.0 302 Found\r\nLocation: https://localhost:" +
                                          QByteArray::number(tls.port()) + "/page\r\n\r\n")});
    TNMHTTP http;
    http.TimeOut = 10'000;
    const GetOutcome out = RecordGet(http, plain.url(QStringLiteral("/")));
    EXPECT_EQ(out.error.toStdString(), GetParam().error);
    EXPECT_EQ(out.successes, 0);
}

INSTANTIATE_TEST_SUITE_P(Handshakes, HttpsBroken, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// The window queries its plain ladder address and shows the fields of the https page.
TEST(Https, TheWindowShowsThePlayerFromTheHttpsPage) {
    const TrustTestAuthority trust;
    const WindowWatch watch;
    TMainForm form("127.0.0.1:" + std::to_string(TLS_PLAIN_PORT));
    form.show();
    form.UserNameUIDEdit->setText(QStringLiteral("Glimmerfang"));
    const auto boxes = AnswerBoxes([&] { form.LadderInfo->click(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form.Label17->Caption(), QStringLiteral("Glimmerfang"));
    EXPECT_EQ(form.Label9->Caption(), QStringLiteral("10234"));
    EXPECT_EQ(form.Label16->Caption(), QStringLiteral("61.3%"));
}

}  // namespace
