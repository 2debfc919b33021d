#pragma once

#include <QString>

// The ladder site this build reads, as "host" or "host:port"; fixed when the program is built.
QString LadderHost();
