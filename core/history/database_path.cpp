#include "core/history/database_path.h"

#include <filesystem>
#include <system_error>

#include "core/error/exception.h"

namespace {

bool Usable(const std::optional<std::string>& value) { return value && !value->empty(); }

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::string DefaultDatabasePath(const EnvironmentLookup& environment, PathStyle style) {
    if (style == PathStyle::Windows) {
        const auto local = environment("LOCALAPPDATA");
        if (!Usable(local)) throw Exception("LOCALAPPDATA is not set: give the database with --db");
        return *local + "\\Skorvik\\history.sqlite3";
    }
    const auto data = environment("XDG_DATA_HOME");
    if (Usable(data) && data->front() == '/') return *data + "/skorvik/history.sqlite3";
    const auto home = environment("HOME");
    if (!Usable(home))
        throw Exception("neither XDG_DATA_HOME nor HOME is set: give the database with --db");
    return *home + "/.local/share/skorvik/history.sqlite3";
}

void MakeParentFolder(const std::string& file) {
    const std::filesystem::path folder = PathOf(file).parent_path();
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Exception("cannot make the folder for " + file + ": " + error.message());
}
