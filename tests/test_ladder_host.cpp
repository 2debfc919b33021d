/*
 * Keeps the ladder host in a function-local static that SetTestLadderHost overwrites and
 * LadderHost returns as UTF-8.
 */
#include "test_ladder_host.h"

#include "core/query/ladder_host.h"

namespace {
QString& TestHost() {
    static QString host = QStringLiteral("127.0.0.1:9");
    return host;
}
}  // namespace

void SetTestLadderHost(const QString& host) { TestHost() = host; }

std::string LadderHost() { return TestHost().toStdString(); }
