#pragma once

#include <QString>

// Points the program's ladder host at a test server, e.g. "127.0.0.1:40123".
void SetTestLadderHost(const QString& host);
