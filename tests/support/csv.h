#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// Reads CSV back by RFC 4180 alone (rows end in CR LF, quotes doubled inside quoted cells, a
// quote only at a cell's start); none when the text breaks one of those rules.
std::optional<CsvRows> ParseCsv(std::string_view text);
