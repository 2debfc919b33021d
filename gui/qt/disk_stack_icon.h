#pragma once

#include <QIcon>

// The program's icon, a yellow stack of disks with a grey shadow, at 16 and 32 pixels
// and, for scaled screens, 48 and 64.
QIcon DiskStackIcon();
