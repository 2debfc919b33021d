#pragma once

#include <windows.h>

#include "core/history/local_zone.h"

// The zone set in Windows when the program started, with its daylight-saving rules.
class WindowsLocalZone : public LocalZone {
public:
    WindowsLocalZone();
    int OffsetAt(UtcSeconds t) const override;

private:
    // Read once: a report asks for the offset of every look it shows.
    TIME_ZONE_INFORMATION zone_ = {};
    bool known_ = false;
};
