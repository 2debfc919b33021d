// The command line's whole behaviour as a table: every invocation in cases/cases.txt is run
// against the program it is given, and its standard output, standard error and exit status
// must equal the files in cases/expected byte for byte. The program comes from the command
// line (a path and an optional wrapper command, such as an emulator), so that any build of
// skorvik-cli can be held to the same table.
//
//   cli_cases_test --program PATH [--wrapper "CMD ARGS"] --cases DIR --pages DIR --host HOST
//                  --version VERSION [--history-db FILE] [--system NAME] [--capture]
//
// With --capture it writes what the program printed into DIR/expected instead of comparing,
// which is how the table's expectations are made from a build whose behaviour is the reference.
// Expected files and arguments carry placeholders for what differs between builds and trees:
// @PROGRAM@ (the program's name), @HOST@ (the ladder host), @VERSION@, @PAGES@ (the sample
// site's pages), @CASES@ (the table's own folder), @TMP@ (a folder of the case's own, empty at
// its start; a case that writes @TMP@/records has it held to expected/CASE.records), @HISTORY@
// (a copy there of the history database --history-db gives, made from cases/history.tsv) and
// @CLAN@ (a copy there of cases/clan.txt). A usage error (status 2) must leave @TMP@ as it was
// made, every file byte for byte and none added.
//
// With --system NAME (such as windows), expected/NAME/CASE.out or .err, where one is, takes the
// place of the common file: the words in which the system tells why a file cannot be read are
// its own. A line "!skip NAME CASE why" in the table leaves CASE out on that system, saying why
// (the system without --system is "linux"); with --capture, only what differs from the common
// files is written there.
//
// A line "!serve CASE WORD..." has CASE, above it, meet a server of the runner's own instead of
// the ladder site: it answers the case's one connection with the words' bytes run together (a
// word <FILE is the file's bytes) and closes. Such an answer cannot come from the sample site's
// server, which writes every status line itself. The program's connection reaches it through
// SKORVIK_TEST_LADDER_HOST, which the test build of skorvik-cli reads its ladder host from.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/loopback_listener.h"
#include "support/process_progress.h"
#include "support/send_all.h"

extern char** environ;

namespace {

// A correct run ends within milliseconds; this only keeps a hung program from holding the suite:
// a run is given up once it has run on no processor and written nothing for this long.
constexpr auto kRunLimit = std::chrono::seconds(5);
constexpr int kLookEveryMs = 100;

struct Settings {
    std::string program;
    std::vector<std::string> wrapper;
    std::string cases;
    std::string pages;
    std::string host;
    std::string version;
    std::string historyDb;
    std::string system;
    bool capture = false;
};

Settings settings;

// The running case's own folder (@TMP@).
std::string caseFolder;

std::string CaseHistory() { return caseFolder + "/history.sqlite3"; }

std::string CaseClan() { return caseFolder + "/clan.txt"; }

std::string SystemName() { return settings.system.empty() ? "linux" : settings.system; }

struct Case {
    std::string name;
    int status = 0;
    std::string input;
    std::string appendTo;  // where standard output goes instead of the pipe, when given
    std::vector<std::string> arguments;
    std::string skipped;                // why the case is not run on this system, if it is not
    std::optional<std::string> answer;  // what the runner's own server answers, for !serve
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::optional<std::string> records;  // @TMP@/records, where the case has its output go
    bool folderKept = true;              // @TMP@ after the run as it was before
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The placeholders and what they stand for in this run, the longest texts first so that a
// folder is taken whole before a shorter text inside it.
std::vector<std::pair<std::string, std::string>> Placeholders() {
    std::string name = settings.program.substr(settings.program.rfind('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return {{"@HISTORY@", CaseHistory()},    {"@CLAN@", CaseClan()},      {"@TMP@", caseFolder},
            {"@CASES@", settings.cases},     {"@PAGES@", settings.pages}, {"@HOST@", settings.host},
            {"@VERSION@", settings.version}, {"@PROGRAM@", name}};
}

std::string Filled(std::string text) {
    for (const auto& [placeholder, value] : Placeholders())
        text = ReplacedAll(std::move(text), placeholder, value);
    return text;
}

std::string Unfilled(std::string text) {
    for (const auto& [placeholder, value] : Placeholders())
        text = ReplacedAll(std::move(text), value, placeholder);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error(std::string("bad hex digit ") + c);
}

// The words of a table line: runs of non-blanks, or "..." with \\ \" \n \r \t \xHH inside.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
            words.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            if (i >= line.size()) throw std::runtime_error("unended quote: " + line);
            if (line[i] == '"') break;
            if (line[i] != '\\') {
                word += line[i];
                continue;
            }
            if (++i >= line.size()) throw std::runtime_error("unended escape: " + line);
            switch (line[i]) {
                case 'n':
                    word += '\n';
                    break;
                case 'r':
                    word += '\r';
                    break;
                case 't':
                    word += '\t';
                    break;
                case 'x':
                    if (i + 2 >= line.size()) throw std::runtime_error("short \\x: " + line);
                    word += static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
                    i += 2;
                    break;
                default:
                    word += line[i];
            }
        }
        ++i;
        words.push_back(word);
    }
    return words;
}

// Each line: name, exit status, standard input ("" for none, <FILE for a file's bytes, or a
// quoted text; or >>FILE for none, with standard output appended to FILE), then the arguments.
std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    std::istringstream table(ReadFile(settings.cases + "/cases.txt"));
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words = Words(line);
        if (words[0] == "!skip") {
            if (words.size() < 4)
                throw std::runtime_error("!skip takes a system, case, why: " + line);
            auto skipped = std::find_if(cases.begin(), cases.end(),
                                        [&](const Case& c) { return c.name == words[2]; });
            if (skipped == cases.end()) throw std::runtime_error("!skip of no case above: " + line);
            if (words[1] != SystemName()) continue;
            for (size_t i = 3; i < words.size(); ++i)
                skipped->skipped += (i > 3 ? " " : "") + words[i];
            continue;
        }
        if (words[0] == "!serve") {
            if (words.size() < 3)
                throw std::runtime_error("!serve takes a case, an answer: " + line);
            auto served = std::find_if(cases.begin(), cases.end(),
                                       [&](const Case& c) { return c.name == words[1]; });
            if (served == cases.end()) throw std::runtime_error("!serve of no case above: " + line);
            served->answer.emplace();
            for (size_t i = 2; i < words.size(); ++i)
                *served->answer +=
                    words[i].starts_with('<') ? ReadFile(Filled(words[i].substr(1))) : words[i];
            continue;
        }
        if (words.size() < 3)
            throw std::runtime_error("a case needs a name, status and input: " + line);
        Case c;
        c.name = words[0];
        c.status = std::stoi(words[1]);
        if (words[2].starts_with(">>"))
            c.appendTo = words[2].substr(2);
        else
            c.input = words[2].starts_with('<') ? ReadFile(Filled(words[2].substr(1))) : words[2];
        // Both filled as each case runs, since @TMP@ is its own.
        for (size_t i = 3; i < words.size(); ++i) c.arguments.push_back(words[i]);
        cases.push_back(std::move(c));
    }
    return cases;
}

// A server on a free loopback port that answers one connection with `answer` once it has read
// the request's head, then closes; it gives up when the case has ended without one.
class OneAnswerServer {
public:
    explicit OneAnswerServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = ListenOnLoopback(1, port_);
        if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneAnswerServer() {
        (void)!write(stop_[1], "x", 1);
        thread_.join();
        close(listener_);
        close(stop_[0]);
        close(stop_[1]);
    }
    int Port() const { return port_; }

private:
    // Waits for `fd` to be readable; false once the case has ended.
    bool Readable(int fd) {
        pollfd fds[] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return poll(fds, 2, -1) > 0 && !fds[1].revents && fds[0].revents;
    }
    void Serve() {
        if (!Readable(listener_)) return;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && Readable(connection)) {
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        SendAll(connection, answer_);
        close(connection);
    }

    std::string answer_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

// The environment in which the program's connection to its ladder site reaches `port`.
std::vector<std::string> RoutedTo(int port) {
    constexpr std::string_view kHostVariable = "SKORVIK_TEST_LADDER_HOST";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.substr(0, variable.find('=')) != kHostVariable)
            environment.push_back(variable);
    }
    environment.push_back(std::string(kHostVariable) + "=127.0.0.1:" + std::to_string(port));
    return environment;
}

// Feeds `input` to the program and reads both its outputs until it ends, all through poll so
// that no pipe fills while another is waited on; standard output is appended to the file
// `appendTo` instead where that is given. `environment`: the program's, when not this
// process's own.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& input,
                   const std::string& appendTo, std::vector<std::string> environment = {}) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int appended =
        appendTo.empty() ? -1 : open(appendTo.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (!appendTo.empty() && appended < 0) throw std::runtime_error("cannot open " + appendTo);
    std::vector<std::string> command = settings.wrapper;
    command.push_back(settings.program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(appended >= 0 ? appended : out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execvpe(argv[0], argv.data(), environment.empty() ? environ : envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (appended >= 0) close(appended);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    Outcome run;
    size_t written = 0;
    int toChild = in[1];
    if (input.empty()) toChild = (close(toChild), -1);
    int fromOut = out[0], fromErr = err[0];
    ProcessProgress progress(child, kRunLimit);
    while (fromOut >= 0 || fromErr >= 0) {
        if (progress.Stuck(static_cast<std::int64_t>(run.out.size() + run.err.size()))) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            throw std::runtime_error("the program stood still for 5 s, or ran far too long");
        }
        pollfd fds[] = {{toChild, POLLOUT, 0}, {fromOut, POLLIN, 0}, {fromErr, POLLIN, 0}};
        poll(fds, 3, kLookEveryMs);
        if (fds[0].revents) {
            const ssize_t got = write(toChild, input.data() + written, input.size() - written);
            if (got > 0) written += static_cast<size_t>(got);
            if (got < 0 || written == input.size()) toChild = (close(toChild), -1);
        }
        std::pair<int*, std::string*> readers[] = {{&fromOut, &run.out}, {&fromErr, &run.err}};
        for (size_t i = 0; i < 2; ++i) {
            if (!fds[i + 1].revents) continue;
            char buffer[65536];
            const ssize_t got = read(*readers[i].first, buffer, sizeof buffer);
            if (got > 0) {
                readers[i].second->append(buffer, static_cast<size_t>(got));
            } else {
                close(*readers[i].first);
                *readers[i].first = -1;
            }
        }
    }
    if (toChild >= 0) close(toChild);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Every file and folder under `folder`, a file with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        contents[entry.path()] = entry.is_regular_file() ? "file " + ReadFile(entry.path()) : "";
    return contents;
}

// Runs case `c` in a folder of its own, with its copies of the history and the clan's list when
// it names them.
Outcome RunCase(const Case& c) {
    char folder[] = "/tmp/skorvik-case-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    caseFolder = folder;
    std::vector<std::string> arguments;
    const auto named = [&](const char* placeholder) {
        return c.appendTo.find(placeholder) != std::string::npos ||
               std::any_of(c.arguments.begin(), c.arguments.end(), [&](const std::string& a) {
                   return a.find(placeholder) != std::string::npos;
               });
    };
    const bool readsHistory = named("@HISTORY@");
    const bool readsClan = named("@CLAN@");
    for (const std::string& argument : c.arguments) arguments.push_back(Filled(argument));
    if (readsHistory) {
        if (settings.historyDb.empty()) throw std::runtime_error(c.name + " needs --history-db");
        std::filesystem::copy_file(settings.historyDb, CaseHistory());
    }
    if (readsClan) std::filesystem::copy_file(settings.cases + "/clan.txt", CaseClan());
    const std::map<std::string, std::string> before = FolderContents(caseFolder);
    std::optional<OneAnswerServer> server;
    if (c.answer) server.emplace(*c.answer);
    Outcome run = RunProgram(arguments, c.input, Filled(c.appendTo),
                             server ? RoutedTo(server->Port()) : std::vector<std::string>());
    server.reset();
    run.folderKept = FolderContents(caseFolder) == before;
    if (std::filesystem::exists(caseFolder + "/records"))
        run.records = ReadFile(caseFolder + "/records");
    std::filesystem::remove_all(folder);
    return run;
}

std::string CommonExpected(const std::string& name, const char* stream) {
    return settings.cases + "/expected/" + name + "." + stream;
}

std::string SystemExpected(const std::string& name, const char* stream) {
    return settings.cases + "/expected/" + settings.system + "/" + name + "." + stream;
}

std::string Expected(const std::string& name, const char* stream) {
    if (!settings.system.empty() && std::filesystem::exists(SystemExpected(name, stream)))
        return SystemExpected(name, stream);
    return CommonExpected(name, stream);
}

class CliCase : public testing::Test {
public:
    explicit CliCase(Case c) : case_(std::move(c)) {}

    void TestBody() override {
        if (!case_.skipped.empty()) GTEST_SKIP() << case_.skipped;
        const Outcome run = RunCase(case_);
        EXPECT_EQ(run.status, case_.status);
        EXPECT_EQ(run.out, Filled(ReadFile(Expected(case_.name, "out"))));
        EXPECT_EQ(run.err, Filled(ReadFile(Expected(case_.name, "err"))));
        const std::string records = Expected(case_.name, "records");
        if (std::filesystem::exists(records)) {
            ASSERT_TRUE(run.records) << "no @TMP@/records";
            EXPECT_EQ(*run.records, Filled(ReadFile(records)));
        } else {
            EXPECT_FALSE(run.records) << "@TMP@/records, and no " << records;
        }
        if (case_.status == 2) {
            EXPECT_TRUE(run.folderKept) << "a usage error changed @TMP@";
        }
    }

private:
    Case case_;
};

// The common file, or on a system only what differs from it; a file of the system's that says
// no more than the common one goes.
void CaptureStream(const std::string& name, const char* stream, const std::string& bytes) {
    if (settings.system.empty()) return WriteFile(CommonExpected(name, stream), bytes);
    const std::string own = SystemExpected(name, stream);
    if (std::filesystem::exists(CommonExpected(name, stream)) &&
        ReadFile(CommonExpected(name, stream)) == bytes) {
        std::filesystem::remove(own);
        return;
    }
    std::filesystem::create_directories(settings.cases + "/expected/" + settings.system);
    WriteFile(own, bytes);
}

// Writes every case's outputs as its expectations; false when a status is not the table's.
bool Capture(const std::vector<Case>& cases) {
    bool same = true;
    for (const Case& c : cases) {
        if (!c.skipped.empty()) continue;
        const Outcome run = RunCase(c);
        CaptureStream(c.name, "out", Unfilled(run.out));
        CaptureStream(c.name, "err", Unfilled(run.err));
        if (run.records) CaptureStream(c.name, "records", Unfilled(*run.records));
        if (run.status != c.status) {
            std::cerr << c.name << ": exit status " << run.status << ", the table says " << c.status
                      << "\n";
            same = false;
        }
    }
    return same;
}

void ReadSettings(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--capture") {
            settings.capture = true;
            continue;
        }
        if (i + 1 == argc) throw std::runtime_error("missing value after " + option);
        const std::string value = argv[++i];
        if (option == "--program") {
            settings.program = value;
        } else if (option == "--wrapper") {
            std::istringstream words(value);
            for (std::string word; words >> word;) settings.wrapper.push_back(word);
        } else if (option == "--cases") {
            settings.cases = value;
        } else if (option == "--pages") {
            settings.pages = value;
        } else if (option == "--host") {
            settings.host = value;
        } else if (option == "--version") {
            settings.version = value;
        } else if (option == "--history-db") {
            settings.historyDb = value;
        } else if (option == "--system") {
            settings.system = value;
        } else {
            throw std::runtime_error("unknown option " + option);
        }
    }
    if (settings.program.empty() || settings.cases.empty() || settings.pages.empty() ||
        settings.host.empty() || settings.version.empty())
        throw std::runtime_error("give --program, --cases, --pages, --host and --version");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    try {
        ReadSettings(argc, argv);
        const std::vector<Case> cases = ReadCases();
        if (settings.capture) return Capture(cases) ? 0 : 1;
        for (const Case& c : cases) {
            testing::RegisterTest("CliCases", c.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [c]() -> testing::Test* { return new CliCase(c); });
        }
    } catch (const std::exception& e) {
        std::cerr << "cli_cases_test: " << e.what() << "\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
