// Makes the history database that the table's cases read (@HISTORY@) from a text file with a
// look a line, so that the looks' times are fixed and the cases' outputs are too.
//
//   make_history_fixture LOOKS.tsv DATABASE
//
// Each line of LOOKS.tsv: the time (ISO 8601), "name" or "uid", the query, the nine fields in
// the records' order, the crash line and the status, separated by tabs; "-" for no crash line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/history/time_bounds.h"
#include "platform/posix/posix_files.h"
#include "platform/sqlite/sqlite_history_store.h"

namespace {

std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    return columns;
}

Look LookOfColumns(const std::vector<std::string>& c) {
    if (c.size() != 14) throw Exception("a look has 14 columns");
    Look look;
    look.at = ParseSince(c[0]);
    look.mode = c[1] == "name" ? QueryMode::ByName : QueryMode::ByUid;
    look.query = c[2];
    for (std::size_t i = 0; i < kProfileFields.size(); ++i)
        look[kProfileFields[i].field] = c[3 + i];
    if (c[12] != "-") look.serverError = c[12];
    look.status = std::stoi(c[13]);
    return look;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_history_fixture LOOKS.tsv DATABASE\n";
        return 2;
    }
    try {
        std::filesystem::remove(argv[2]);
        PosixFiles files;
        SqliteHistoryStore store(files, argv[2], SqliteHistoryStore::Mode::Record);
        std::ifstream looks(argv[1]);
        for (std::string line; std::getline(looks, line);) {
            if (line.empty() || line[0] == '#') continue;
            store.Record(LookOfColumns(Columns(line)));
        }
    } catch (const std::exception& e) {
        std::cerr << "make_history_fixture: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
