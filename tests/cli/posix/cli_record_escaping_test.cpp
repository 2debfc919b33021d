// Every string of a record, through texts that a careless writer of CSV or JSON gets wrong, read
// back by readers that are not this program's: Python's csv and json modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/json.h"
#include "support/profile_page_text.h"
#include "support/run_cli.h"
#include "support/temporary_folder.h"

namespace {

// The code points of UTF-8 `text`, which the tests write well formed.
std::u32string CodePoints(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) point = (point << 6) | (text[i + k] & 0x3F);
        points += point;
        i += static_cast<size_t>(length);
    }
    return points;
}

// The bytes of `text` on a page of the site, when a page can carry it: Windows-1251 keeps ASCII
// as it is and has U+0098 as byte 0x98, and a CR LF would end the page's line.
std::optional<std::string> PageBytes(const std::string& text) {
    std::string bytes;
    for (const char32_t c : CodePoints(text)) {
        if (c >= 0x80 && c != 0x98) return std::nullopt;
        bytes += static_cast<char>(c);
    }
    if (text.find("\r\n") != std::string::npos) return std::nullopt;
    return bytes;
}

// What a page holds in each field for `text`: the text itself when a page can carry it.
std::string PageValue(const std::string& text) { return PageBytes(text) ? text : "plain"; }

const std::string kServerError = "PHP has encountered an Access Violation at ";

// Two queries whose records carry one text in every string: a saved page with it in each field
// and its crash line, saved under a name that holds it, and a page of such a name that cannot
// be read, whose error message names it.
struct Batch {
    std::string page;
    std::string missing;
    std::string value;  // each field but the country
    std::string country;
    std::string serverError;
    std::string error;
};

Batch WriteBatch(const TemporaryFolder& dir, const std::string& text, const std::string& country) {
    Batch batch;
    batch.page = dir.FilePath("saved " + text + ".html");
    batch.missing = dir.FilePath("missing " + text + ".html");
    batch.value = PageValue(text);
    batch.country = country;
    batch.serverError = kServerError + batch.value;
    batch.error = "Cannot read " + batch.missing + ": No such file or directory.";
    const std::string v = *PageBytes(batch.value);
    const std::string crash = kServerError + v;
    const std::string profile = page_text::ProfileLine(v, v, v, v, v, *PageBytes(country));
    const std::string stats = page_text::StatsLine(v, v, v);
    EXPECT_TRUE(
        WriteFile(batch.page, page_text::Page({"<html>", crash, profile, stats, "</html>"})))
        << batch.page;
    return batch;
}

CliRun RunBatch(const Batch& batch, const std::string& format) {
    return RunCli({format, "--page", batch.page, "--page", batch.missing});
}

// What Python makes of `input` with `script`, as JSON; none when it refuses it.
std::optional<Json> ReadByPython(const std::string& script, const std::string& input) {
    ChildProcess python({"-c", script}, ChildSetup().Program("python3"));
    python.Write(input);
    const CliRun run = python.Finish("python3");
    EXPECT_NE(run.exitCode, 127) << "python3 is needed to read the records back";
    if (run.exitCode != 0) {
        ADD_FAILURE() << "Python refused it: " << run.err;
        return std::nullopt;
    }
    return Json::Parse(run.out);
}

struct CsvCase {
    const char* name;
    std::string text;
    // A field holding the text, read back: a leading apostrophe keeps a spreadsheet from taking
    // a cell that starts with a CR for a formula. The text itself when none.
    std::optional<std::string> field = std::nullopt;
};

void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

// Each character that forces a cell into quotes, alone, inside a cell, at its ends, and all
// together.
const CsvCase kCsvCases[] = {
    {"comma_alone", ","},
    {"quote_alone", "\""},
    {"cr_alone", "\r", "'\r"},
    {"lf_alone", "\n"},
    {"comma_inside", "Lis, Red"},
    {"quotes_inside", "Big \"Q\" one"},
    {"cr_inside", "line\rbreak"},
    {"lf_inside", "line\nbreak"},
    {"quote_first", "\"Q\" first"},
    {"lf_first", "\nfirst"},
    {"lf_last", "last\n"},
    {"cr_last", "last\r"},
    {"all_together", "a,\"b\"\n,\rc\""},
    // Only the query and the error carry a CR LF: on a page it would end the line.
    {"crlf_inside", "row\r\nbreak"},
    {"all_together_with_crlf", "\",\r\n\"\r\n,"},
};

class CliCsvCells : public testing::TestWithParam<CsvCase> {};

// The rows as Python's csv module reads them, strict about quotes: none when it refuses them.
std::optional<Json> ReadCsv(const std::string& csv) {
    return ReadByPython(
        "import csv, io, json, sys\n"
        "text = io.StringIO(sys.stdin.buffer.read().decode(), newline='')\n"
        "json.dump(list(csv.reader(text, strict=True)), sys.stdout)\n",
        csv);
}

// Each line of `jsonLines` as Python's json module reads it, which refuses what JSON does not
// allow; none when it refuses a line.
std::optional<Json> ReadJson(const std::string& jsonLines) {
    return ReadByPython(
        "import json, sys\n"
        "lines = sys.stdin.buffer.read().decode().split('\\n')\n"
        "json.dump([json.loads(line) for line in lines[:-1]], sys.stdout)\n",
        jsonLines);
}

TEST_P(CliCsvCells, ReadBackAsTheyWere) {
    const CsvCase& c = GetParam();
    const TemporaryFolder dir;
    const Batch batch = WriteBatch(dir, c.text, "RU");
    const std::string field = c.field.value_or(batch.value);
    const CliRun run = RunBatch(batch, "--csv");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const auto rows = ReadCsv(run.out);
    ASSERT_TRUE(rows) << run.out;
    ASSERT_EQ(rows->Items().size(), 3) << run.out;
    // In the header's order: query_kind, query, the nine fields, server_error, status, profile,
    // error.
    const Json::Array saved = {"page", batch.page, field, field, field, field,
                               field,  "RU",       field, field, field, batch.serverError,
                               "",     "true",     ""};
    const Json::Array missing = {"page",  batch.missing, "", "", "", "", "", "", "", "", "", "", "",
                                 "false", batch.error};
    EXPECT_EQ(rows->Items()[1], saved);
    EXPECT_EQ(rows->Items()[2], missing);
}

INSTANTIATE_TEST_SUITE_P(Table, CliCsvCells, testing::ValuesIn(kCsvCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct JsonCase {
    const char* name;
    std::string text;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

// What a JSON string must escape, and what it may carry as it is but a hand-made writer tends to
// mangle.
const JsonCase kJsonCases[] = {
    {"quote", "\""},
    {"backslash", "\\"},
    {"backslash_before_a_quote", "\\\""},
    {"escape_written_out", "\\n\\u0041"},
    {"controls", "\x01\x08\x0c\x1b\x1f"},
    {"tab", "\t"},
    {"lf", "\n"},
    {"cr", "\r"},
    {"del", "\x7f"},
    {"byte_0x98_of_a_page", "\u0098"},
    {"all_together", "a\"b\\c\x01\n\x7f\u0098d"},
    // Only the query and the error carry these: a page has no way to.
    {"crlf", "\r\n"},
    {"line_separator", "\u2028"},
    {"paragraph_separator", "\u2029"},
};

class CliJsonStrings : public testing::TestWithParam<JsonCase> {};

TEST_P(CliJsonStrings, ReadBackAsTheyWere) {
    const JsonCase& c = GetParam();
    const TemporaryFolder dir;
    const std::u32string value = CodePoints(PageValue(c.text));
    std::string country;
    for (const char32_t point : (value + value).substr(0, 2)) country += Json::Utf8(point);
    const Batch batch = WriteBatch(dir, c.text, country);
    const CliRun run = RunBatch(batch, "--json");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ASSERT_EQ(Occurrences(run.out, "\n"), 2) << run.out;
    ASSERT_TRUE(run.out.ends_with('\n')) << run.out;

    const Json saved = {
        {"query", {{"page", batch.page}}},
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
        {"status", nullptr},
        {"profile", true},
        {"error", nullptr},
    };
    Json missing = {
        {"query", {{"page", batch.missing}}},
        {"profile", false},
        {"error", batch.error},
    };
    for (const char* key : {"name", "uid", "level", "experience", "rank", "country", "wins",
                            "losses", "win_percentage", "server_error", "status"})
        missing.Insert(key, nullptr);
    // JSON has no control character written as it is inside a string, nor a line end.
    EXPECT_FALSE(std::any_of(run.out.begin(), run.out.end() - 1, [](char byte) {
        return static_cast<unsigned char>(byte) < 0x20 && byte != '\n';
    })) << run.out;
    const std::optional<Json> records = ReadJson(run.out);
    ASSERT_TRUE(records) << run.out;
    EXPECT_EQ(*records, Json(Json::Array{saved, missing})) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Table, CliJsonStrings, testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
