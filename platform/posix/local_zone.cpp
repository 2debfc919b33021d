#include "platform/posix/local_zone.h"

#include <time.h>

// localtime_r need not read TZ itself; tzset makes it do so once, before the first call.
PosixLocalZone::PosixLocalZone() { tzset(); }

int PosixLocalZone::OffsetAt(UtcSeconds t) const {
    const time_t moment = static_cast<time_t>(t);
    tm local = {};
    if (!localtime_r(&moment, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}
