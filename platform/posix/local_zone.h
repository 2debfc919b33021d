#pragma once

#include "core/history/local_zone.h"

// The zone that TZ, or else /etc/localtime, names, as the C library reads it.
class PosixLocalZone : public LocalZone {
public:
    PosixLocalZone();
    int OffsetAt(UtcSeconds t) const override;
};
