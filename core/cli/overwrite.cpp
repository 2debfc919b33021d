#include "core/cli/overwrite.h"

#include <string_view>
#include <vector>

#include "core/error/exception.h"

namespace {

// The files SQLite keeps beside a database: the log and its index in WAL mode, and a rollback
// journal. Writing any of them corrupts the history, or kills the program that maps the index.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct Written {
    std::string told;                 // as the message names it
    std::optional<std::string> path;  // none for standard output
    std::optional<FilePlace> place;
};

struct Kept {
    std::string told;
    std::optional<FilePlace> place;
};

bool Same(const std::optional<FilePlace>& one, const std::optional<FilePlace>& other) {
    return one && other && one->IsSameAs(*other);
}

// The histories whose files count as kept: the one --db names, and the default one, which a
// run that names another still must not overwrite.
std::vector<std::string> Histories(const CommandLine& line, CliSystem& system) {
    std::vector<std::string> histories;
    if (!system.history) return histories;
    if (const std::optional<std::string> given = line.Last(Option::Database))
        histories.push_back(*given);
    try {
        histories.push_back(system.history->DefaultPath());
    } catch (const Exception&) {
        // No default place: nothing there to overwrite.
    }
    return histories;
}

std::vector<Kept> KeptFiles(const CommandLine& line, CliSystem& system,
                            const std::vector<std::string>& histories) {
    FilePlaces& places = *system.places;
    std::vector<Kept> kept;
    for (const std::string& history : histories) {
        kept.push_back({"the history " + history, places.Of(history)});
        for (const std::string_view suffix : kSideSuffixes)
            kept.push_back(
                {"a file of the history " + history, places.Of(history + std::string(suffix))});
    }
    for (const Given& given : line.options) {
        const bool reads = given.option == Option::Page || given.option == Option::NamesFrom ||
                           given.option == Option::UidsFrom;
        if (!reads) continue;
        const std::string option = LongName(given.option) + ' ' + given.value;
        kept.push_back(given.value == "-"
                           ? Kept{"standard input (" + option + ')', places.OfStandardInput()}
                           : Kept{option, places.Of(given.value)});
    }
    return kept;
}

std::vector<Written> WrittenFiles(const CommandLine& line, FilePlaces& places) {
    std::vector<Written> written;
    if (const std::optional<std::string> output = line.Last(Option::Output))
        written.push_back({"--output " + *output, output, places.Of(*output)});
    else
        written.push_back({"Standard output", std::nullopt, places.OfStandardOutput()});
    if (const std::optional<std::string> report = line.Last(Option::Report);
        report && *report != "-")
        written.push_back({"--report " + *report, report, places.Of(*report)});
    return written;
}

// Whether `path` is named as a side file of a file that is `history`: a side file not made yet,
// or one beside the file that a link to the history leads to, where SQLite keeps them.
bool NamesSideFile(const std::string& path, const std::optional<FilePlace>& history,
                   FilePlaces& places) {
    for (const std::string_view suffix : kSideSuffixes) {
        if (path.ends_with(suffix) &&
            Same(places.Of(path.substr(0, path.size() - suffix.size())), history))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> OverwriteProblem(const CommandLine& line, CliSystem& system) {
    if (!system.places) return std::nullopt;
    const std::vector<std::string> histories = Histories(line, system);
    const std::vector<Kept> kept = KeptFiles(line, system, histories);
    for (const Written& file : WrittenFiles(line, *system.places)) {
        for (const Kept& other : kept) {
            if (Same(file.place, other.place))
                return file.told + " would overwrite " + other.told + '.';
        }
        if (!file.path) continue;
        for (const std::string& history : histories) {
            if (NamesSideFile(*file.path, system.places->Of(history), *system.places))
                return file.told + " would overwrite a file of the history " + history + '.';
        }
    }
    return std::nullopt;
}
