// The system's zone as each platform layer reads it, with TZ set by the test's environment
// (CMakeLists.txt): central European time, whose summer time starts on 2026-03-29 at 01:00 UTC
// and ends on 2026-10-25 at 01:00 UTC. Under Wine, Windows' zone is the one TZ names.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win32/local_zone.h"
using SystemZone = WindowsLocalZone;
#else
#include "platform/posix/local_zone.h"
using SystemZone = PosixLocalZone;
#endif

namespace {

TEST(LocalZone, GivesTheOffsetInForceAtEachMoment) {
    struct Case {
        const char* name;
        UtcSeconds at;
        int offset;
    };
    const Case cases[] = {
        {"winter", CivilUtc(2026, 1, 15, 12), 3600},
        {"the last second before summer time", CivilUtc(2026, 3, 29, 0, 59, 59), 3600},
        {"summer time's first second", CivilUtc(2026, 3, 29, 1), 7200},
        {"summer", CivilUtc(2026, 7, 15, 12), 7200},
        {"back to winter", CivilUtc(2026, 10, 25, 1), 3600},
    };
    const SystemZone zone;
    for (const Case& c : cases) EXPECT_EQ(zone.OffsetAt(c.at), c.offset) << c.name;
}

}  // namespace
