// A program whose TLS module is not where it looks: no session, which the fetch tells as a
// system without TLS, and nothing thrown.
#include <gtest/gtest.h>

#include "platform/posix/tls_module.h"

TEST(TlsModule, OneThatCannotBeLoadedOpensNoSession) {
    EXPECT_EQ(OpenTlsSession("localhost"), nullptr);
}
