/*
 * Names query kinds, turns a list file into queries and recovers the order of long options on a
 * command line.
 */
#include "cli/queries.h"

#include "core/query/ladder_address.h"
#include "platform/qt/qt_text.h"

QString KindName(QueryKind kind) {
    switch (kind) {
        case QueryKind::Name:
            return QStringLiteral("name");
        case QueryKind::Uid:
            return QStringLiteral("uid");
        case QueryKind::Page:
            // Page, and any value outside the enum, falls through to "page".
            break;
    }
    return QStringLiteral("page");
}

QList<Query> ListedQueries(QByteArrayView bytes, QueryKind kind) {
    constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(kByteOrderMark)) bytes = bytes.sliced(kByteOrderMark.size());
    QList<Query> queries;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString text = qt_text::FromUtf8(TrimTyped(qt_text::ToUtf8(line)));
        if (!text.isEmpty() && !text.startsWith(u'#')) queries.append({kind, text});
    }
    return queries;
}

QStringList LongOptionOrder(const QStringList& arguments, const QStringList& valued) {
    QStringList order;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Everything after -- is positional, never an option.
        if (argument == QLatin1StringView("--")) break;
        if (!argument.startsWith(QLatin1StringView("--"))) continue;
        const qsizetype equals = argument.indexOf(u'=');
        // --delay=5 gives delay; a bare --delay gives delay, with mid's -1 taking the rest.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        order.append(name);
        // A valued option without '=' takes the next argument, so i skips it: --delay 5 --name x
        // gives delay, name.
        if (equals < 0 && valued.contains(name)) ++i;
    }
    return order;
}
