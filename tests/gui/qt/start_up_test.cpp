// The program's own start-up, the function main() calls: every box it shows carries the title
// it sets, the boxes of a query as well as the one of a failed start.
#include "gui/qt/start_up.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "core/error/exception.h"
#include "gui/qt/main_form.h"
#include "platform/qt/label.h"
#include "support/modal_boxes.h"
#include "support/profile_page_fixture.h"
#include "support/scripted_server.h"
#include "support/window_watch.h"

namespace {

using namespace fixture;

const QString kTitle = QStringLiteral("Skorvik v.0.1");

// Runs the start-up as main() does, on `ladderHost`, with `beforeRun` seeing the window before it
// is shown.
int RunStartUp(const std::function<void(TMainForm&)>& beforeRun,
               const std::string& ladderHost = "127.0.0.1:9") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static char name[] = "start_up_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    return StartUp(argc, argv, ladderHost, beforeRun);
}

TEST(StartUpTest, TheServerErrorBoxAndTheErrorBoxCarryTheTitle) {
    const QByteArray crash = "PHP has encountered an Access Violation at 0040B2C1";
    ScriptedServer server({OneAnswer(HttpAnswer(Page({crash, ProfileLine()}))),
                           OneAnswer("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                                     std::to_string(closedLoopbackPort()) + "/index.php\r\n\r\n")});
    std::vector<SeenBox> boxes;
    QString uid;
    const int exitCode = RunStartUp(
        [&](TMainForm& form) {
            QTimer::singleShot(0, &form, [&] {
                const WindowWatch watch;
                const BoxCloser closer;
                form.LadderInfo->click();
                uid = form.Label9->Caption();
                form.LadderInfo->click();
                boxes = closer.Seen();
                form.close();
            });
        },
        server.hostText().toStdString());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(uid, QStringLiteral("807"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, kTitle);
    EXPECT_EQ(boxes[0].text, QString::fromLatin1(crash));
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[1].caption, kTitle);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Connection Failed."));
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
}

struct FailedStartCase {
    const char* name;
    void (*fail)();
    const char* shown;
};

void PrintTo(const FailedStartCase& c, std::ostream* os) { *os << c.name; }

const FailedStartCase kFailedStarts[] = {
    {"error_of_the_program_is_shown_with_a_full_stop",
     [] { throw ESockError("Initializaton of windows sockets failed"); },
     "Initializaton of windows sockets failed."},
    {"any_other_failure_shows_an_empty_box", [] { throw 7; }, ""},
};

class FailedStartTest : public testing::TestWithParam<FailedStartCase> {};

// A failure while the window is made shows one box, and the window never comes up.
TEST_P(FailedStartTest, ShowsOneBoxWithTheTitleAndEndsWithZero) {
    std::optional<BoxCloser> closer;
    bool shown = false;
    const int exitCode = RunStartUp([&](TMainForm& form) {
        closer.emplace();
        // Runs in the box's own loop, the only one that turns after the failure.
        QTimer::singleShot(0, &form, [&] { shown = form.isVisible(); });
        GetParam().fail();
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(closer->Seen().size(), 1u);
    EXPECT_EQ(closer->Seen()[0].caption, kTitle);
    EXPECT_EQ(closer->Seen()[0].text, QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(closer->Seen()[0].icon, QMessageBox::Critical);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedStartTest, testing::ValuesIn(kFailedStarts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
