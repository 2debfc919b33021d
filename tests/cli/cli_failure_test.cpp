// Failed queries are told on standard error as well as in their records, one line each, so that
// they reach the person while the records go to a file or a pipe. The program's site is fixed
// when it is built; a preloaded library sends its connections to the test's own servers.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <memory>
#include <vector>

#include "csv.h"
#include "run_cli.h"
#include "support/scripted_server.h"

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// skorvik-cli whose nth connection to its site goes to the nth of `ports`.
std::unique_ptr<QProcess> StartRouted(const QStringList& arguments, const QList<quint16>& ports) {
    auto cli = std::make_unique<QProcess>();
    cli->setProcessEnvironment(RoutedEnvironment(ports));
    cli->start(CliPath(), arguments);
    return cli;
}

// Every kind of failure a query meets, with a player between them, which is told nowhere.
struct FailureBatch {
    ScriptedServer reset{{{step::readRequest(), step::reset()}}};
    ScriptedServer silent{{{step::holdOpen()}}};
    ScriptedServer endless;
    std::unique_ptr<QProcess> cli;

    FailureBatch(const QStringList& format, const QByteArray& pastTheCap)
        : endless({OneAnswer("HTTP/1.0 200 OK\r\n\r\n" + pastTheCap)}) {
        cli = StartRouted(
            QStringList{"--uid", "1", "--uid", "2", "--page", SamplePagePath("vasya.html"), "--uid",
                        "3", "--uid", "4", "--name", "Foo\xF0\x9F\x98\x80"} +
                format,
            {closedLoopbackPort(), reset.port(), silent.port(), endless.port()});
    }
};

const QStringList kQueries = {"uid 1", "uid 2", "uid 3", "uid 4", "name Foo\xF0\x9F\x98\x80"};
// What each failure's message says, whatever its words.
const QStringList kSays = {"Connection Failed", "reset", "Timed out", "64 MiB", "cannot read"};

// The failures' messages as the records on standard output carry them, in order.
QStringList RecordedErrors(const QStringList& format, const QByteArray& out) {
    QStringList errors;
    if (format.contains(QStringLiteral("--json"))) {
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QJsonValue error = QJsonDocument::fromJson(line).object().value("error");
            if (error.isString()) errors += error.toString();
        }
    } else if (format.contains(QStringLiteral("--csv"))) {
        const auto rows = ParseCsv(out);
        EXPECT_TRUE(rows) << out.toStdString();
        for (const QStringList& row : rows.value_or(QList<QStringList>()).mid(1)) {
            if (!row.value(14).isEmpty()) errors += row.value(14);
        }
    } else {
        for (const QString& block : QString::fromUtf8(out).split(QStringLiteral("\n\n"))) {
            if (!block.contains(u'\n') || block.indexOf(u'\n') == block.size() - 1)
                errors += block.trimmed();
        }
    }
    return errors;
}

// One batch in each format, told and quiet, side by side: each waits out the time limit once.
TEST(CliFailureTest, EachFailedQueryIsOneLineOnStandardErrorUnlessQuiet) {
    const QByteArray pastTheCap(64 * kMiB + 1, 'x');
    const QList<QStringList> formats = {{}, {"--json"}, {"--csv"}};
    std::vector<std::unique_ptr<FailureBatch>> told;
    std::vector<std::unique_ptr<FailureBatch>> quiet;
    for (const QStringList& format : formats) {
        told.push_back(std::make_unique<FailureBatch>(format, pastTheCap));
        quiet.push_back(
            std::make_unique<FailureBatch>(format + QStringList{"--quiet"}, pastTheCap));
    }
    for (qsizetype f = 0; f < formats.size(); ++f) {
        SCOPED_TRACE(formats[f].join(u' ').toStdString());
        QProcess& cli = *told[f]->cli;
        QProcess& silent = *quiet[f]->cli;
        ASSERT_TRUE(cli.waitForFinished(90'000));
        ASSERT_TRUE(silent.waitForFinished(90'000));
        const QByteArray out = cli.readAllStandardOutput();
        const QByteArray err = cli.readAllStandardError();
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_EQ(silent.exitCode(), 1);
        // The records stay as they are, told or not.
        EXPECT_EQ(silent.readAllStandardOutput(), out);
        EXPECT_EQ(silent.readAllStandardError(), QByteArray());

        const QStringList errors = RecordedErrors(formats[f], out);
        ASSERT_EQ(errors.size(), kQueries.size()) << out.toStdString();
        QString expected;
        for (qsizetype i = 0; i < kQueries.size(); ++i) {
            EXPECT_TRUE(errors[i].contains(kSays[i], Qt::CaseInsensitive))
                << errors[i].toStdString();
            expected += QStringLiteral("skorvik-cli: ") + kQueries[i] + QStringLiteral(": ") +
                        errors[i] + u'\n';
        }
        EXPECT_EQ(QString::fromUtf8(err), expected);
    }
}

}  // namespace
