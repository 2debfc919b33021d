#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_bytes.h"

// The sample ladder site's players as sample-site/players.txt lists them, the one table of what
// each page must show, for the tests that query the site from either window. Text is UTF-8.
namespace sample_site {

struct Player {
    std::string page;
    int status = 0;
    std::array<std::string, 9> fields;  // name, UID, level, EXP, rank, country, wins, losses, win %
    std::string serverError;            // empty: the page carries no crash line

    const std::string& Name() const { return fields[0]; }
    const std::string& Uid() const { return fields[1]; }
};

// The rows of players.txt at `path`, in its order; a row without its twelve cells throws, so
// that a table that grew a column fails loudly instead of shifting every field.
inline std::vector<Player> ReadPlayers(const std::string& path) {
    const std::string text = FileBytes(path);
    std::vector<Player> players;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos || line[0] == '#') continue;

        std::vector<std::string> cells;
        std::size_t from = 0;
        for (;;) {
            const std::size_t bar = line.find('|', from);
            std::string_view cell =
                line.substr(from, bar == std::string_view::npos ? bar : bar - from);
            const std::size_t first = cell.find_first_not_of(" \t\r");
            cell = first == std::string_view::npos
                       ? std::string_view()
                       : cell.substr(first, cell.find_last_not_of(" \t\r") - first + 1);
            cells.emplace_back(cell);
            if (bar == std::string_view::npos) break;
            from = bar + 1;
        }
        if (cells.size() != 12)
            throw std::runtime_error("players.txt: not 12 cells: " + std::string(line));
        Player player;
        player.page = cells[0];
        player.status = std::stoi(cells[1]);
        for (std::size_t i = 0; i < player.fields.size(); ++i) player.fields[i] = cells[2 + i];
        player.serverError = cells[11];
        players.push_back(std::move(player));
    }
    return players;
}

// The row of `page`; throws when the table has none.
inline const Player& PlayerOnPage(const std::vector<Player>& players, std::string_view page) {
    for (const Player& player : players) {
        if (player.page == page) return player;
    }
    throw std::runtime_error("players.txt has no row for " + std::string(page));
}

}  // namespace sample_site
