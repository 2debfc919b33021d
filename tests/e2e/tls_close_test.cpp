// A page over https that ends when the server closes the connection, as an HTTP/1.0 server
// ends a page it did not measure; and skorvik-cli in an installed tree over https, which finds
// its TLS module where it was installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/qt/http/nm_http.h"
#include "support/http_fetch.h"
#include "support/run_cli.h"
#include "support/scripted_server.h"
#include "support/tls/closing_tls_server.h"
#include "support/tls/refusal_texts.h"
#include "support/tls/trust_by_cert_file.h"

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ClosingCase {
    const char* name;
    qsizetype bodySize;
    int pieces;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

const ClosingCase kClosing[] = {
    {"small_page_with_the_close_right_behind_it", 2000, 1},
    {"page_of_many_records_in_pieces", 600 * 1024, 3},
};

class HttpsClose : public testing::TestWithParam<ClosingCase> {};

// The close ends the page, which is whole: its last bytes, which come with the close, included.
TEST_P(HttpsClose, ClosingTheConnectionEndsThePage) {
    const TrustTestAuthority trust;
    QByteArray body = FileBytes(QStringLiteral(SAMPLE_PAGES "/glimmerfang.html"));
    while (body.size() < GetParam().bodySize)
        body += "<!-- padding of a page a script made -->\r\n";
    body += "</html><!-- the last line -->";
    const ClosingTlsServer tls(
        ("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body).toStdString(),
        GetParam().pieces);
    const ScriptedServer plain({OneAnswer("HTTP/1.0 302 Found\r\nLocation: https://localhost:" +
                                          QByteArray::number(tls.port()) + "/page\r\n\r\n")});
    TNMHTTP http;
    http.TimeOut = 10'000;
    const GetOutcome out = RecordGet(http, plain.url(QStringLiteral("/")));
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.body.size(), body.size());
    EXPECT_TRUE(out.body == body) << "the page differs";
    EXPECT_EQ(http.Status(), 200);
}

INSTANTIATE_TEST_SUITE_P(Pages, HttpsClose, testing::ValuesIn(kClosing),
                         [](const auto& info) { return std::string(info.param.name); });

// Installed, the one TLS module lives in the library folder, not beside the program: the program
// must find it there on the first https hop. The shipped program's site is fixed when it is
// built, so its test twin, the same program but for its host, stands in its place and reads the
// TLS site's plain server, which redirects to https. The program trusts the system's store
// alone, which does not know the test's authority: the certificate's refusal shows that the
// module was loaded and the handshake ran, where a program without its module says that it
// cannot speak https. The loader's log of the run names every library it loaded, OpenSSL's
// among them, and none is Qt's.
TEST(InstalledHttps, TheInstalledProgramFollowsARedirectToHttps) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral("cmake"), {"--install", BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString program = prefix.filePath(QStringLiteral("bin/skorvik-cli"));
    ASSERT_TRUE(QFile::remove(program));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(TestHostCliPath()), program));
    QStringList modules;
    for (QDirIterator it(prefix.path(), {"skorvik_tls*"}, QDir::Files | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        modules += QDir(prefix.path()).relativeFilePath(it.next());
    }
    ASSERT_EQ(modules.size(), 1) << modules.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(modules.front().startsWith(QStringLiteral("bin/")))
        << modules.front().toStdString();

    std::vector<std::string> environment = TestLadderHost(TLS_PLAIN_PORT);
    environment.push_back("LD_DEBUG=libs");
    environment.push_back("LD_DEBUG_OUTPUT=" + prefix.filePath("loader").toStdString());
    ChildProcess cli({"--name", "Glimmerfang", "--json"},
                     ChildSetup().Program(program.toStdString()).Environment(environment));
    ASSERT_TRUE(cli.WaitFor(std::chrono::seconds(60)));
    QFile loaded(prefix.filePath(QStringLiteral("loader.%1").arg(cli.Pid())));
    ASSERT_TRUE(loaded.open(QIODevice::ReadOnly));
    const QByteArray libraries = loaded.readAll();
    EXPECT_TRUE(libraries.contains("libssl.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt")) << libraries.toStdString();
    const std::string err = cli.Err();
    const QJsonObject record =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli.Out())).object();
    EXPECT_EQ(cli.ExitCode(), 1) << err;
    // The command line ends its errors with a full stop.
    EXPECT_EQ(record.value("error").toString().toStdString(),
              told::Refused(told::kUnknownAuthority) + ".");
}

}  // namespace
