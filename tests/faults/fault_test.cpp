// Hostile servers, each met through the window as a user meets them: a query for a player
// whose fields are already shown, then a query the server spoils. Every case ends in a clear
// error box (the fields of the player before stay) or in a sound result (the fields of this
// answer, empty ones included), and the next query works.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "endless_server.h"
#include "gui/qt/memo.h"
#include "platform/qt/label.h"
#include "support/main_form_fixture.h"
#include "support/profile_page_fixture.h"

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr qint64 kMiB = 1024 * 1024;
// A page trickled one byte every 50 ms takes seconds by design.
constexpr auto kTrickledLimit = 2 * kQueryLimit;

// The shortest page the UID cut reads, so that a byte-by-byte answer stays short.
QByteArray UidAnswer(const QByteArray& uid, const QByteArray& status = "200 OK") {
    return "HTTP/1.0 " + status + "\r\n\r\n<tr><td>UID: </td><td>" + uid +
           "</td></tr>    <tr><td>Level: </td>\r\n";
}

QByteArray FullPage(const QByteArray& uid) {
    return Page({ProfileLine("Vasya", uid), StatsLine()});
}

QByteArray WithLength(const QByteArray& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

Script Then(std::initializer_list<ScriptStep> steps) { return Script(steps); }

std::vector<Script> RedirectLoop() {
    return std::vector<Script>(
        6, Then({step::readRequest(), step::send("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n"),
                 step::close()}));
}

enum class How {
    Click,            // one click on the button
    Trickle,          // one click, and the window is asked to repaint while the answer trickles
    TwentyEnters,     // Enter pressed twenty times while the query runs
    CloseDuringWait,  // the window is closed while the query waits
};

struct FaultCase {
    const char* name;
    // The connections of the spoiled query, made only when the case runs: some are large.
    std::vector<Script> (*scripts)() = nullptr;
    // Or a server whose answer never ends: these bytes, then the chunk for ever.
    QByteArray endlessPrefix = {};
    QByteArray endlessChunk = {};
    QStringList boxes = {};  // what the user is told, in order
    QString uid = {};        // the UID the window shows afterwards
    How how = How::Click;
    int timeOutMs = 1000;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const QString kBefore = QStringLiteral("111");
const QString kTimedOut = QStringLiteral("Timed out: the ladder site sent nothing for 1 second.");
const QString kHeaderCap = QStringLiteral("The page's header is larger than 1 MiB.");
const QString kBodyCap = QStringLiteral("The page is larger than 64 MiB.");

const FaultCase kFaultCases[] = {
    {"closes_at_once",
     +[] {
         return std::vector<Script>{Then({step::readRequest(), step::close()})};
     },
     {},
     {},
     {},
     ""},
    {"reset_in_the_middle_of_the_body",
     +[] {
         return std::vector<Script>{
             Then({step::readRequest(), step::send(HttpAnswer(FullPage("808")).first(300)),
                   step::sleep(50ms), step::reset()})};
     },
     {},
     {},
     {"10054: Connection reset by peer."},
     kBefore},
    {"accepts_and_stays_silent",
     +[] { return std::vector<Script>{Then({step::holdOpen()})}; },
     {},
     {},
     {kTimedOut},
     kBefore},
    {"page_trickled_one_byte_every_50_ms",
     +[] {
         return std::vector<Script>{Then(
             {step::readRequest(), step::sendInPieces(UidAnswer("808"), 1, 50ms), step::close()})};
     },
     {},
     {},
     {},
     "808",
     How::Trickle},
    {"lf_only_line_ends",
     +[] {
         const QByteArray body = ProfileLine("Vasya", "808") + "\n" + StatsLine() + "\n";
         return std::vector<Script>{OneAnswer("HTTP/1.0 200 OK\n\n" + body)};
     },
     {},
     {},
     {},
     "808"},
    {"first_line_is_not_http",
     +[] { return std::vector<Script>{OneAnswer("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")}; },
     {},
     {},
     {},
     ""},
    {"header_never_ends",
     nullptr,
     "HTTP/1.0 200 OK\r\n",
     "X-Pad: " + QByteArray(1000, 'a') + "\r\n",
     {kHeaderCap},
     kBefore},
    {"header_of_several_mib",
     +[] {
         return std::vector<Script>{
             OneAnswer("HTTP/1.0 200 OK\r\nX-Big: " + QByteArray(4 * kMiB, 'a') + "\r\n\r\n" +
                       FullPage("808"))};
     },
     {},
     {},
     {kHeaderCap},
     kBefore},
    {"body_past_the_cap",
     +[] { return std::vector<Script>{OneAnswer(HttpAnswer(QByteArray(64 * kMiB + 1, 'x')))}; },
     {},
     {},
     {kBodyCap},
     kBefore},
    {"endless_body",
     nullptr,
     "HTTP/1.0 200 OK\r\n\r\n",
     QByteArray(64 * 1024, 'x'),
     {kBodyCap},
     kBefore},
    {"whole_answer_with_its_length_then_held_open",
     +[] {
         return std::vector<Script>{Then(
             {step::readRequest(), step::send(WithLength(FullPage("808"))), step::holdOpen()})};
     },
     {},
     {},
     {},
     "808"},
    {"whole_answer_without_length_then_held_open",
     +[] {
         return std::vector<Script>{Then(
             {step::readRequest(), step::send(HttpAnswer(FullPage("808"))), step::holdOpen()})};
     },
     {},
     {},
     {kTimedOut},
     kBefore},
    {"redirect_loop", RedirectLoop, {}, {}, {"Too many redirects."}, kBefore},
    {"redirect_without_location",
     +[] { return std::vector<Script>{OneAnswer("HTTP/1.0 302 Found\r\n\r\n<p>Moved</p>")}; },
     {},
     {},
     {},
     ""},
    {"status_299",
     +[] { return std::vector<Script>{OneAnswer(HttpAnswer(FullPage("808"), "299 Odd"))}; },
     {},
     {},
     {},
     "808"},
    {"status_304_then_held_open",
     +[] {
         return std::vector<Script>{
             Then({step::readRequest(), step::send("HTTP/1.0 304 Not Modified\r\n\r\n"),
                   step::holdOpen()})};
     },
     {},
     {},
     {},
     ""},
    {"twenty_enter_presses_during_a_slow_query",
     +[] {
         return std::vector<Script>{Then(
             {step::readRequest(), step::sendInPieces(UidAnswer("808"), 1, 50ms), step::close()})};
     },
     {},
     {},
     QStringList(19, QStringLiteral("Already connected.")),
     "808",
     How::TwentyEnters},
    {"window_closed_during_a_wait",
     +[] {
         return std::vector<Script>{Then({step::readRequest(), step::holdOpen()})};
     },
     {},
     {},
     {},
     kBefore,
     How::CloseDuringWait,
     10'000},
};

class FaultTest : public MainFormTest, public testing::WithParamInterface<FaultCase> {
protected:
    // A query that works, with its fields shown and no box. A window that fails the one before
    // the spoiled query has failed the case, which ends there instead of waiting again.
    void QueryWorks(const QByteArray& uid) {
        const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_EQ(form->Label9->Caption(), QString::fromLatin1(uid));
        EXPECT_EQ(form->Label14->Caption(), QStringLiteral("61"));
    }

    std::vector<SeenBox> RunQuery(How how) {
        switch (how) {
            case How::Click:
                return AnswerBoxes([&] { form->LadderInfo->click(); });
            case How::Trickle:
                return Trickle();
            case How::TwentyEnters:
                return TwentyEnters();
            case How::CloseDuringWait:
                return CloseDuringWait();
        }
        return {};
    }

    // The window paints while it waits for the bytes.
    std::vector<SeenBox> Trickle() {
        watch.SetLimit(kTrickledLimit);
        PaintCounter paints;
        form->installEventFilter(&paints);
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, form.get(), [&] { form->update(); });
        repaint.start(100);
        const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
        form->removeEventFilter(&paints);
        EXPECT_GE(paints.count, 10) << "the window stopped painting during the query";
        return boxes;
    }

    // Enter in the box while the query runs, again each time the refusal has been read.
    std::vector<SeenBox> TwentyEnters() {
        watch.SetLimit(kTrickledLimit);
        int presses = 1;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, form.get(), [&] {
            if (presses == 20 || QApplication::activeModalWidget() || !form->NMHTTP1->Busy())
                return;
            ++presses;
            QTest::keyClick(form->UserNameUIDEdit, Qt::Key_Return);
        });
        press.start(20);
        const auto boxes =
            AnswerBoxes([&] { QTest::keyClick(form->UserNameUIDEdit, Qt::Key_Return); });
        EXPECT_EQ(presses, 20) << "the query ended before every press was made";
        return boxes;
    }

    // The window goes at once, before its time limit could end the wait, and shows nothing. The
    // bound is that limit, not a speed: a loaded machine makes "at once" seconds.
    std::vector<SeenBox> CloseDuringWait() {
        QTimer::singleShot(200, form.get(), [&] { form->close(); });
        QElapsedTimer clock;
        clock.start();
        const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
        EXPECT_LT(clock.elapsed(), form->NMHTTP1->TimeOut);
        EXPECT_FALSE(form->isVisible());
        form->show();
        return boxes;
    }

    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    };
};

bool HoldsOpen(const std::vector<Script>& scripts) {
    return std::any_of(scripts.begin(), scripts.end(), [](const Script& script) {
        return std::any_of(script.begin(), script.end(), [](const ScriptStep& s) {
            return s.kind == ScriptStep::Kind::HoldOpen;
        });
    });
}

// The window keeps its host, so its site serves all three queries: the one before, the spoiled
// one and the one after. A spoiled query whose server never lets go, or never ends its answer,
// is sent on to that server of its own, which the site serving one connection after another
// would wait for.
TEST_P(FaultTest, EndsInAClearErrorOrASoundResultAndTheWindowGoesOn) {
    const FaultCase& c = GetParam();
    std::vector<Script> site = {OneAnswer(HttpAnswer(FullPage(kBefore.toLatin1())))};
    std::unique_ptr<ScriptedServer> scripted;
    std::unique_ptr<EndlessServer> endless;
    const ScriptedServer* spoiler = nullptr;  // what serves the spoiled query's connections
    std::vector<Script> scripts = c.scripts ? c.scripts() : std::vector<Script>();
    int connections = static_cast<int>(scripts.size());
    const QString path = QStringLiteral("/index.php?username=Vasya");
    if (c.scripts && !HoldsOpen(scripts)) {
        site.insert(site.end(), scripts.begin(), scripts.end());
    } else if (c.scripts) {
        scripted = std::make_unique<ScriptedServer>(std::move(scripts));
        spoiler = scripted.get();
        site.push_back(RedirectTo(scripted->url(path)));
    } else {
        endless = std::make_unique<EndlessServer>(c.endlessPrefix, c.endlessChunk);
        site.push_back(RedirectTo("http://" + QString::fromLatin1(endless->hostText()) + path));
    }
    site.push_back(OneAnswer(HttpAnswer(FullPage("222"))));
    const ScriptedServer server(std::move(site));
    if (c.scripts && !spoiler) spoiler = &server;
    UseServer(server);
    form->NMHTTP1->TimeOut = c.timeOutMs;
    form->UserNameUIDEdit->setText(QStringLiteral("Vasya"));
    ASSERT_NO_FATAL_FAILURE(QueryWorks(kBefore.toLatin1()));
    const QByteArray memoBefore = form->Memo1->Text();
    // The site's own count holds the query before.
    if (spoiler == &server) connections += 1;

    const std::vector<SeenBox> boxes = RunQuery(c.how);

    QStringList told;
    for (const SeenBox& box : boxes) {
        told << box.text;
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }
    EXPECT_EQ(told, c.boxes);
    EXPECT_EQ(form->Label9->Caption(), c.uid);
    // An exchange that failed leaves the page before in the line store, as it leaves its fields.
    if (c.uid == kBefore) {
        EXPECT_EQ(form->Memo1->Text(), memoBefore);
    }
    if (spoiler && c.how != How::CloseDuringWait) {
        EXPECT_EQ(spoiler->connectionsAccepted(), connections);
    }
    EXPECT_FALSE(form->NMHTTP1->Busy());
    EXPECT_TRUE(form->LadderInfo->isEnabled());

    scripted.reset();
    endless.reset();
    QueryWorks("222");
}

INSTANTIATE_TEST_SUITE_P(Servers, FaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
