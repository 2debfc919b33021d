/*
 * Turns the command line into a run: it parses and checks the options, and each usage mistake ends
 * the run with one line and status 2. It then reads the queries in command-line order and hands
 * them to the history's reader, to the batch alone, or to the batch with a recorder. Checks that
 * need no file come first. WithRecordsSent wraps each run in a CliSystem whose console is the
 * output file, or the Excel table over it or over the console. It raises the status when writing
 * the records failed.
 */
#include "core/cli/cli.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/cli/batch.h"
#include "core/cli/command_line.h"
#include "core/cli/failures.h"
#include "core/cli/history_mode.h"
#include "core/cli/output_file.h"
#include "core/cli/overwrite.h"
#include "core/cli/recorder.h"
#include "core/error/exception.h"
#include "core/records/excel_table.h"
#include "core/text/control_text.h"
#include "core/text/read_number.h"
#include "core/text/utf8_text.h"

#ifndef SKORVIK_VERSION
#error "SKORVIK_VERSION names the program's version"
#endif

namespace {

// One day, 86400 seconds. It is the largest --delay allowed, and the usage message prints it as a
// whole number.
constexpr double kMaxDelaySeconds = 24 * 60 * 60;

// --help prints this after both option sections. Its exit-status paragraph matches kExitUsage,
// kExitFailed, kExitNoProfile, kExitOk and kExitInterrupted.
constexpr std::string_view kHelpTail =
    "\nQueries run one after another, in the order they stand on the command line.\n"
    "\n"
    "Every record holds the query, the nine fields, server_error (the site's crash line,\n"
    "or null), status (the final HTTP status; null for a saved page, and for a status line\n"
    "that cannot be read, which fails the query), profile (false when the page holds no\n"
    "player: no such player, or the site's layout changed) and error (null, or why the\n"
    "query failed; the fields are then null). In text a failed query's block is its\n"
    "message, and a page without a player gives one line that says so. Each failure and\n"
    "each page without a player is also told on standard error, one line each (--quiet\n"
    "leaves them out), so that it reaches the terminal while the records go to a file or a\n"
    "pipe; there, and in text records on a terminal, control characters show as \\xNN.\n"
    "In CSV null is an empty cell, and a cell that would start with\n"
    "=, +, -, @, a tab or a carriage return gets a leading apostrophe, so that a\n"
    "spreadsheet does not take a player's name for a formula.\n"
    "\n"
    "With --record, a text record ends with what changed since that player's last look\n"
    "(\"first look\" for a new one); a JSON or CSV record carries the same as since,\n"
    "first_look, <field>_was and <field>_change (rank_up: places climbed). A saved page, a\n"
    "failed query and a page without a player are not kept. --history and --report find a\n"
    "name as it was asked or shown, in any case, and a UID exactly; a player never\n"
    "recorded is told on standard error. A database error is told even with --quiet.\n"
    "Run --record daily (from cron, or the Task Scheduler on Windows) and --report when\n"
    "the period is over.\n"
    "\n"
    "Exit status, the worst wins: 2 a usage error, an unreadable list or a database that is\n"
    "not this program's, 1 a query failed or the database could not be written, 3 a page\n"
    "held no player or a player was never recorded, 0 otherwise; 130 interrupted by Ctrl+C.\n";

// One line that says what is wrong, and where the whole help is: a screen of options would bury
// the line that matters.
int Usage(Console& console, std::string_view problem) {
    const std::string program(kProgramName);
    // The problem goes through VisibleControls, so a control character in an argument shows as
    // \xNN and the message stays on one line. Returning kExitUsage lets each caller return this
    // directly.
    console.Err(program + ": " + VisibleControls(problem) + '\n');
    console.Err("Try '" + program + " --help' for more information.\n");
    return kExitUsage;
}

// A list that could not be read: the option and file it came from, and why.
struct UnreadableList {
    // The option's name and the path as given, such as "names-from list.txt". TellFailure puts it
    // between the program's name and the message.
    std::string what;
    std::string message;
};

// How one query option turns into queries: its mode, whether its value is a saved page's path, and
// whether its value is a file that holds many queries.
struct Source {
    Option option;
    std::string_view name;  // as an unreadable list is told
    QueryMode mode;
    bool savedPage;
    bool list;
};

// Options that are not in this table, such as --delay or --json, add no query, and QueriesInOrder
// passes over them.
constexpr Source kSources[] = {
    {Option::Name, "name", QueryMode::ByName, false, false},
    {Option::Uid, "uid", QueryMode::ByUid, false, false},
    {Option::Page, "page", QueryMode::ByName, true, false},
    {Option::NamesFrom, "names-from", QueryMode::ByName, false, true},
    {Option::UidsFrom, "uids-from", QueryMode::ByUid, false, true},
};

// The queries in command-line order. Throws UnreadableList when a list cannot be read, and
// EAbort when Ctrl+C ends the wait for one on standard input.
std::vector<Query> QueriesInOrder(const CommandLine& line, InputReader& input) {
    std::vector<Query> queries;
    for (const Given& given : line.options) {
        // Walking line.options, rather than each kind of option in turn, keeps the queries
        // interleaved. For example, --name a --uids-from f --name b asks a, then each UID of f,
        // then b.
        const auto* source =
            std::find_if(std::begin(kSources), std::end(kSources),
                         [&](const Source& s) { return s.option == given.option; });
        if (source == std::end(kSources)) continue;
        if (!source->list) {
            queries.push_back({source->mode, given.value, source->savedPage});
            continue;
        }
        try {
            // The whole file is read first, and then ListedQueries splits it into queries of the
            // source's mode. The reader's CodePageText is passed along as a callback.
            const std::vector<Query> listed = ListedQueries(
                ReadInput(input, given.value).bytes, source->mode,
                [&input](std::string_view bytes) { return input.CodePageText(bytes); });
            queries.insert(queries.end(), listed.begin(), listed.end());
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            throw UnreadableList{std::string(source->name) + ' ' + given.value, CurrentErrorText()};
        }
    }
    return queries;
}

constexpr Option kHistoryOptions[] = {Option::Record, Option::Database, Option::History,
                                      Option::Since,  Option::Until,    Option::Report,
                                      Option::Title};

// What is wrong with the history's options on `line`, if anything.
std::optional<std::string> HistoryProblem(const CommandLine& line, const CliSystem& system) {
    // Each check returns at once, so only the first problem found is told. The bools add as 0 or 1
    // into modes.
    const auto given = [&](Option option) { return line.Has(option); };
    // With no history in this build, any history option is refused before the finer checks below
    // run.
    if (!system.history &&
        std::any_of(std::begin(kHistoryOptions), std::end(kHistoryOptions), given))
        return "This build of " + std::string(kProgramName) + " keeps no history.";
    const int modes = given(Option::Record) + given(Option::History) + given(Option::Report);
    if (modes > 1) return "Give at most one of --record, --history and --report.";
    const bool reads = given(Option::History) || given(Option::Report);
    if (given(Option::Database) && modes == 0)
        return "--db goes with --record, --history or --report.";
    // This is true only when --db was given and its last value is empty. With no --db, Last is
    // nullopt, which differs from "". Given as --db=a --db=, the empty last value still counts.
    if (line.Last(Option::Database) == "")
        return "--db takes the history's file: give a path, not an empty one.";
    if ((given(Option::Since) || given(Option::Until)) && !reads)
        return "--since and --until go with --history or --report.";
    if (given(Option::Title) && !given(Option::Report)) return "--title goes with --report.";
    // --page reads a saved page, which these modes, reading only the database, would never use.
    if (reads && given(Option::Page))
        return "--history and --report read the database only: give no --page.";
    return std::nullopt;
}

// The period that --since and --until give, days back counted from `now`. Throws Exception
// when either is no time, or when the period would run backwards.
TimeBounds PeriodOf(const CommandLine& line, UtcSeconds now) {
    TimeBounds period;
    const auto since = line.Last(Option::Since);
    const auto until = line.Last(Option::Until);
    // Each parse has its own try, so the message names the option that failed, as "--since: "
    // followed by the parser's reason.
    try {
        if (since) period.since = ParseSince(*since, now);
    } catch (const Exception& e) {
        throw Exception("--since: " + e.Message());
    }
    try {
        if (until) period.until = ParseUntil(*until, now);
    } catch (const Exception& e) {
        throw Exception("--until: " + e.Message());
    }
    // Only a period with both bounds can run backwards. One bound alone, or none, leaves the other
    // side open.
    if (period.since && period.until && *period.since > *period.until)
        throw Exception("--since " + *since + " is later than --until " + *until + '.');
    return period;
}

// Runs `run` on `system` with the records going where --output and --excel send them. The file
// is made only now, once the lists have been read, so that a list that cannot be read leaves
// an earlier table as it was.
int WithRecordsSent(const CommandLine& line, bool quiet, CliSystem& system,
                    const std::function<int(CliSystem&)>& run) {
    const std::optional<std::string> path = line.Last(Option::Output);
    std::unique_ptr<OutputFile> file;
    if (path) {
        try {
            // A file that cannot be opened ends the run with status 2 before any query is asked.
            // --quiet only drops the message.
            file = std::make_unique<OutputFile>(*path, system.console, system.files);
        } catch (const Exception&) {
            if (!quiet) TellFailure(system.console, "output " + *path, CurrentErrorText());
            return kExitUsage;
        }
    }
    // The records go to the opened file, or else to the system's console. Only this console
    // differs in the CliSystem built below; every other part is passed on as it is.
    Console& records = file ? static_cast<Console&>(*file) : system.console;
    // It is built on every run, but it is put in place only with --excel, wrapping whichever of
    // the file or the console the records go to.
    ExcelTable excel(records);
    CliSystem sent{system.input,   system.ladder,
                   system.waiting, line.Has(Option::Excel) ? static_cast<Console&>(excel) : records,
                   system.files,   system.history,
                   system.zone,    system.places};
    int status = run(sent);
    // Writing is checked only after the run, so a failed write still lets every query run. Status
    // 0 or 3 becomes 1, while 2 and 130 are kept, since the worst status wins.
    if (file && !file->Failure().empty()) {
        TellFailure(system.console, "output " + *path, ErrorDisplayText(file->Failure()));
        if (status == kExitOk || status == kExitNoProfile) status = kExitFailed;
    }
    return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& rawArguments, CliSystem& system,
           const std::string& ladderHost) {
    Console& console = system.console;
    std::vector<std::string> arguments;
    // Each argument is made valid UTF-8 before parsing, so the options' values and every message
    // built from them are UTF-8, whatever the system gave.
    for (const std::string& argument : rawArguments) arguments.push_back(ValidUtf8(argument));
    const CommandLine line = ParseCommandLine(arguments);
    if (!line.problem.empty()) return Usage(console, line.problem);
    // A parse problem comes first. Help is checked before version, so -hv prints the help only,
    // and both come before stray arguments and conflicting options.
    if (line.Has(Option::Help)) {
        console.Out(OptionsHelp(kProgramName, ladderHost) + HistoryOptionsHelp() +
                    std::string(kHelpTail));
        return kExitOk;
    }
    if (line.Has(Option::Version)) {
        console.Out(std::string(kProgramName) + ' ' + SKORVIK_VERSION + '\n');
        return kExitOk;
    }
    if (!line.arguments.empty())
        return Usage(console, "Unexpected argument: " + line.arguments.front());
    if (line.Has(Option::Json) && line.Has(Option::Csv))
        return Usage(console, "Give at most one of --json and --csv.");
    if (line.Has(Option::Excel) && line.Has(Option::Json))
        return Usage(console, "--excel is a kind of --csv: give no --json.");
    if (line.Has(Option::Excel) && line.Has(Option::Report))
        return Usage(console, "--report writes an HTML page: give no --excel.");
    if (const std::optional<std::string> problem = HistoryProblem(line, system))
        return Usage(console, *problem);

    Batch batch;
    batch.ladderHost = ladderHost;
    // --json wins the format, and --excel counts as --csv. RunBatch writes CSV, and
    // WithRecordsSent routes it through ExcelTable.
    batch.format = line.Has(Option::Json)                             ? Format::JsonLines
                   : line.Has(Option::Csv) || line.Has(Option::Excel) ? Format::Csv
                                                                      : Format::Text;
    batch.quiet = line.Has(Option::Quiet);
    if (const std::optional<std::string> delay = line.Last(Option::Delay)) {
        // The value is checked as a number of seconds, then rounded to milliseconds: 1.5 gives
        // 1500 and 0.0004 gives 0. A negative value, more than a day, or text that ReadNumber
        // refuses each ends in a usage error.
        const std::optional<double> seconds = ReadNumber(*delay);
        if (!seconds || *seconds < 0 || *seconds > kMaxDelaySeconds) {
            return Usage(console, "--delay takes a number of seconds from 0 to " +
                                      std::to_string(static_cast<int>(kMaxDelaySeconds)) + ": " +
                                      *delay);
        }
        batch.delayMs = std::llround(*seconds * 1000);
    }
    std::size_t fromStandardInput = 0;
    for (const Option reader : {Option::Page, Option::NamesFrom, Option::UidsFrom}) {
        const std::vector<std::string> paths = line.Values(reader);
        // Counts the "-" paths among the options that read a file. --page - together with
        // --names-from - gives 2 and is refused. A "-" for --report or --output is not counted
        // here.
        fromStandardInput += static_cast<std::size_t>(std::count(paths.begin(), paths.end(), "-"));
    }
    if (fromStandardInput > 1) return Usage(console, "Standard input (-) can be read only once.");
    // Before any file is opened for writing, the history by the recorder included.
    if (const std::optional<std::string> problem = OverwriteProblem(line, system))
        return Usage(console, *problem);

    try {
        // Files are read only now. An interruption gives 130, an unreadable list gives 2 with its
        // reason unless --quiet is given, and any other failure gives a usage line with its
        // message.
        batch.queries = QueriesInOrder(line, system.input);
    } catch (const EAbort&) {
        return kExitInterrupted;
    } catch (const UnreadableList& list) {
        if (!batch.quiet) TellFailure(console, list.what, list.message);
        return kExitUsage;
    } catch (...) {
        return Usage(console, CurrentErrorText());
    }
    // A list of only empty lines or # lines gives no queries, and it is refused just as if no
    // query option had been given.
    if (batch.queries.empty()) {
        return Usage(console,
                     "No query: give --name, --uid, --page, --names-from or --uids-from, or a "
                     "list that is not empty.");
    }
    if (line.Has(Option::History) || line.Has(Option::Report)) {
        // HistoryAsk is filled in its member order, with the period left empty here.
        // HistoryProblem has already refused these options when system.history is null, so Now()
        // below is reached only with a history.
        HistoryAsk ask{
            batch.queries, {},         line.Last(Option::Database), line.Last(Option::Report),
            batch.format,  batch.quiet};
        try {
            ask.period = PeriodOf(line, system.history->Now());
            // An absent --title becomes an empty title.
            ask.title = line.Last(Option::Title).value_or("");
        } catch (const Exception& e) {
            return Usage(console, e.Message());
        }
        return WithRecordsSent(line, batch.quiet, system,
                               [&](CliSystem& sent) { return RunHistory(ask, sent); });
    }
    if (!line.Has(Option::Record)) {
        return WithRecordsSent(line, batch.quiet, system,
                               [&](CliSystem& sent) { return RunBatch(batch, sent); });
    }
    try {
        // The recorder is opened before the output file and lives through the whole run, since
        // batch.recorder points at it. An ENotHistoryDatabase thrown while opening it or during
        // the run ends with status 2.
        Recorder recorder(*system.history, system.files, line.Last(Option::Database), console);
        batch.recorder = &recorder;
        return WithRecordsSent(line, batch.quiet, system,
                               [&](CliSystem& sent) { return RunBatch(batch, sent); });
    } catch (const ENotHistoryDatabase&) {
        TellFailure(console, "history", CurrentErrorText());
        return kExitUsage;
    }
}
