/*
 * Checks the step from a POSIX errno to the program's socket messages: windowsSocketsNumber turns
 * the errno into the number that socketErrorMessage and isConnectionFailure read. Several errno
 * values share one number, and an errno with no counterpart keeps its own value, as ENOENT's 2
 * shows.
 */
#include "platform/posix/socket_errno.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/http/socket_error.h"

namespace {

// The messages a Linux build shows, byte for byte as they always read.
TEST(SocketErrno, MapsToTheMessagesOfTheirNumbers) {
    const struct {
        int posix;
        const char* message;
    } cases[] = {
        {ECONNRESET, "10054: Connection reset by peer"},
        {ECONNREFUSED, "10061: Connection refused"},
        {EAGAIN, "10035: Resource temporarily unavailable"},
        {ENOMEM, "10055: No buffer space available"},
        {ENOBUFS, "10055: No buffer space available"},
        {EPIPE, "10058: Cannot send after socket shutdown"},
        {ESHUTDOWN, "10058: Cannot send after socket shutdown"},
        {EHOSTUNREACH, "10065: No route to host"},
        {ENOENT, "Unknown Error No. 2"},
        {EIO, "Unknown Error No. 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(socketErrorMessage(windowsSocketsNumber(c.posix)), c.message) << c.posix;
}

// Refused, timed out and either unreachable count as failing to connect; a reset, a denied or
// unavailable address and a down network do not.
TEST(SocketErrno, ConnectionFailuresStayTheSame) {
    for (int posix : {ECONNREFUSED, ETIMEDOUT, EHOSTUNREACH, ENETUNREACH})
        EXPECT_TRUE(isConnectionFailure(windowsSocketsNumber(posix))) << posix;
    for (int posix : {ECONNRESET, EACCES, ENETDOWN, EADDRNOTAVAIL, ENOENT})
        EXPECT_FALSE(isConnectionFailure(windowsSocketsNumber(posix))) << posix;
}

}  // namespace
