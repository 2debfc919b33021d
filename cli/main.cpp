// skorvik-cli: the window's query for scripts. It fetches players' profile pages from the
// built-in ladder site (or reads saved ones), one after another, and prints a record of the
// fields the window would show for each.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/input.h"
#include "cli/interrupt.h"
#include "cli/profile_output.h"
#include "cli/progress.h"
#include "cli/queries.h"
#include "core/error/exception.h"
#include "core/query/ladder_address.h"
#include "core/query/ladder_host.h"
#include "core/query/profile_parser.h"
#include "core/query/response_lines.h"
#include "platform/qt/http/nm_http.h"
#include "platform/qt/qt_text.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoProfile = 3;
constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as a shell reports it
constexpr double kMaxDelaySeconds = 24 * 60 * 60;

enum class Format { Text, JsonLines, Csv };

struct Batch {
    QList<Query> queries;
    Format format = Format::Text;
    int delayMs = 0;
    bool quiet = false;
};

const char kHelpTail[] =
    "\nQueries run one after another, in the order they stand on the command line.\n"
    "\n"
    "Every record holds the query, the nine fields, server_error (the site's crash line,\n"
    "or null), status (the final HTTP status; null for a saved page), profile (false when\n"
    "the page holds no player: no such player, or the site's layout changed) and error\n"
    "(null, or why the query failed; the fields are then null). In text a failed query's\n"
    "block is its message. Each failure is also told on standard error, one line each\n"
    "(--quiet leaves them out), so that it reaches the terminal while the records go to a\n"
    "file or a pipe. In CSV null is an empty cell, and a cell that would start with\n"
    "=, +, -, @, a tab or a carriage return gets a leading apostrophe, so that a\n"
    "spreadsheet does not take a player's name for a formula.\n"
    "\n"
    "Exit status: 0 every page held a player, 3 every query worked but a page held none,\n"
    "1 a query failed, 2 a usage error or an unreadable list, 130 interrupted by Ctrl+C.\n";

void Print(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// One failure on standard error, where it reaches the person while the records go to a file
// or a pipe: "skorvik-cli: uid 1: Connection Failed."
void TellFailure(const QString& what, const QString& message) {
    Print(stderr, (QCoreApplication::applicationName() + QStringLiteral(": ") + what +
                   QStringLiteral(": ") + message + u'\n')
                      .toUtf8());
}

QString Described(const Query& query) { return KindName(query.kind) + u' ' + query.text; }

QString CurrentErrorText() {
    return QString::fromStdString(ErrorDisplayText(MessageOf(std::current_exception())));
}

// A list that could not be read: the option and file it came from, and why.
struct UnreadableList {
    QString what;
    QString message;
};

int Usage(const QCommandLineParser& parser, const QString& problem) {
    Print(stderr, (problem + u'\n').toUtf8());
    Print(stderr, parser.helpText().toUtf8());
    return kExitUsage;
}

struct QueryOptions {
    QCommandLineOption name{QStringLiteral("name"),
                            QStringLiteral("Look a player up by name. May be given many times."),
                            QStringLiteral("NAME")};
    QCommandLineOption uid{QStringLiteral("uid"),
                           QStringLiteral("Look a player up by UID. May be given many times."),
                           QStringLiteral("UID")};
    QCommandLineOption page{
        QStringLiteral("page"),
        QStringLiteral("Read a saved profile page instead (- for standard input)."),
        QStringLiteral("FILE")};
    QCommandLineOption namesFrom{
        QStringLiteral("names-from"),
        QStringLiteral("Look up the names in FILE, one a line (- for standard input); empty "
                       "lines and lines starting with # are skipped."),
        QStringLiteral("FILE")};
    QCommandLineOption uidsFrom{QStringLiteral("uids-from"),
                                QStringLiteral("Look up the UIDs in FILE, as --names-from does."),
                                QStringLiteral("FILE")};

    QList<QCommandLineOption> All() const { return {name, uid, page, namesFrom, uidsFrom}; }
};

// The queries in command-line order: the parser gives each option's values in order, the
// arguments say how the options interleave. Throws UnreadableList when a list cannot be read,
// and EAbort when Ctrl+C ends the wait for one on standard input.
QList<Query> QueriesInOrder(const QCommandLineParser& parser, const QueryOptions& options,
                            const QStringList& arguments, const QStringList& valued) {
    struct Source {
        const QCommandLineOption& option;
        QueryKind kind;
        bool list;
        QStringList values;
    };
    Source sources[] = {
        {options.name, QueryKind::Name, false, parser.values(options.name)},
        {options.uid, QueryKind::Uid, false, parser.values(options.uid)},
        {options.page, QueryKind::Page, false, parser.values(options.page)},
        {options.namesFrom, QueryKind::Name, true, parser.values(options.namesFrom)},
        {options.uidsFrom, QueryKind::Uid, true, parser.values(options.uidsFrom)},
    };
    QList<Query> queries;
    for (const QString& option : LongOptionOrder(arguments, valued)) {
        for (Source& source : sources) {
            if (!source.option.names().contains(option) || source.values.isEmpty()) continue;
            const QString value = source.values.takeFirst();
            if (!source.list) {
                queries.append({source.kind, value});
                continue;
            }
            try {
                queries += ListedQueries(ReadInput(value).Bytes(), source.kind);
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                throw UnreadableList{option + u' ' + value, CurrentErrorText()};
            }
        }
    }
    return queries;
}

std::shared_ptr<const std::string> FetchBody(TNMHTTP& http, QueryMode mode, const QString& typed) {
    std::shared_ptr<const std::string> body;
    // An error status still brings a page, and the window parses it like any other.
    http.OnSuccess = http.OnFailure = [&](CmdType) { body = http.SharedBody(); };
    http.Get(RequestAddress(mode, qt_text::ToUtf8(typed), LadderHost()));
    return body;
}

// One query's record; EAbort (Ctrl+C) goes on to the caller, any other failure is recorded.
QueryRecord Run(const Query& query, TNMHTTP& http) {
    QueryRecord record{query, {}, {}, {}};
    try {
        ResponseLines lines;
        if (query.kind == QueryKind::Page) {
            // The lines keep the input, and with it a mapped file's mapping, as long as they
            // refer to it.
            const auto page = std::make_shared<const InputBytes>(ReadInput(query.text));
            lines.SetText(page, page->View());
        } else {
            const QueryMode mode =
                query.kind == QueryKind::Name ? QueryMode::ByName : QueryMode::ByUid;
            lines.SetText(FetchBody(http, mode, query.text));
            record.status = http.Status();
        }
        record.cuts = ParseProfilePage(lines);
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        record.error = CurrentErrorText();
    }
    return record;
}

QByteArray Formatted(Format format, const QueryRecord& record, bool first) {
    switch (format) {
        case Format::JsonLines:
            return RecordAsJson(record);
        case Format::Csv:
            return RecordAsCsv(record);
        case Format::Text:
            break;
    }
    return (first ? "" : "\n") + RecordAsText(record);
}

// The wait before query `number`, `pause` while it runs, so that Ctrl+C can end it. The progress
// line counts the seconds left, so that a batch that paces itself does not look hung.
void Wait(int ms, Progress& progress, qsizetype number, qsizetype count, const Query& next,
          QEventLoop*& pause) {
    QEventLoop wait;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer tick;
    tick.setSingleShot(true);
    tick.setTimerType(Qt::PreciseTimer);
    const auto show = [&] {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return;
        progress.Show(
            number, count,
            QStringLiteral("waiting %1 s, then %2").arg((left + 999) / 1000).arg(Described(next)));
        // The next whole second left.
        tick.start(static_cast<int>(left % 1000 == 0 ? 1000 : left % 1000));
    };
    if (progress.On()) {
        QObject::connect(&tick, &QTimer::timeout, show);
        show();
    }
    pause = &wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
    pause = nullptr;
}

int RunBatch(const Batch& batch, TNMHTTP& http, QEventLoop*& pause) {
    Progress progress(!batch.quiet && batch.queries.size() > 1);
    if (batch.format == Format::Csv) Print(stdout, CsvHeader());
    bool failed = false;
    bool missing = false;
    for (qsizetype i = 0; i < batch.queries.size(); ++i) {
        const Query& query = batch.queries[i];
        if (i > 0 && batch.delayMs > 0 && !Interrupt::Requested())
            Wait(batch.delayMs, progress, i + 1, batch.queries.size(), query, pause);
        if (Interrupt::Requested()) return kExitInterrupted;
        progress.Show(i + 1, batch.queries.size(), Described(query));
        QueryRecord record;
        try {
            record = Run(query, http);
        } catch (const EAbort&) {
            return kExitInterrupted;
        }
        progress.Clear();
        Print(stdout, Formatted(batch.format, record, i == 0));
        if (record.error && !batch.quiet) TellFailure(Described(query), *record.error);
        failed = failed || record.error;
        missing = missing || !record.HoldsProfile();
    }
    return failed ? kExitFailed : missing ? kExitNoProfile : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("skorvik-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SKORVIK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Shows players' standing on the ladder site %1: name, UID, level, experience, rank "
            "position, country, wins, losses and win percentage.")
            .arg(qt_text::FromUtf8(LadderHost())));
    const QueryOptions queryOptions;
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Wait SECONDS between two queries (default 0)."),
                                   QStringLiteral("SECONDS"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object a line (JSON Lines)."));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Print a CSV table (RFC 4180, UTF-8), header first."));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        QStringLiteral("Show no progress line on a terminal, and tell no failure on standard "
                       "error (the records and the exit status still tell)."));
    parser.addOptions(queryOptions.All());
    parser.addOptions({delay, json, csv, quiet});
    const QCommandLineOption help = parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(app.arguments())) return Usage(parser, parser.errorText());
    if (parser.isSet(help)) {
        Print(stdout, (parser.helpText() + QString::fromLatin1(kHelpTail)).toUtf8());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        return Usage(
            parser, QStringLiteral("Unexpected argument: ") + parser.positionalArguments().front());
    }
    if (parser.isSet(json) && parser.isSet(csv))
        return Usage(parser, QStringLiteral("Give at most one of --json and --csv."));

    Batch batch;
    batch.format = parser.isSet(json)  ? Format::JsonLines
                   : parser.isSet(csv) ? Format::Csv
                                       : Format::Text;
    batch.quiet = parser.isSet(quiet);
    if (parser.isSet(delay)) {
        bool number = false;
        const double seconds = parser.value(delay).toDouble(&number);
        if (!number || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxDelaySeconds) {
            return Usage(parser,
                         QStringLiteral("--delay takes a number of seconds from 0 to %1: %2")
                             .arg(kMaxDelaySeconds)
                             .arg(parser.value(delay)));
        }
        batch.delayMs = static_cast<int>(std::lround(seconds * 1000));
    }
    const QStringList readers = parser.values(queryOptions.page) +
                                parser.values(queryOptions.namesFrom) +
                                parser.values(queryOptions.uidsFrom);
    if (readers.count(QStringLiteral("-")) > 1)
        return Usage(parser, QStringLiteral("Standard input (-) can be read only once."));

    TNMHTTP http;
    QEventLoop* pause = nullptr;
    const Interrupt interrupt([&] {
        http.Abort();
        if (pause) pause->quit();
    });
    QStringList valued = {QStringLiteral("delay")};
    for (const QCommandLineOption& option : queryOptions.All()) valued += option.names();
    try {
        batch.queries = QueriesInOrder(parser, queryOptions, app.arguments(), valued);
    } catch (const EAbort&) {
        return kExitInterrupted;
    } catch (const UnreadableList& list) {
        if (!batch.quiet) TellFailure(list.what, list.message);
        return kExitUsage;
    } catch (...) {
        return Usage(parser, CurrentErrorText());
    }
    if (batch.queries.isEmpty()) {
        return Usage(parser, QStringLiteral("No query: give --name, --uid, --page, --names-from "
                                            "or --uids-from, or a list that is not empty."));
    }
    return RunBatch(batch, http, pause);
}
