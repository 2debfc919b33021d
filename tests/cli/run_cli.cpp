#include "run_cli.h"

#include <QFile>
#include <QProcess>
#include <QThread>

CliRun RunCli(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(CliPath(), arguments);
    process.waitForStarted(10'000);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

CliRun RunCliInPieces(const QStringList& arguments, const QList<QByteArray>& pieces) {
    QProcess process;
    process.start(CliPath(), arguments);
    process.waitForStarted(10'000);
    for (const QByteArray& piece : pieces) {
        process.write(piece);
        while (process.bytesToWrite() > 0 && process.waitForBytesWritten(10'000)) {
        }
        QThread::msleep(200);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString CliPath() { return QStringLiteral(SKORVIK_CLI); }

QString SamplePagePath(const QString& file) { return QStringLiteral(SAMPLE_PAGES "/") + file; }

QByteArray SamplePage(const QString& file) {
    QFile page(SamplePagePath(file));
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

#ifdef SKORVIK_ROUTES_LADDER
QProcessEnvironment RoutedEnvironment(const QList<quint16>& ports) {
    QStringList to;
    for (const quint16 port : ports) to += QString::number(port);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CONNECT_REDIRECT));
    environment.insert(QStringLiteral("SKORVIK_TEST_CONNECT_FROM"), QString::number(LADDER_PORT));
    environment.insert(QStringLiteral("SKORVIK_TEST_CONNECT_TO"), to.join(u','));
    // Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}
#endif
