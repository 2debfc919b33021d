#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// What one query asks for: a player by name or UID from the ladder site, or a saved page.
enum class QueryKind { Name, Uid, Page };

struct Query {
    QueryKind kind;
    QString text;
};

// "name", "uid" or "page": the query's key in the records.
QString KindName(QueryKind kind);

// One query a line of a list file: UTF-8, a leading byte-order mark skipped, each line trimmed
// as the window trims typed text, blank lines and lines starting with '#' left out.
QList<Query> ListedQueries(QByteArrayView bytes, QueryKind kind);

// The long options among `arguments` (the program's name first), without their dashes and
// values, in the order they stand. QCommandLineParser keeps each option's values in order but
// not how different options interleave, and a batch runs in command-line order. `valued` are
// the options that take a value, which the parser reads as the next argument when no '='
// carries it, whatever that argument looks like.
QStringList LongOptionOrder(const QStringList& arguments, const QStringList& valued);
