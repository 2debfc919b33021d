#include "core/cli/overwrite.h"

#include <string_view>
#include <vector>

#include "core/error/exception.h"

namespace {

// The files SQLite keeps beside a database: the log and its index in WAL mode, and a rollback
// journal. Writing any of them corrupts the history, or kills the program that maps the index.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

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

// The files a run writes: --output's, or else standard output, and --report's unless it is
// standard output. The messages are made only for a file that clashes, which is rare.
class Written {
public:
    Written(const CommandLine& line, FilePlaces& places)
        : output_(line.Last(Option::Output)), report_(line.Last(Option::Report)) {
        if (report_ == "-") report_.reset();
        places_[0] = output_ ? places.Of(*output_) : places.OfStandardOutput();
        if (report_) places_[1] = places.Of(*report_);
    }

    // The written file that is `kept`, as a message names it; none when none is.
    std::optional<std::string> Onto(const std::optional<FilePlace>& kept) const {
        if (Same(places_[0], kept)) return output_ ? "--output " + *output_ : "Standard output";
        if (Same(places_[1], kept)) return "--report " + *report_;
        return std::nullopt;
    }

    // The written file named as a side file of `history`.
    std::optional<std::string> NamedAsSideFile(const std::optional<FilePlace>& history,
                                               FilePlaces& places) const {
        if (output_ && NamesSideFile(*output_, history, places)) return "--output " + *output_;
        if (report_ && NamesSideFile(*report_, history, places)) return "--report " + *report_;
        return std::nullopt;
    }

private:
    std::optional<std::string> output_;
    std::optional<std::string> report_;
    std::optional<FilePlace> places_[2];
};

}  // namespace

std::optional<std::string> OverwriteProblem(const CommandLine& line, CliSystem& system) {
    if (!system.places) return std::nullopt;
    FilePlaces& places = *system.places;
    const Written written(line, places);
    for (const std::string& history : Histories(line, system)) {
        const std::optional<FilePlace> place = places.Of(history);
        if (const auto onto = written.Onto(place))
            return *onto + " would overwrite the history " + history + '.';
        std::optional<std::string> onto = written.NamedAsSideFile(place, places);
        for (const std::string_view suffix : kSideSuffixes) {
            if (!onto) onto = written.Onto(places.Of(history + std::string(suffix)));
        }
        if (onto) return *onto + " would overwrite a file of the history " + history + '.';
    }
    for (const Given& given : line.options) {
        if (given.option != Option::Page && given.option != Option::NamesFrom &&
            given.option != Option::UidsFrom)
            continue;
        const bool standardInput = given.value == "-";
        const auto onto =
            written.Onto(standardInput ? places.OfStandardInput() : places.Of(given.value));
        if (!onto) continue;
        const std::string option = LongName(given.option) + ' ' + given.value;
        return *onto + " would overwrite " +
               (standardInput ? "standard input (" + option + ')' : option) + '.';
    }
    return std::nullopt;
}
