// A lookup whose owner has let go never calls back, whether its answer was already on its way
// (an address, answered without a lookup) or still being looked up on its thread (a name); one
// that is kept calls back once, from the event loop.
#include "platform/qt/http/host_lookup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <algorithm>

namespace {

void ProcessEventsFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class LookupAnswer : public testing::TestWithParam<const char*> {};

TEST_P(LookupAnswer, ComesOnceFromTheLoopAndNeverOnceTheOwnerLetGo) {
    int argc = 1;
    char name[] = "host_lookup_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QObject context;
    int calls = 0;
    {
        const HostLookup lookup(&context, GetParam(), [&](std::vector<SocketAddress>) { ++calls; });
    }
    ProcessEventsFor(300);
    EXPECT_EQ(calls, 0);

    // Kept, it answers once, and only from the event loop.
    std::vector<SocketAddress> found;
    const HostLookup kept(&context, GetParam(), [&](std::vector<SocketAddress> addresses) {
        ++calls, found = std::move(addresses);
    });
    EXPECT_EQ(calls, 0) << "called back before the event loop ran";
    ProcessEventsFor(300);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(std::find(found.begin(), found.end(), *SocketAddress::fromText("127.0.0.1")),
              found.end());
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupAnswer, testing::Values("127.0.0.1", "localhost"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "address" : "name");
                         });

}  // namespace
