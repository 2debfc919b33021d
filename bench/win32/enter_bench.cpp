// The whole query as a person sees it, in Skorvik.exe's window under Wine: from the Enter key
// in the input box to all nine value labels painted with a sample profile page's fields, over
// loopback with a new connection each time. Its floor, in the same window and run: a plain
// blocking Winsock GET of the same page, the same parse, and the same nine labels set and
// painted. The two take turns, so that both meet the same machine. Beside them, to tell where
// the difference lies: the two GETs alone, and what starting a thread costs under Wine.
//
//   bench_enter.exe [--runs N]    the table's rows on standard output, the details on standard
//                                 error; the sample site is the build's ladder host
#include <fcntl.h>
#include <io.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "blocking_get.h"
#include "core/form/main_form_controls.h"
#include "core/query/ladder_host.h"
#include "core/query/profile_parser.h"
#include "first_paint.h"
#include "gui/win32/ladder_query.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"
#include "platform/win32/message_wait.h"
#include "platform/win32/socket_loop_http.h"
#include "platform/win32/text.h"
#include "table_row.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kUid = "20517";
constexpr auto kLimit = std::chrono::seconds(5);

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<const form::ControlRow*> ValueLabels() {
    std::vector<const form::ControlRow*> labels;
    for (const form::ControlRow& row : form::MainFormControls()) {
        if (row.fieldPart == form::FieldPart::Value) labels.push_back(&row);
    }
    return labels;
}

// Dispatches messages until `done` holds, at most until `deadline`.
template <typename Done>
bool PumpUntil(Application& application, Clock::time_point deadline, Done done) {
    for (;;) {
        application.ProcessMessages();
        if (done()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

void Spin(Application& application, int ms) {
    PumpUntil(application, Clock::now() + std::chrono::milliseconds(ms), [] { return false; });
}

// Waits for every value label to hold text and to have nothing left to paint, then hands the
// frame to the display; the milliseconds since `start`, or -1.
double WaitPainted(Application& application, MainForm& form, Clock::time_point start) {
    const auto labels = ValueLabels();
    const bool painted = PumpUntil(application, start + kLimit, [&] {
        for (const form::ControlRow* row : labels) {
            HWND label = form.Control(row->name);
            if (GetWindowTextLengthW(label) == 0 || GetUpdateRect(label, nullptr, FALSE))
                return false;
        }
        return true;
    });
    if (!painted) return -1;
    FlushWindowSurfaces();
    return MsSince(start);
}

void ClearLabels(Application& application, MainForm& form) {
    for (const form::ControlRow* row : ValueLabels()) form.SetCaption(row->name, L"");
    Spin(application, 20);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    // The rows go to bench/run's table as they are, with no carriage return before each line end.
    _setmode(_fileno(stdout), _O_BINARY);
    int runs = 30;
    if (const wchar_t* given = std::wcsstr(commandLine, L"--runs "))
        runs = std::max(1, std::min(1000, static_cast<int>(std::wcstol(given + 7, nullptr, 10))));
    const std::string site = BuiltInLadderHost();
    const std::size_t colon = site.rfind(':');
    const std::string host = colon == std::string::npos ? site : site.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : site.substr(colon + 1);
    const std::string path = std::string("/index.php?uid=") + kUid;

    Application application(form::kApplicationTitle);
    MessageWait wait(application);
    SocketLoopHttp http(nullptr, &wait);  // Windows sockets start with it
    // A query that fails shows its error in a box that waits for a click: the site must
    // answer before any is timed.
    if (BlockingGet(host, port, path).find(kUid) == std::string::npos) {
        std::fprintf(stderr, "bench_enter: no profile page from %s\n", site.c_str());
        return 1;
    }
    // When the query's GET began and ended, for the parts of the Enter figure.
    Clock::time_point getStart{}, getEnd{};
    const HttpGet get = [&](const std::string& address) {
        getStart = Clock::now();
        auto body = *http.Get(address).body;
        getEnd = Clock::now();
        return body;
    };
    std::vector<double> toGet, inGet, afterGet;
    MainForm form(application, site);
    form.Query = [&get](MainForm& f) { RunLadderQuery(f, get); };
    form.Show(SW_SHOWNORMAL);
    Spin(application, 200);
    SendMessageW(form.Control("UserNameRB"), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(form.Control("UIDRB"), BM_SETCHECK, BST_CHECKED, 0);
    HWND input = form.Control("UserNameUIDEdit");
    SetWindowTextW(input, WideFromUtf8(kUid).c_str());
    SetFocus(input);
    const std::wstring uid = WideFromUtf8(kUid);

    const std::string address = "http://" + site + path;
    std::vector<double> enter, floor, getOnly, blockingGet, thread;
    int wrong = 0;
    for (int run = 0; run < runs; ++run) {
        ClearLabels(application, form);
        auto start = Clock::now();
        // The key as the keyboard brings it: through the loop and the dialog manager, which
        // passes Enter on to the box as a character.
        PostMessageW(input, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        const double ms = WaitPainted(application, form, start);
        if (ms < 0 || form.Text("Label9") != uid)
            ++wrong;
        else {
            enter.push_back(ms);
            toGet.push_back(std::chrono::duration<double, std::milli>(getStart - start).count());
            inGet.push_back(std::chrono::duration<double, std::milli>(getEnd - getStart).count());
            afterGet.push_back(ms -
                               std::chrono::duration<double, std::milli>(getEnd - start).count());
        }

        ClearLabels(application, form);
        start = Clock::now();
        std::string body = BlockingGet(host, port, path);
        if (body.empty()) {
            ++wrong;
            continue;
        }
        form.Lines().SetText(std::move(body));
        const ProfileCuts cuts = ParseProfilePage(form.Lines());
        for (const form::ControlRow* row : ValueLabels())
            form.SetCaption(row->name, WideFromWindows1251(cuts[row->field]));
        const double floorMs = WaitPainted(application, form, start);
        if (floorMs < 0 || form.Text("Label9") != uid)
            ++wrong;
        else
            floor.push_back(floorMs);

        // The GETs alone, without the window's part.
        start = Clock::now();
        try {
            if (http.Get(address).body->empty()) ++wrong;
        } catch (...) {
            ++wrong;
        }
        getOnly.push_back(MsSince(start));
        start = Clock::now();
        if (BlockingGet(host, port, path).empty()) ++wrong;
        blockingGet.push_back(MsSince(start));
        // What the program's name lookup waits for before it looks anything up.
        std::promise<void> running;
        start = Clock::now();
        std::thread lookup([&running] { running.set_value(); });
        running.get_future().wait();
        thread.push_back(MsSince(start));
        lookup.join();
    }
    std::fprintf(stderr,
                 "enter to painted ms: median %.3f of %zu; floor (blocking Winsock GET + parse + "
                 "labels) ms: median %.3f of %zu; %d wrong\n",
                 Median(enter), enter.size(), Median(floor), floor.size(), wrong);
    std::fprintf(
        stderr,
        "GET alone ms: the window's GET median %.3f, blocking Winsock median %.3f; a thread "
        "started until it runs ms: median %.3f\n",
        Median(getOnly), Median(blockingGet), Median(thread));
    std::fprintf(stderr,
                 "enter to painted, in parts ms: Enter to the GET median %.3f, the GET in the "
                 "window median %.3f, the GET to painted median %.3f\n",
                 Median(toGet), Median(inGet), Median(afterGet));
    WriteRow(
        stdout,
        "Windows, Wine: Enter to nine labels painted (vs blocking Winsock GET + parse + paint)",
        Median(enter), Median(floor), "ms", "ratio 1.1");
    WriteRow(stdout, "  of which the GET alone (the window's vs blocking Winsock GET)",
             Median(getOnly), Median(blockingGet), "ms", "none");
    WriteRow(stdout, "  a thread started until it runs, as the name lookup's (vs nothing)",
             Median(thread), -1, "ms", "none");
    return wrong == 0 ? 0 : 1;
}
