#pragma once

#include "core/history/local_zone.h"

// The zone set in Windows, with its daylight-saving rules for each year.
class WindowsLocalZone : public LocalZone {
public:
    int OffsetAt(UtcSeconds t) const override;
};
