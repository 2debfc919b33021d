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
