// Every string of a record, through texts that a careless writer of CSV or JSON gets wrong, read
// back by readers that are not this program's: Python's csv module and Qt's JSON parser.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "profile_page_fixture.h"
#include "run_cli.h"

namespace {

// The bytes of `text` on a page of the site, when a page can carry it: Windows-1251 keeps ASCII
// as it is and has U+0098 as byte 0x98, and a CR LF would end the page's line.
std::optional<QByteArray> PageBytes(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && c.unicode() != 0x98) return std::nullopt;
    }
    if (text.contains(QStringLiteral("\r\n"))) return std::nullopt;
    return text.toLatin1();
}

// What a page holds in each field for `text`: the text itself when a page can carry it.
QString PageValue(const QString& text) { return PageBytes(text) ? text : QStringLiteral("plain"); }

const QString kServerError = QStringLiteral("PHP has encountered an Access Violation at ");

// Two queries whose records carry one text in every string: a saved page with it in each field
// and its crash line, saved under a name that holds it, and a page of such a name that cannot
// be read, whose error message names it.
struct Batch {
    QString page;
    QString missing;
    QString value;  // each field but the country
    QString country;
    QString serverError;
    QString error;
};

Batch WriteBatch(const QTemporaryDir& dir, const QString& text, const QString& country) {
    Batch batch;
    batch.page = dir.filePath(QStringLiteral("saved ") + text + QStringLiteral(".html"));
    batch.missing = dir.filePath(QStringLiteral("missing ") + text + QStringLiteral(".html"));
    batch.value = PageValue(text);
    batch.country = country;
    batch.serverError = kServerError + batch.value;
    batch.error = QStringLiteral("Cannot read ") + batch.missing +
                  QStringLiteral(": No such file or directory.");
    const QByteArray v = *PageBytes(batch.value);
    QFile file(batch.page);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << batch.page.toStdString();
    file.write(fixture::Page({"<html>", kServerError.toLatin1() + v,
                              fixture::ProfileLine(v, v, v, v, v, *PageBytes(country)),
                              fixture::StatsLine(v, v, v), "</html>"}));
    return batch;
}

CliRun RunBatch(const Batch& batch, const QString& format) {
    return RunCli(
        {format, QStringLiteral("--page"), batch.page, QStringLiteral("--page"), batch.missing});
}

struct CsvCase {
    const char* name;
    QString text;
    // A field holding the text, read back: a leading apostrophe keeps a spreadsheet from taking
    // a cell that starts with a CR for a formula. The text itself when null.
    QString field = QString();
};

void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

// Each character that forces a cell into quotes, alone, inside a cell, at its ends, and all
// together.
const CsvCase kCsvCases[] = {
    {"comma_alone", QStringLiteral(",")},
    {"quote_alone", QStringLiteral("\"")},
    {"cr_alone", QStringLiteral("\r"), QStringLiteral("'\r")},
    {"lf_alone", QStringLiteral("\n")},
    {"comma_inside", QStringLiteral("Lis, Red")},
    {"quotes_inside", QStringLiteral("Big \"Q\" one")},
    {"cr_inside", QStringLiteral("line\rbreak")},
    {"lf_inside", QStringLiteral("line\nbreak")},
    {"quote_first", QStringLiteral("\"Q\" first")},
    {"lf_first", QStringLiteral("\nfirst")},
    {"lf_last", QStringLiteral("last\n")},
    {"cr_last", QStringLiteral("last\r")},
    {"all_together", QStringLiteral("a,\"b\"\n,\rc\"")},
    // Only the query and the error carry a CR LF: on a page it would end the line.
    {"crlf_inside", QStringLiteral("row\r\nbreak")},
    {"all_together_with_crlf", QStringLiteral("\",\r\n\"\r\n,")},
};

class CliCsvCells : public testing::TestWithParam<CsvCase> {};

// The rows as Python's csv module reads them, strict about quotes: none when it refuses them.
std::optional<QList<QStringList>> ReadCsv(const QByteArray& csv) {
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, io, json, sys\n"
                        "text = io.StringIO(sys.stdin.buffer.read().decode(), newline='')\n"
                        "json.dump(list(csv.reader(text, strict=True)), sys.stdout)\n")});
    EXPECT_TRUE(python.waitForStarted(10'000)) << "python3 is needed to read CSV back";
    python.write(csv);
    python.closeWriteChannel();
    if (!python.waitForFinished(60'000)) python.kill();
    const QByteArray err = python.readAllStandardError();
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "the CSV reader refused it: " << err.toStdString();
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray()) cells += cell.toString();
        rows += cells;
    }
    return rows;
}

TEST_P(CliCsvCells, ReadBackAsTheyWere) {
    const CsvCase& c = GetParam();
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Batch batch = WriteBatch(dir, c.text, QStringLiteral("RU"));
    const QString field = c.field.isNull() ? batch.value : c.field;
    const CliRun run = RunBatch(batch, QStringLiteral("--csv"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const auto rows = ReadCsv(run.out);
    ASSERT_TRUE(rows) << run.out.toStdString();
    ASSERT_EQ(rows->size(), 3) << run.out.toStdString();
    // In the header's order: query_kind, query, the nine fields, server_error, status, profile,
    // error.
    const QStringList saved = {"page", batch.page, field, field, field, field,
                               field,  "RU",       field, field, field, batch.serverError,
                               "",     "true",     ""};
    const QStringList missing = {"page",  batch.missing, "", "", "", "", "", "", "", "", "", "", "",
                                 "false", batch.error};
    EXPECT_EQ((*rows)[1], saved);
    EXPECT_EQ((*rows)[2], missing);
}

INSTANTIATE_TEST_SUITE_P(Table, CliCsvCells, testing::ValuesIn(kCsvCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct JsonCase {
    const char* name;
    QString text;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

// What a JSON string must escape, and what it may carry as it is but a hand-made writer tends to
// mangle.
const JsonCase kJsonCases[] = {
    {"quote", QStringLiteral("\"")},
    {"backslash", QStringLiteral("\\")},
    {"backslash_before_a_quote", QStringLiteral("\\\"")},
    {"escape_written_out", QStringLiteral("\\n\\u0041")},
    {"controls", QStringLiteral("\x01\x08\x0c\x1b\x1f")},
    {"tab", QStringLiteral("\t")},
    {"lf", QStringLiteral("\n")},
    {"cr", QStringLiteral("\r")},
    {"del", QStringLiteral("\x7f")},
    {"byte_0x98_of_a_page", QStringLiteral("\u0098")},
    {"all_together", QStringLiteral("a\"b\\c\x01\n\x7f\u0098d")},
    // Only the query and the error carry these: a page has no way to.
    {"crlf", QStringLiteral("\r\n")},
    {"line_separator", QStringLiteral("\u2028")},
    {"paragraph_separator", QStringLiteral("\u2029")},
};

class CliJsonStrings : public testing::TestWithParam<JsonCase> {};

TEST_P(CliJsonStrings, ReadBackAsTheyWere) {
    const JsonCase& c = GetParam();
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString value = PageValue(c.text);
    const Batch batch = WriteBatch(dir, c.text, (value + value).left(2));
    const CliRun run = RunBatch(batch, QStringLiteral("--json"));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[2], QByteArray());

    const QJsonObject saved = {
        {"query", QJsonObject{{"page", batch.page}}},
        {"name", batch.value},
        {"uid", batch.value},
        {"level", batch.value},
        {"experience", batch.value},
        {"rank", batch.value},
        {"country", batch.country},
        {"wins", batch.value},
        {"losses", batch.value},
        {"win_percentage", batch.value},
        {"server_error", batch.serverError},
        {"status", QJsonValue::Null},
        {"profile", true},
        {"error", QJsonValue::Null},
    };
    QJsonObject missing = {
        {"query", QJsonObject{{"page", batch.missing}}},
        {"profile", false},
        {"error", batch.error},
    };
    for (const char* key : {"name", "uid", "level", "experience", "rank", "country", "wins",
                            "losses", "win_percentage", "server_error", "status"})
        missing.insert(QLatin1String(key), QJsonValue::Null);
    const QJsonObject expected[] = {saved, missing};
    for (int i = 0; i < 2; ++i) {
        // Qt's parser takes a control character written as it is inside a string; JSON does not.
        EXPECT_FALSE(std::any_of(lines[i].begin(), lines[i].end(), [](char byte) {
            return static_cast<uchar>(byte) < 0x20;
        })) << lines[i].toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(lines[i], &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << ": " << lines[i].toStdString();
        EXPECT_EQ(document.object(), expected[i]) << lines[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CliJsonStrings, testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
