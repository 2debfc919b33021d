// The program with a ladder host that is a name, run by lookup_test, whose resolver never
// answers.
//   lookup_child close      queries from the window and closes it once the lookup has begun;
//                           exits with 0, or 3 when the lookup never began
//   lookup_child time-out   one GET with a time limit of 0.3 s; prints the error message
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/error/exception.h"
#include "gui/qt/main_form.h"
#include "gui/qt/start_up.h"
#include "platform/qt/http/nm_http.h"

namespace {

const char kName[] = "ladder.lookup.test";

// A resolver whose servers never answer. It leaves a mark when a lookup begins, so that the
// test acts only once the lookup is under way, and gives up after a minute, so that a child the
// test lost cannot live on.
std::vector<SocketAddress> Hang(const std::string&) {
    if (std::FILE* mark = std::fopen(std::getenv("SKORVIK_LOOKUP_MARK"), "w")) std::fclose(mark);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return {};
}

int TimeOut(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    TNMHTTP http;
    http.SetResolver(Hang);
    http.TimeOut = 300;
    try {
        http.Get(std::string("http://") + kName + "/");
        std::puts("no error");
    } catch (const Exception& e) {
        std::puts(e.what());
    }
    return 0;
}

int CloseDuringLookup(int argc, char** argv) {
    const QString mark = qEnvironmentVariable("SKORVIK_LOOKUP_MARK");
    bool lookupBegan = false;
    StartUp(argc, argv, kName, [&](TMainForm& form) {
        form.NMHTTP1->SetResolver(Hang);
        form.UserNameUIDEdit->setText(QStringLiteral("Glimmerfang"));
        QTimer::singleShot(0, &form, [&form] { form.LadderInfo->click(); });
        auto* poll = new QTimer(&form);
        QObject::connect(poll, &QTimer::timeout, &form, [&, poll] {
            if (!QFile::exists(mark)) return;
            lookupBegan = true;
            poll->stop();
            form.close();
        });
        poll->start(10);
    });
    return lookupBegan ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "close") == 0) return CloseDuringLookup(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "time-out") == 0) return TimeOut(argc, argv);
    std::fputs("usage: lookup_child close | time-out\n", stderr);
    return 2;
}
