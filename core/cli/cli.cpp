#include "core/cli/cli.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/cli/batch.h"
#include "core/cli/command_line.h"
#include "core/cli/failures.h"
#include "core/cli/seconds.h"
#include "core/cli/utf8_text.h"
#include "core/error/exception.h"
#include "core/query/ladder_host.h"

#ifndef SKORVIK_VERSION
#error "SKORVIK_VERSION names the program's version"
#endif

namespace {

constexpr double kMaxDelaySeconds = 24 * 60 * 60;

constexpr std::string_view kHelpTail =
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

std::string Help() { return OptionsHelp(kProgramName, LadderHost()); }

int Usage(Console& console, std::string_view problem) {
    console.Err(std::string(problem) + '\n');
    console.Err(Help());
    return kExitUsage;
}

// A list that could not be read: the option and file it came from, and why.
struct UnreadableList {
    std::string what;
    std::string message;
};

struct Source {
    Option option;
    std::string_view name;  // as an unreadable list is told
    QueryKind kind;
    bool list;
};

constexpr Source kSources[] = {
    {Option::Name, "name", QueryKind::Name, false},
    {Option::Uid, "uid", QueryKind::Uid, false},
    {Option::Page, "page", QueryKind::Page, false},
    {Option::NamesFrom, "names-from", QueryKind::Name, true},
    {Option::UidsFrom, "uids-from", QueryKind::Uid, true},
};

// The queries in command-line order. Throws UnreadableList when a list cannot be read, and
// EAbort when Ctrl+C ends the wait for one on standard input.
std::vector<Query> QueriesInOrder(const CommandLine& line, InputReader& input) {
    std::vector<Query> queries;
    for (const Given& given : line.options) {
        const auto* source =
            std::find_if(std::begin(kSources), std::end(kSources),
                         [&](const Source& s) { return s.option == given.option; });
        if (source == std::end(kSources)) continue;
        if (!source->list) {
            queries.push_back({source->kind, given.value});
            continue;
        }
        try {
            const std::vector<Query> listed =
                ListedQueries(ReadInput(input, given.value).bytes, source->kind);
            queries.insert(queries.end(), listed.begin(), listed.end());
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            throw UnreadableList{std::string(source->name) + ' ' + given.value, CurrentErrorText()};
        }
    }
    return queries;
}

}  // namespace

int RunCli(const std::vector<std::string>& rawArguments, CliSystem& system) {
    Console& console = system.console;
    std::vector<std::string> arguments;
    for (const std::string& argument : rawArguments) arguments.push_back(ValidUtf8(argument));
    const CommandLine line = ParseCommandLine(arguments);
    if (!line.problem.empty()) return Usage(console, line.problem);
    if (line.Has(Option::Help)) {
        console.Out(Help() + std::string(kHelpTail));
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

    Batch batch;
    batch.format = line.Has(Option::Json)  ? Format::JsonLines
                   : line.Has(Option::Csv) ? Format::Csv
                                           : Format::Text;
    batch.quiet = line.Has(Option::Quiet);
    if (const std::optional<std::string> delay = line.Last(Option::Delay)) {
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
        fromStandardInput += static_cast<std::size_t>(std::count(paths.begin(), paths.end(), "-"));
    }
    if (fromStandardInput > 1) return Usage(console, "Standard input (-) can be read only once.");

    try {
        batch.queries = QueriesInOrder(line, system.input);
    } catch (const EAbort&) {
        return kExitInterrupted;
    } catch (const UnreadableList& list) {
        if (!batch.quiet) TellFailure(console, list.what, list.message);
        return kExitUsage;
    } catch (...) {
        return Usage(console, CurrentErrorText());
    }
    if (batch.queries.empty()) {
        return Usage(console,
                     "No query: give --name, --uid, --page, --names-from or --uids-from, or a "
                     "list that is not empty.");
    }
    return RunBatch(batch, system);
}
