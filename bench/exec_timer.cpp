// Runs two programs many times, taking turns, and reports the median time and the median
// peak memory (maximum resident set) of each as table rows.
//
//   bench_exec --figure NAME --mode exit|paint|mapped --runs N [--time-goal G]
//              [--memory-goal G] [--rows FILE] -- PROGRAM ARGS... --vs PEER ARGS...
//
// Times run from just before fork to: the program's exit (exit); the "painted NS" line the
// program writes once its window has painted (paint), NS being its CLOCK_MONOTONIC reading, or
// a bare "painted" line, for a program that cannot read this clock (a Windows program under
// Wine), which is then timed when the line arrives; the first top-level window mapped on the X
// display in DISPLAY, on the root or inside a virtual desktop such as Wine's (mapped: the program
// is then sent SIGTERM). Every wait is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "table_row.h"

#ifdef SKORVIK_BENCH_XCB
#include <xcb/xcb.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the clock the probes print
constexpr int kWaitLimitMs = 20'000;

enum class Mode { Exit, Paint, Mapped };

struct Sample {
    double ms = -1;
    double rssMiB = -1;
};

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

int MsLeft(long long deadlineNs) {
    return static_cast<int>(std::max<long long>(0, (deadlineNs - NowNs()) / 1'000'000));
}

#ifdef SKORVIK_BENCH_XCB
xcb_connection_t* display = nullptr;

bool OpenDisplay() {
    display = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(display);
    return true;
}

// A virtual desktop (Wine's) is a window of the root's that holds the programs' top-level
// windows: they are mapped one level down, where the root's own events do not tell. Every
// window of the root is watched as well, again before each run.
void WatchDesktops() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(display, xcb_query_tree(display, screen->root), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        xcb_change_window_attributes(display, children[i], XCB_CW_EVENT_MASK, &mask);
    std::free(tree);
    xcb_flush(display);
}

void DrainEvents() {
    WatchDesktops();
    while (xcb_generic_event_t* event = xcb_poll_for_event(display)) std::free(event);
}

// A program's window: mapped on the root and not a menu or a tooltip, or inside a desktop
// (which makes every window override-redirect) and larger than the 1 x 1 helper windows a
// program keeps there.
bool IsProgramWindow(const xcb_map_notify_event_t& map) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    if (map.event == screen->root) return !map.override_redirect;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(display, xcb_get_geometry(display, map.window), nullptr);
    const bool large = geometry && geometry->width > 1 && geometry->height > 1;
    std::free(geometry);
    return large;
}

// Waits for the next program window to be mapped; false when none is within the limit.
bool WaitForMap(long long deadlineNs, long long& mappedNs) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(display)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                IsProgramWindow(*reinterpret_cast<xcb_map_notify_event_t*>(event));
            std::free(event);
            if (mapped) {
                mappedNs = NowNs();
                return true;
            }
        }
        pollfd fd{xcb_get_file_descriptor(display), POLLIN, 0};
        const int left = MsLeft(deadlineNs);
        if (left == 0 || xcb_connection_has_error(display)) return false;
        if (poll(&fd, 1, left) < 0 && errno != EINTR) return false;
    }
}
#endif

// Reads the "painted NS" or "painted" line from the probe's pipe.
bool ReadPainted(int fd, long long deadlineNs, long long& paintedNs) {
    std::string text;
    char buffer[256];
    while (text.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        const int left = MsLeft(deadlineNs);
        if (left == 0) return false;
        const int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        text.append(buffer, static_cast<size_t>(got));
    }
    if (std::sscanf(text.c_str(), "painted %lld", &paintedNs) == 1) return true;
    paintedNs = NowNs();
    return text.compare(0, 7, "painted") == 0;
}

// Waits for the child to end, killing it when it outlives the limit; returns its peak RSS.
double Reap(pid_t pid, long long deadlineNs) {
    rusage usage{};
    int status = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (MsLeft(deadlineNs) == 0) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return -1;
        }
        usleep(1000);
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Sample RunOnce(Mode mode, const std::vector<char*>& argv) {
    int pipeFds[2] = {-1, -1};
    if (mode == Mode::Paint && pipe(pipeFds) != 0) return {};
#ifdef SKORVIK_BENCH_XCB
    if (mode == Mode::Mapped) DrainEvents();
#endif
    const long long startNs = NowNs();
    const long long deadlineNs = startNs + kWaitLimitMs * 1'000'000LL;
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(mode == Mode::Paint ? pipeFds[1] : null, STDOUT_FILENO);
        if (mode == Mode::Paint) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Sample sample;
    long long endNs = -1;
    if (mode == Mode::Paint) {
        close(pipeFds[1]);
        long long paintedNs = 0;
        if (ReadPainted(pipeFds[0], deadlineNs, paintedNs)) endNs = paintedNs;
        close(pipeFds[0]);
    }
#ifdef SKORVIK_BENCH_XCB
    if (mode == Mode::Mapped) {
        long long mappedNs = 0;
        if (WaitForMap(deadlineNs, mappedNs)) endNs = mappedNs;
        kill(pid, SIGTERM);
    }
#endif
    const double rss = Reap(pid, deadlineNs);
    if (mode == Mode::Exit && rss >= 0) endNs = NowNs();
    if (endNs < 0 || rss < 0) return {};
    sample.ms = static_cast<double>(endNs - startNs) / 1e6;
    sample.rssMiB = rss;
    return sample;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: bench_exec --figure NAME --mode exit|paint|mapped --runs N [--time-goal G] "
        "[--memory-goal G] [--rows FILE] -- PROGRAM ARGS... --vs PEER ARGS...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string figure, rows, timeGoal = "none", memoryGoal = "none";
    Mode mode = Mode::Exit;
    int runs = 10;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--figure")
            figure = value;
        else if (option == "--rows")
            rows = value;
        else if (option == "--time-goal")
            timeGoal = value;
        else if (option == "--memory-goal")
            memoryGoal = value;
        else if (option == "--runs")
            runs = std::clamp(std::atoi(value), 1, 1000);
        else if (option == "--mode") {
            const std::string m = value;
            if (m == "exit")
                mode = Mode::Exit;
            else if (m == "paint")
                mode = Mode::Paint;
            else if (m == "mapped")
                mode = Mode::Mapped;
            else
                return Usage();
        } else {
            return Usage();
        }
    }
    std::vector<char*> commands[2];
    int which = 0;
    for (++i; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vs") == 0 && which == 0) {
            which = 1;
            continue;
        }
        commands[which].push_back(argv[i]);
    }
    if (figure.empty() || commands[0].empty() || commands[1].empty()) return Usage();
    commands[0].push_back(nullptr);
    commands[1].push_back(nullptr);
    if (mode == Mode::Mapped) {
#ifdef SKORVIK_BENCH_XCB
        if (!OpenDisplay()) {
            std::fprintf(stderr, "bench_exec: cannot open the X display\n");
            return 1;
        }
#else
        std::fprintf(stderr, "bench_exec: built without xcb, no mapped mode\n");
        return 1;
#endif
    }

    std::vector<double> ms[2], rss[2];
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        // Taking turns, the first one changing each round, spreads the machine's drift evenly.
        for (int k = 0; k < 2; ++k) {
            const int c = (run + k) % 2;
            const Sample s = RunOnce(mode, commands[c]);
            if (s.ms < 0) ++failed;
            ms[c].push_back(s.ms);
            rss[c].push_back(s.rssMiB);
        }
    }
    const double t0 = Median(ms[0]), t1 = Median(ms[1]), m0 = Median(rss[0]), m1 = Median(rss[1]);
    std::printf(
        "%s: %d runs each, %d failed\n  %-12s median %.2f ms, peak RSS %.1f MiB\n  %-12s median "
        "%.2f ms, "
        "peak RSS %.1f MiB\n",
        figure.c_str(), runs, failed, "program", t0, m0, "peer", t1, m1);
    WriteRow(rows, figure + ", time", t0, t1, "ms", timeGoal);
    if (memoryGoal != "skip") WriteRow(rows, figure + ", peak memory", m0, m1, "MiB", memoryGoal);
    return failed == 2 * runs ? 1 : 0;
}
