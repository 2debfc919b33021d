// skorvik-cli: the window's query for scripts. It fetches a player's profile page from the
// built-in ladder site (or reads a saved one) and prints the fields the window would show.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "cli/profile_output.h"
#include "platform/exception.h"
#include "platform/http/nm_http.h"
#include "query/ladder_address.h"
#include "query/ladder_host.h"
#include "query/profile_parser.h"
#include "query/response_lines.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Print(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

QByteArray FetchBody(QueryMode mode, const QString& typed) {
    TNMHTTP http;
    QByteArray body;
    // An error status still brings a page, and the window parses it like any other.
    http.OnSuccess = http.OnFailure = [&](CmdType) { body = http.Body(); };
    http.Get(RequestAddress(mode, typed, LadderHost()));
    return body;
}

QByteArray ReadPage(const QString& path) {
    QFile file;
    const bool opened = path == QLatin1StringView("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

int Usage(const QCommandLineParser& parser, const QString& problem) {
    Print(stderr, (problem + u'\n').toUtf8());
    Print(stderr, parser.helpText().toUtf8());
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("skorvik-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SKORVIK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Shows a player's standing on the ladder site %1: name, UID, level, experience, rank "
            "position, country, wins, losses and win percentage.")
            .arg(LadderHost()));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("Look the player up by name."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption uid(
        QStringLiteral("uid"), QStringLiteral("Look the player up by UID."), QStringLiteral("UID"));
    const QCommandLineOption page(
        QStringLiteral("page"),
        QStringLiteral("Read a saved profile page instead (- for standard input)."),
        QStringLiteral("FILE"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    parser.addOptions({name, uid, page, json});
    parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(app.arguments())) return Usage(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        return Usage(
            parser, QStringLiteral("Unexpected argument: ") + parser.positionalArguments().front());
    }
    const int sources = int(parser.isSet(name)) + int(parser.isSet(uid)) + int(parser.isSet(page));
    if (sources != 1)
        return Usage(parser, QStringLiteral("Give exactly one of --name, --uid and --page."));

    try {
        ResponseLines lines;
        if (parser.isSet(page)) {
            lines.SetText(ReadPage(parser.value(page)));
        } else {
            const bool byName = parser.isSet(name);
            lines.SetText(FetchBody(byName ? QueryMode::ByName : QueryMode::ByUid,
                                    parser.value(byName ? name : uid)));
        }
        const ProfileCuts cuts = ParseProfilePage(lines);
        Print(stdout, parser.isSet(json) ? ProfileAsJson(cuts) : ProfileAsText(cuts));
        return 0;
    } catch (...) {
        Print(stderr, (ErrorDisplayText(MessageOf(std::current_exception())) + u'\n').toUtf8());
        return kExitFailed;
    }
}
