#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's options, in the order its help lists them: the queries' and then the history's.
enum class Option {
    Name,
    Uid,
    Page,
    NamesFrom,
    UidsFrom,
    Delay,
    Json,
    Csv,
    Excel,
    Output,
    Quiet,
    Help,
    Version,
    Record,
    Database,
    History,
    Since,
    Until,
    Report,
    Title,
};

// One option as it stood on the command line, with its value if it takes one.
struct Given {
    Option option;
    std::string value;
};

// What the command line says. Long options are "--name VALUE" or "--name=VALUE"; the short
// ones ("-h", "-v") may be run together ("-hv"); a lone "-" is an argument; after "--"
// everything is. Parsing goes on past a mistake, so that `problem` tells the right one: a
// missing or unexpected value when there was one (the last), else the unknown options.
struct CommandLine {
    std::vector<Given> options;  // in command-line order
    std::vector<std::string> arguments;
    std::string problem;  // empty when the command line is well formed

    bool Has(Option option) const;
    // The values of `option` in order; Last the one that counts for an option given once.
    std::vector<std::string> Values(Option option) const;
    std::optional<std::string> Last(Option option) const;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// "--page": the long form of `option`, as messages name it.
std::string LongName(Option option);

// The options' help as usage errors print it: the usage line, what the program does (for the
// ladder site `host`) and each option of the queries.
std::string OptionsHelp(std::string_view program, std::string_view host);

// The history's options, as --help prints them after the others.
std::string HistoryOptionsHelp();
