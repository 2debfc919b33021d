// The lookup on its own thread: its descriptor turns readable once the addresses are there, an
// address written as such and a name without an ASCII form never reach the resolver, and a
// lookup that was let go is never heard of again, however late its resolver answers.
#include "platform/posix/name_lookup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QString>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool TurnsReadable(int fd, std::chrono::milliseconds within) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, int(within.count())) == 1 && (watched.revents & POLLIN);
}

// A resolver that answers only once the test lets it, so the test sees the lookup before and
// after. It gives up after a few seconds, so that a lookup that waits for its resolver fails
// instead of hanging.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool asked = false;

    NameLookup::Resolver Resolver(std::vector<SocketAddress> answer) {
        return [this, answer](const std::string&) {
            std::unique_lock lock(mutex);
            asked = true;
            changed.notify_all();
            changed.wait_for(lock, 3s, [&] { return open; });
            return answer;
        };
    }
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool WasAsked(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, within, [&] { return asked; });
    }
};

const SocketAddress kFound = *SocketAddress::fromText("192.0.2.7");

struct AnswerCase {
    const char* name;
    const char* host;
    bool resolved;  // the resolver is asked
    std::vector<SocketAddress> found;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

const AnswerCase kAnswers[] = {
    {"address", "::1", false, {*SocketAddress::fromText("::1")}},
    {"name", "ladder.test", true, {kFound}},
    {"name_without_an_ascii_form", "a b.test", false, {}},
};

class LookupAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(LookupAnswer, WakesOnceTheAddressesAreThere) {
    const AnswerCase& c = GetParam();
    const auto gate = std::make_shared<Gate>();
    NameLookup lookup(c.host,
                      [gate](const std::string& name) { return gate->Resolver({kFound})(name); });
    if (c.resolved) {
        ASSERT_TRUE(gate->WasAsked(3s));
        EXPECT_FALSE(TurnsReadable(lookup.WakeFd(), 0ms))
            << "readable before the resolver answered";
        EXPECT_FALSE(lookup.Done());
        gate->Open();
    }
    ASSERT_TRUE(TurnsReadable(lookup.WakeFd(), 3s));
    EXPECT_TRUE(lookup.Done());
    EXPECT_EQ(lookup.Take(), c.found);
    EXPECT_EQ(gate->WasAsked(0ms), c.resolved);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LookupAnswer, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NameLookup, LetGoNeverTouchesItsDescriptorOrWaitsForItsResolver) {
    const auto gate = std::make_shared<Gate>();
    // Alive for as long as the lookup thread holds the resolver: it ends with the thread.
    auto thread = std::make_shared<int>();
    const std::weak_ptr<int> threadRuns = thread;
    auto lookup = std::make_unique<NameLookup>(
        "hangs.test",
        [gate, thread](const std::string& name) { return gate->Resolver({kFound})(name); });
    thread.reset();
    ASSERT_TRUE(gate->WasAsked(3s));
    EXPECT_FALSE(TurnsReadable(lookup->WakeFd(), 0ms)) << "the lookup waited for its resolver";
    const int wakeFd = lookup->WakeFd();
    lookup.reset();

    // The next descriptor opened takes the number the lookup's had: the late answer must not
    // signal it.
    const int reused = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(reused, 0);
    EXPECT_EQ(reused, wakeFd) << "the lookup's descriptor is still open";
    gate->Open();
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (!threadRuns.expired() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(threadRuns.expired()) << "the lookup thread did not end";
    EXPECT_FALSE(TurnsReadable(reused, 0ms))
        << "the late answer signalled a descriptor it no longer owns";
    ::close(reused);
}

// The ASCII form libidn2 gives, and where the window's earlier conversion (Qt's) read a name
// otherwise, none: such a name reaches no host rather than another one than before.
struct NameCase {
    const char* host;
    const char* ascii;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.host; }

const NameCase kNames[] = {
    {"Ladder.EXAMPLE", "ladder.example"},
    {"bücher.example", "xn--bcher-kva.example"},
    {"BÜCHER.example", "xn--bcher-kva.example"},
    {"e\u0301.example", "xn--9ca.example"},
    {"ｅｘａｍｐｌｅ.com", "example.com"},
    {"例え.テスト", "xn--r8jz45g.xn--zckzah"},
    {"faß.de", "xn--fa-hia.de"},
    {"a_b.example", "a_b.example"},
    {"example.", "example."},
    {"a\u200db.example", ""},  // zero-width joiner
    {"a\u200cb.example", ""},  // zero-width non-joiner
    {"\U0001F600.example", ""},
    {"a b.example", ""},
    {"a$b.example", ""},
    {"-ab.example", ""},
    {"ab-.example", ""},
    {"ab--c.example", ""},
    {"xn--abc.example", ""},
    {"a..b", ""},
    {".example", ""},
    {"\u00ad.example", ""},  // a soft hyphen, which vanishes and leaves an empty label
    {"", ""},
};

class AsciiName : public testing::TestWithParam<NameCase> {};

TEST_P(AsciiName, IsLibidn2sWhereQtReadsTheSame) {
    const NameCase& c = GetParam();
    EXPECT_EQ(NameLookup::AsciiName(c.host), c.ascii);
    const QByteArray qt = QUrl::toAce(QString::fromUtf8(c.host));
    if (*c.ascii) {
        EXPECT_EQ(qt.toStdString(), c.ascii) << "Qt reads this name otherwise";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AsciiName, testing::ValuesIn(kNames));

}  // namespace
