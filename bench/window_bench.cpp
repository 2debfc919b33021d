// The window as the program builds it, on loopback servers of its own:
//  - waiting: the CPU time the process uses during a query to a server that takes the
//    request and stays silent, against the same window sitting idle;
//  - responsiveness: the longest gap between two ticks of a 5 ms timer while a sample page
//    trickles in, and while the largest page the window accepts is received and parsed,
//    against the same timer in the idle window.
//
//   bench_window [--rows FILE] [--wait-seconds S] [--repeats N]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/qt/main_form.h"
#include "page_generator.h"
#include "platform/qt/application.h"
#include "platform/qt/label.h"
#include "support/profile_page_fixture.h"
#include "support/scripted_server.h"

namespace {

using namespace std::chrono_literals;

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string Join(const std::vector<double>& values) {
    std::string text;
    char number[32];
    for (double v : values) {
        std::snprintf(number, sizeof number, text.empty() ? "%.2f" : " %.2f", v);
        text += number;
    }
    return text;
}

void WriteRow(const std::string& file, const std::string& figure, double a, double b,
              const char* unit, const char* goal) {
    std::printf("%-58s %10.3f %10.3f %s\n", figure.c_str(), a, b, unit);
    if (file.empty()) return;
    if (std::FILE* out = std::fopen(file.c_str(), "a")) {
        std::fprintf(out, "%s\t%.6g\t%.6g\t%s\t%s\n", figure.c_str(), a, b, unit, goal);
        std::fclose(out);
    }
}

// Lets the event loop run for a while.
void Spin(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// A 5 ms timer that keeps the longest gap between two of its ticks, or between the last tick
// and the end of the measurement.
class TickGaps {
public:
    TickGaps() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        longestNs_ = 0;
        clock_.start();
        lastNs_ = 0;
        timer_.start();
    }
    double StopMs() {
        Tick();
        timer_.stop();
        return static_cast<double>(longestNs_) / 1e6;
    }

private:
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, now - lastNs_);
        lastNs_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

// Any box a failed query opens would wait for a user; this one closes them and counts them.
class BoxCloser {
public:
    BoxCloser() {
        timer_.setInterval(200);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++closed;
                box->close();
            }
        });
        timer_.start();
    }
    int closed = 0;

private:
    QTimer timer_;
};

// A window keeps its host: each server gets a window of its own, shown and settled before
// anything is measured.
class Bench {
public:
    void Open(const std::string& host) {
        form_.reset();
        form_ = std::make_unique<TMainForm>(host);
        form_->show();
        for (int i = 0; i < 100 && !(form_->windowHandle() && form_->windowHandle()->isExposed());
             ++i)
            Spin(20ms);
        Spin(300ms);
    }
    void Open(const ScriptedServer& server) { Open(server.hostText().toStdString()); }
    TMainForm& Form() { return *form_; }

    // One query by UID through the window's own button.
    double Query() {
        form_->UIDRB->setChecked(true);
        form_->UserNameUIDEdit->setText(QStringLiteral("20517"));
        QElapsedTimer clock;
        clock.start();
        form_->LadderInfo->click();
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    BoxCloser boxes;

private:
    std::unique_ptr<TMainForm> form_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string rows;
    int waitSeconds = 10, repeats = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) rows = argv[i + 1];
        if (std::strcmp(argv[i], "--wait-seconds") == 0)
            waitSeconds = std::clamp(std::atoi(argv[i + 1]), 1, 30);
        if (std::strcmp(argv[i], "--repeats") == 0)
            repeats = std::clamp(std::atoi(argv[i + 1]), 1, 20);
    }
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Skorvik v.0.1"));
    Bench bench;
    // A port where nothing answers: the idle window asks nothing.
    bench.Open("127.0.0.1:9");
    TickGaps ticks;

    // Idle floors: a window with no query, for the same kind of span.
    std::vector<double> idleCpu, idleGap;
    for (int r = 0; r < repeats; ++r) {
        const double cpu = CpuSeconds(RUSAGE_SELF);
        Spin(std::chrono::seconds(waitSeconds));
        idleCpu.push_back((CpuSeconds(RUSAGE_SELF) - cpu) / waitSeconds * 100);
        ticks.Start();
        Spin(1000ms);
        idleGap.push_back(ticks.StopMs());
    }

    // Waiting: the server reads the request, then says nothing until it closes.
    std::vector<double> waitCpu, waitGuiCpu;
    for (int r = 0; r < repeats; ++r) {
        ScriptedServer server(
            {{step::readRequest(), step::sleep(std::chrono::seconds(waitSeconds)), step::close()}});
        bench.Open(server);
        const double cpu = CpuSeconds(RUSAGE_SELF), gui = CpuSeconds(RUSAGE_THREAD);
        const double wall = bench.Query();
        waitCpu.push_back((CpuSeconds(RUSAGE_SELF) - cpu) / wall * 100);
        waitGuiCpu.push_back((CpuSeconds(RUSAGE_THREAD) - gui) / wall * 100);
    }

    // Trickle: a sample page in 16-byte pieces, 5 ms apart.
    QFile sample(QStringLiteral(SAMPLE_PAGES "/vasya.html"));
    const QByteArray page = sample.open(QIODevice::ReadOnly) ? sample.readAll() : QByteArray();
    std::vector<double> trickleGap;
    int trickleWrong = 0;
    for (int r = 0; r < repeats; ++r) {
        ScriptedServer server(
            {{step::readRequest(), step::sendInPieces(fixture::HttpAnswer(page), 16, 5ms),
              step::close()}});
        bench.Open(server);
        ticks.Start();
        bench.Query();
        trickleGap.push_back(ticks.StopMs());
        if (bench.Form().Label9->Caption() != QStringLiteral("20517")) ++trickleWrong;
    }

    // The largest page the window takes (its body limit), markers near the end, sent at once.
    const QByteArray big =
        QByteArray::fromStdString(GeneratedProfilePage(TNMHTTP::kDefaultMaxBodySize - 4096));
    std::vector<double> bigGap, bigQuery;
    int bigWrong = 0;
    for (int r = 0; r < repeats; ++r) {
        ScriptedServer server(
            {{step::readRequest(), step::send(fixture::HttpAnswer(big)), step::close()}});
        bench.Open(server);
        ticks.Start();
        bigQuery.push_back(bench.Query() * 1e3);
        bigGap.push_back(ticks.StopMs());
        if (bench.Form().Label9->Caption() != QStringLiteral("807")) ++bigWrong;
    }

    std::printf(
        "idle CPU %%: %s\nidle longest gap ms: %s\nwaiting CPU %% (process): %s\nwaiting CPU %% "
        "(GUI thread): %s\n"
        "trickle longest gap ms: %s (%d wrong)\nbig page longest gap ms: %s, query ms: %s (%d "
        "wrong)\n"
        "error boxes closed: %d\n",
        Join(idleCpu).c_str(), Join(idleGap).c_str(), Join(waitCpu).c_str(),
        Join(waitGuiCpu).c_str(), Join(trickleGap).c_str(), trickleWrong, Join(bigGap).c_str(),
        Join(bigQuery).c_str(), bigWrong, bench.boxes.closed);
    const std::string secs = std::to_string(waitSeconds) + " s";
    WriteRow(rows, "Waiting: CPU, " + secs + " query to a silent server (vs idle)", Median(waitCpu),
             Median(idleCpu), "% core", "below 1");
    WriteRow(rows, "Responsiveness: longest 5 ms tick gap, trickle (vs idle)", Median(trickleGap),
             Median(idleGap), "ms", "atmost 20");
    WriteRow(rows, "Responsiveness: longest tick gap, largest page taken (64 MiB, vs idle)",
             Median(bigGap), Median(idleGap), "ms", "atmost 50");
    WriteRow(rows, "  whole query of that page (vs idle gap)", Median(bigQuery), Median(idleGap),
             "ms", "none");
    const bool ok = trickleWrong == 0 && bigWrong == 0 && bench.boxes.closed == 0;
    if (!ok) std::fprintf(stderr, "bench_window: some queries did not show the page's fields\n");
    return ok ? 0 : 1;
}
