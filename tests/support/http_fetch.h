#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include "support/query_limit.h"

class TNMHTTP;

enum class GetResult { Success, Failure, Error, Aborted };

// What one Get did, as the program's handlers would see it.
struct GetOutcome {
    int successes = 0;
    int failures = 0;
    QByteArray body;    // Body as the handler saw it
    QByteArray header;  // Header as the handler saw it
    QString error;
    bool aborted = false;

    GetResult result() const {
        if (aborted) return GetResult::Aborted;
        if (!error.isEmpty()) return GetResult::Error;
        return successes > 0 ? GetResult::Success : GetResult::Failure;
    }
};

// While it lives, a Get of `url` on `http` that is stuck (QueryProgress, support/query_limit.h:
// nothing served to it for kQueryLimit) is abandoned, and the running test fails with the address
// it waited for: a Get that does not end must not wait out the component's own time limit, or a
// limit that never comes.
class GetLimit {
public:
    GetLimit(TNMHTTP& http, const QString& url);

private:
    QueryProgress progress_;
    QTimer timer_;
};

// One Get of `url` on `http`, with result handlers that record what they saw, under a GetLimit.
// Fails the running test when more than one result event fired or the component is still busy
// afterwards.
GetOutcome RecordGet(TNMHTTP& http, const QString& url);
