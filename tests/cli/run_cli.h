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

// A page of the bundled sample ladder site, as its bytes.
QByteArray SamplePage(const QString& file);
QString SamplePagePath(const QString& file);
