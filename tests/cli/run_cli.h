#pragma once

#include <QByteArray>
#include <QStringList>

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The built skorvik-cli.
QString CliPath();

// Runs skorvik-cli with `arguments`, feeding `input` to its standard input; bounded in time.
CliRun RunCli(const QStringList& arguments, const QByteArray& input = {});

// The same, the input written a piece at a time with a pause after each, as a slow writer at the
// other end of a pipe sends it: each piece reaches the program on its own.
CliRun RunCliInPieces(const QStringList& arguments, const QList<QByteArray>& pieces);

// A page of the bundled sample ladder site, as its bytes.
QByteArray SamplePage(const QString& file);
QString SamplePagePath(const QString& file);
