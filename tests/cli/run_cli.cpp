/*
 * Starts skorvik-cli as a child QProcess, writes the test's input to its standard input, then
 * closes that input and waits while the child keeps moving, collecting the exit code and both
 * outputs. A child that stands still is killed and reported as a test failure rather than hanging
 * the suite. Start must come before any write, and Finished must come last because it ends the
 * input.
 */
#include "run_cli.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QThread>

#include "support/process_progress.h"

namespace {

// A query on loopback takes milliseconds; a hung program fails its test after this, not after
// the suite's time limit.
constexpr int kWaitMs = 5'000;

// QProcess::bytesAvailable counts only the current read channel, so this switches channels for the
// count and restores the previous one, leaving later reads unaffected.
qint64 Unread(QProcess& process, QProcess::ProcessChannel channel) {
    const QProcess::ProcessChannel was = process.readChannel();
    process.setReadChannel(channel);
    const qint64 bytes = process.bytesAvailable();
    process.setReadChannel(was);
    return bytes;
}

QString Described(const QStringList& arguments) {
    return QStringLiteral("skorvik-cli ") + arguments.join(u' ');
}

void Start(QProcess& process, const QStringList& arguments) {
    process.start(CliPath(), arguments);
    if (!process.waitForStarted(kWaitMs))
        ADD_FAILURE() << Described(arguments).toStdString() << " did not start";
}

CliRun Finished(QProcess& process, const QStringList& arguments) {
    // Closing standard input gives the program end of file; without this, a run reading "-" would
    // wait for more input forever.
    process.closeWriteChannel();
    if (!WaitWhileMoving(process)) {
        ADD_FAILURE() << Described(arguments).toStdString() << " stood still for " << kWaitMs / 1000
                      << " s, or ran far too long";
        process.kill();
        process.waitForFinished(kWaitMs);
    }
    // After a crash or a kill, exitCode is not meaningful, so -1 marks any exit that is not
    // normal.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace

bool WaitWhileMoving(QProcess& process, std::chrono::milliseconds limit) {
    if (process.state() == QProcess::NotRunning) return true;
    ProcessProgress progress(static_cast<pid_t>(process.processId()), limit);
    // Polls every 100 ms; output still unread by this side is passed to Stuck as a sign that the
    // child is progressing.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning) return true;
        if (progress.Stuck(Unread(process, QProcess::StandardOutput) +
                           Unread(process, QProcess::StandardError)))
            return false;
    }
    return true;
}

CliRun RunCli(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    Start(process, arguments);
    process.write(input);
    return Finished(process, arguments);
}

CliRun RunCliInPieces(const QStringList& arguments, const QList<QByteArray>& pieces) {
    QProcess process;
    Start(process, arguments);
    for (const QByteArray& piece : pieces) {
        process.write(piece);
        // Waits until the piece has actually left the buffer, so the 200 ms pause separates the
        // pieces at the pipe and does not just delay them in QProcess.
        while (process.bytesToWrite() > 0 && process.waitForBytesWritten(kWaitMs)) {
        }
        QThread::msleep(200);
    }
    return Finished(process, arguments);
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
    // Connections to LADDER_PORT are the ones moved to the listed ports.
    environment.insert(QStringLiteral("SKORVIK_TEST_CONNECT_FROM"), QString::number(LADDER_PORT));
    environment.insert(QStringLiteral("SKORVIK_TEST_CONNECT_TO"), to.join(u','));
    // Under AddressSanitizer the preloaded library comes before the sanitizer's runtime.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}
#endif
