/*
 * Reads the command line and writes the options' help from one table, kOptions, so each option is
 * parsed and described from the same row. Parser walks the arguments once. Found looks a name up,
 * records a known option with an empty value, and gathers unknown names. TakeValue then fills that
 * value from after '=' or from the next argument. CommandLine's methods answer from the recorded
 * options in their order, and OptionLines lays the table out under two headings with one shared
 * column width.
 */
#include "core/cli/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

#include "core/text/utf8_text.h"

namespace {

// One row of kOptions. The order of the rows is the order in which the help lists them.
struct OptionInfo {
    Option option;
    std::initializer_list<std::string_view> names;  // one letter: "-h"; longer: "--help"
    std::string_view valueName;                     // empty for an option without a value
    std::initializer_list<std::string_view> help;   // one line each, as the help wraps it
    bool history = false;                           // listed under the history's heading
};

// A long argument is looked up by its bare name, so --h finds Help just as -h does.
const std::array<OptionInfo, 20> kOptions = {{
    {Option::Name, {"name"}, "NAME", {"Look a player up by name. May be given many times."}},
    {Option::Uid, {"uid"}, "UID", {"Look a player up by UID. May be given many times."}},
    {Option::Page,
     {"page"},
     "FILE",
     {"Read a saved profile page instead (- for standard", "input)."}},
    {Option::NamesFrom,
     {"names-from"},
     "FILE",
     {"Look up the names in FILE, one a line (- for standard",
      "input); empty lines and lines starting with # are", "skipped."}},
    {Option::UidsFrom, {"uids-from"}, "FILE", {"Look up the UIDs in FILE, as --names-from does."}},
    {Option::Delay, {"delay"}, "SECONDS", {"Wait SECONDS between two queries (default 0)."}},
    {Option::Json, {"json"}, {}, {"Print one JSON object a line (JSON Lines)."}},
    {Option::Csv, {"csv"}, {}, {"Print a CSV table (RFC 4180, UTF-8), header first."}},
    {Option::Excel,
     {"excel"},
     {},
     {"Print the CSV table as Excel opens it in any locale:",
      "UTF-16 with a byte-order mark, cells split at tabs."}},
    {Option::Output,
     {"output"},
     "FILE",
     {"Write the records to FILE, byte for byte, instead of", "standard output."}},
    {Option::Quiet,
     {"quiet"},
     {},
     {"Show no progress line on a terminal, and tell no failure",
      "on standard error (the records and the exit status still", "tell)."}},
    {Option::Help, {"h", "help"}, {}, {"Displays help on commandline options."}},
    {Option::Version, {"v", "version"}, {}, {"Displays version information."}},
    {Option::Record,
     {"record"},
     {},
     {"Keep each look whose page held a player in the history,",
      "and tell what changed since that player's last look."},
     true},
    {Option::Database,
     {"db"},
     "FILE",
     {"The history's database (default: history.sqlite3 in",
      "the user's data folder, which is made when missing).",
      "A FILE given must be in a folder that exists."},
     true},
    {Option::History,
     {"history"},
     {},
     {"Print the looks kept of each player asked for by name",
      "or UID, oldest first. Reads the database only."},
     true},
    {Option::Since,
     {"since"},
     "TIME",
     {"Only looks from a UTC date (2026-12-10), an ISO 8601",
      "time (2026-12-10T14:05:00Z) or a count of days back", "(7d: the last 7 times 24 hours) on."},
     true},
    {Option::Until,
     {"until"},
     "TIME",
     {"Only looks up to a UTC date (its end), time or count of", "days back; not before --since."},
     true},
    {Option::Report,
     {"report"},
     "FILE",
     {"Write an HTML page of the players asked for over the",
      "period to FILE (- for standard output). Reads the", "database only."},
     true},
    {Option::Title, {"title"}, "TEXT", {"The report's title (default: Ladder history)."}, true},
}};

// A linear search over each row's names. It returns nullptr for an unknown name, which Found
// records and TakeValue skips.
const OptionInfo* Find(std::string_view name) {
    for (const OptionInfo& info : kOptions) {
        if (std::find(info.names.begin(), info.names.end(), name) != info.names.end()) return &info;
    }
    return nullptr;
}

}  // namespace

std::string LongName(Option option) {
    const auto* info = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const OptionInfo& i) { return i.option == option; });
    // Takes the last of the row's names, which is the long form for the two rows that also have a
    // letter. Option::Help gives --help. This relies on every option having a row.
    return "--" + std::string(*(info->names.end() - 1));
}

namespace {

// "-h, --help" or "--page <FILE>".
std::string NamesColumn(const OptionInfo& info) {
    std::string column;
    for (const std::string_view name : info.names)
        column += (column.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") +
                  std::string(name);
    if (!info.valueName.empty()) column += " <" + std::string(info.valueName) + '>';
    return column;
}

// Reads the command line as a sequence of arguments; each step takes one argument, or an option
// and its value.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    CommandLine Parse() {
        // next_ is a member so that TakeValue can step it onto the value it takes, and the loop's
        // ++ then passes over that value: in --name -x, -x is read as the name.
        for (next_ = 0; next_ < arguments_.size(); ++next_) {
            const std::string& argument = arguments_[next_];
            if (allArguments_) {
                line_.arguments.push_back(argument);
            } else if (argument.starts_with("--")) {
                // A bare "--" is dropped and makes every later argument a plain one, even one that
                // starts with a dash.
                if (argument.size() == 2) {
                    allArguments_ = true;
                    continue;
                }
                // With no '=', find gives npos and the length becomes huge, so substr takes the
                // rest: --json gives "json" and --name=Bo gives "name".
                const std::string name = argument.substr(2, argument.find('=') - 2);
                // An unknown name is only collected, so in --nmae Bo the word Bo becomes a stray
                // argument.
                if (Found(name)) TakeValue(name, argument);
            } else if (argument.starts_with('-') && argument.size() > 1) {
                ShortOptions(argument);
            } else {
                line_.arguments.push_back(argument);
            }
        }
        // Unknown options are told only when no value problem was found, and then all together:
        // -xy gives "Unknown options: x, y."
        if (line_.problem.empty() && unknown_.size() == 1)
            line_.problem = "Unknown option '" + unknown_.front() + "'.";
        if (line_.problem.empty() && unknown_.size() > 1) {
            line_.problem = "Unknown options: ";
            for (std::size_t i = 0; i < unknown_.size(); ++i)
                line_.problem += (i > 0 ? ", " : "") + unknown_[i];
            line_.problem += '.';
        }
        return std::move(line_);
    }

private:
    // Letters run together, each an option; the last one may carry "=VALUE", which none of them
    // takes. Counted in UTF-16 code units, so a character beyond them is two unknown halves.
    void ShortOptions(const std::string& argument) {
        std::string name;
        // Each step takes one UTF-8 character: its lead byte and the continuation bytes (10xxxxxx)
        // after it.
        for (std::size_t at = 1; at < argument.size();) {
            std::size_t length = 1;
            while (at + length < argument.size() && (argument[at + length] & 0xC0) == 0x80)
                ++length;
            name = argument.substr(at, length);
            at += length;
            // A four-byte character is two UTF-16 code units, so it is told as two unknown "?"
            // entries.
            if (length == 4) {
                unknown_.insert(unknown_.end(), 2, "?");
                continue;
            }
            // The loop stops at the first known letter followed by '=', leaving name as that
            // letter for TakeValue, which reports the unexpected value. Otherwise name ends as the
            // last letter.
            if (Found(name) && at < argument.size() && argument[at] == '=') break;
        }
        TakeValue(name, argument);
    }

    bool Found(const std::string& name) {
        const OptionInfo* info = Find(name);
        if (!info) {
            unknown_.push_back(name);
            return false;
        }
        // The value stays empty until TakeValue sets it through back(), which is this entry.
        line_.options.push_back({info->option, {}});
        return true;
    }

    // The value of option `name`, found in `argument`: after its '=', or the next argument
    // whatever it looks like. An option without a value must have no '='.
    void TakeValue(const std::string& name, const std::string& argument) {
        // The name is looked up again, so an unknown name takes no value and reports nothing here.
        const OptionInfo* info = Find(name);
        if (!info) return;
        // The first '=' anywhere in the argument counts, so --name=a=b gives the value "a=b".
        const std::size_t equals = argument.find('=');
        if (info->valueName.empty()) {
            if (equals != std::string::npos)
                line_.problem = "Unexpected value after '" + argument.substr(0, equals) + "'.";
            return;
        }
        if (equals != std::string::npos) {
            line_.options.back().value = argument.substr(equals + 1);
        } else if (++next_ < arguments_.size()) {
            line_.options.back().value = arguments_[next_];
        } else {
            // Each problem replaces the one before, so the last missing or unexpected value is the
            // one told.
            line_.problem = "Missing value after '" + argument + "'.";
        }
    }

    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    // Set by a bare "--". unknown_ keeps the unknown names in command-line order for the final
    // message.
    bool allArguments_ = false;
    std::vector<std::string> unknown_;
    CommandLine line_;
};

}  // namespace

bool CommandLine::Has(Option option) const {
    return std::any_of(options.begin(), options.end(),
                       [option](const Given& given) { return given.option == option; });
}

std::vector<std::string> CommandLine::Values(Option option) const {
    std::vector<std::string> values;
    for (const Given& given : options) {
        if (given.option == option) values.push_back(given.value);
    }
    return values;
}

std::optional<std::string> CommandLine::Last(Option option) const {
    // Returns nullopt only when the option was never given. A value given as --db= comes back as
    // an empty string.
    std::vector<std::string> values = Values(option);
    if (values.empty()) return std::nullopt;
    return values.back();
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    return Parser(arguments).Parse();
}

namespace {

// The help's lines for the options of one heading, the names in a column as wide as the
// widest of all.
std::string OptionLines(bool history) {
    std::size_t width = 0;
    // The width spans the rows of both headings, plus one for a space, so the two sections line
    // up. The widest column, "--names-from <FILE>", is 19 characters, which gives a width of 20.
    for (const OptionInfo& info : kOptions) width = std::max(width, NamesColumn(info).size() + 1);
    std::string help;
    for (const OptionInfo& info : kOptions) {
        if (info.history != history) continue;
        std::string names = NamesColumn(info);
        for (const std::string_view line : info.help) {
            // The first line is padded after the names. Clearing names means each further line of
            // the same option gets blank padding in the names column, so the help text stays
            // aligned.
            names.resize(width, ' ');
            help += "  " + names + ' ' + std::string(line) + '\n';
            names.clear();
        }
    }
    return help;
}

}  // namespace

std::string OptionsHelp(std::string_view program, std::string_view host) {
    // The host is written into the description line. The history's options are left to
    // HistoryOptionsHelp.
    std::string help = "Usage: " + std::string(program) +
                       " [options]\n"
                       "Shows players' standing on the ladder site " +
                       std::string(host) +
                       ": name, UID, level, experience, rank position, country, wins, losses and "
                       "win percentage.\n\nOptions:\n";
    return help + OptionLines(false);
}

std::string HistoryOptionsHelp() { return "\nHistory:\n" + OptionLines(true); }
