// A host that never answers the connection: on loopback, a listening socket whose queue of
// connections is full and that never accepts leaves a new connection's handshake unanswered.
// The window stays live while it waits, the time limit names the connect phase, and closing
// the window ends the wait at once.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <vector>

#include "platform/qt/label.h"
#include "support/main_form_fixture.h"
#include "support/profile_page_fixture.h"

namespace {

// A loopback port whose listener's queue is full: connections to it stay half open.
class UnansweringHost {
public:
    UnansweringHost() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listener_, 0), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        // Fill the queue until a connection goes unanswered; a bounded number of tries.
        for (int i = 0; i < 16 && !full_; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            fillers_.push_back(fd);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) continue;
            EXPECT_EQ(errno, EINPROGRESS);
            pollfd wait = {fd, POLLOUT, 0};
            full_ = poll(&wait, 1, 200) == 0;
        }
    }
    ~UnansweringHost() {
        for (const int fd : fillers_) close(fd);
        close(listener_);
    }

    bool full() const { return full_; }
    QString hostText() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    int listener_ = -1;
    quint16 port_ = 0;
    bool full_ = false;
    std::vector<int> fillers_;
};

class ConnectPhaseTest : public MainFormTest {
protected:
    // The window's site sends its first query on to the host that never answers, and answers
    // the next one itself.
    void SetUp() override {
        MainFormTest::SetUp();
        ASSERT_TRUE(host.full()) << "the listener's queue did not fill";
        UseServer(site);
        form->UserNameUIDEdit->setText(QStringLiteral("Vasya"));
    }

    // A query that works, afterwards: the window goes on.
    void NextQueryWorks() {
        const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(form->Label9->Caption(), QStringLiteral("222"));
    }

    UnansweringHost host;
    ScriptedServer site{
        {RedirectTo(QStringLiteral("http://%1/index.php?username=Vasya").arg(host.hostText())),
         OneAnswer(fixture::HttpAnswer(
             fixture::Page({fixture::ProfileLine("Vasya", "222"), fixture::StatsLine()})))}};
};

TEST_F(ConnectPhaseTest, WindowStaysLiveAndTheTimeLimitNamesTheConnection) {
    form->NMHTTP1->TimeOut = 1500;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    const qint64 waited = clock.elapsed();
    tick.stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.front().text.startsWith(QStringLiteral("Timed out")))
        << boxes.front().text.toStdString();
    EXPECT_TRUE(boxes.front().text.contains(QStringLiteral("connection")))
        << boxes.front().text.toStdString();
    // The limit is the one set, not a system's own connect time-out of minutes.
    EXPECT_GE(waited, 1400);
    EXPECT_LT(waited, 10'000);
    // The event loop ran all along: a frozen window ticks only after the wait.
    EXPECT_GE(ticks, 15) << "the window did not run while it waited";
    EXPECT_FALSE(form->NMHTTP1->Busy());
    NextQueryWorks();
}

TEST_F(ConnectPhaseTest, ClosingTheWindowWhileItConnectsEndsTheWaitAtOnce) {
    form->NMHTTP1->TimeOut = 60'000;
    QTimer::singleShot(300, form.get(), [&] { form->close(); });
    QElapsedTimer clock;
    clock.start();
    const auto boxes = AnswerBoxes([&] { form->LadderInfo->click(); });
    // A bound at the time limit, not a speed: a wait that the close did not end lasts that long.
    EXPECT_LT(clock.elapsed(), form->NMHTTP1->TimeOut);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->NMHTTP1->Busy());
    form->show();
    NextQueryWorks();
}

}  // namespace
