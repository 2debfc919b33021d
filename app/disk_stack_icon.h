#pragma once

#include <QIcon>

// The program's icon, a yellow stack of disks with a grey shadow, at 16 and 32 pixels.
QIcon DiskStackIcon();
