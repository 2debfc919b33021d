/*
 * Checks socketErrorMessage, which gives "number: text" for the Windows Sockets numbers it knows
 * and "Unknown Error No. n" for any other. It also checks isConnectionFailure, which is true for
 * only 10051, 10060, 10061 and 10065.
 */
#include "core/http/socket_error.h"

#include <gtest/gtest.h>

namespace {

TEST(SocketError, MessagesAreKeyedByTheWindowsSocketsNumber) {
    EXPECT_EQ(socketErrorMessage(10054), "10054: Connection reset by peer");
    EXPECT_EQ(socketErrorMessage(10004), "10004: Interrupted function call");
    EXPECT_EQ(socketErrorMessage(10055), "10055: No buffer space available");
    EXPECT_EQ(socketErrorMessage(10065), "10065: No route to host");
    EXPECT_EQ(socketErrorMessage(10059), "Unknown Error No. 10059");
    EXPECT_EQ(socketErrorMessage(2), "Unknown Error No. 2");
}

TEST(SocketError, OnlyRefusalsAndGivingUpAreConnectionFailures) {
    // Sweeping 10000 to 10099 catches any other number wrongly counted as a failure and names it
    // in the failure output.
    for (int number = 10000; number < 10100; ++number) {
        const bool failure =
            number == 10051 || number == 10060 || number == 10061 || number == 10065;
        EXPECT_EQ(isConnectionFailure(number), failure) << number;
    }
}

}  // namespace
