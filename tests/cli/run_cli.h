#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>

class QProcess;

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The built skorvik-cli.
QString CliPath();

// Waits for `process` to end for as long as it moves: false once it has run on no processor and
// written nothing for `limit`, or has run far longer than any run takes (ProcessProgress), where
// a correct run on a loaded machine is only slower.
bool WaitWhileMoving(QProcess& process, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs skorvik-cli with `arguments`, feeding `input` to its standard input; bounded in time.
CliRun RunCli(const QStringList& arguments, const QByteArray& input = {});

// The same, the input written a piece at a time with a pause after each, as a slow writer at the
// other end of a pipe sends it: each piece reaches the program on its own.
CliRun RunCliInPieces(const QStringList& arguments, const QList<QByteArray>& pieces);

// A page of the bundled sample ladder site, as its bytes.
QByteArray SamplePage(const QString& file);
QString SamplePagePath(const QString& file);

// This process's environment, in which a program of this build sends its nth connection to its
// loopback ladder site to 127.0.0.1 and the nth of `ports` instead (the last again once they run
// out): a preloaded library moves the connections, since the site is fixed when it is built.
// Only for a build whose ladder host is on loopback (SKORVIK_ROUTES_LADDER).
QProcessEnvironment RoutedEnvironment(const QList<quint16>& ports);
