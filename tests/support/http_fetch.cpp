/*
 * Runs one Get on a TNMHTTP under a watchdog and records what its result handlers saw. RecordGet
 * installs handlers that count each event and copy body and header, builds a GetLimit, then calls
 * Get. GetLimit polls the shared served-byte progress every 20 ms and aborts the component once it
 * is stuck, which Get reports as EAbort.
 */
#include "support/http_fetch.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "core/error/exception.h"
#include "platform/qt/http/nm_http.h"
#include "support/query_limit.h"

namespace {

constexpr std::chrono::milliseconds kPoll{20};

}  // namespace

GetLimit::GetLimit(TNMHTTP& http, const QString& url) : progress_(kQueryLimit, kPoll) {
    progress_.Start();
    // The lambda captures `this`; timer_ is a member, so the timer and its connection go away with
    // the GetLimit and no tick outlives it.
    QObject::connect(&timer_, &QTimer::timeout, [this, &http, url] {
        if (!progress_.Stuck()) return;
        ADD_FAILURE() << "the GET of " << url.toStdString() << " was sent nothing for "
                      << kQueryLimit.count()
                      << " ms, or was sent more than any answer holds, where one takes "
                         "milliseconds on loopback; abandoned it";
        // Stopped before the abort, so no later tick reports or aborts a second time.
        timer_.stop();
        http.Abort();
    });
    timer_.start(kPoll);
}

GetOutcome RecordGet(TNMHTTP& http, const QString& url) {
    GetOutcome out;
    // Body and header are copied inside the handler, so the outcome holds them as they stood at
    // the event.
    const auto keep = [&](int& count) {
        ++count;
        out.body = QByteArray::fromStdString(http.Body());
        out.header = QByteArray::fromStdString(http.Header());
    };
    http.OnSuccess = [&](CmdType) { keep(out.successes); };
    http.OnFailure = [&](CmdType) { keep(out.failures); };
    // Made after the handlers are set and just before Get, so Start marks the served-byte count
    // when this query begins.
    const GetLimit limit(http, url);
    try {
        http.Get(url.toStdString());
    } catch (const EAbort&) {
        out.aborted = true;
    } catch (const ESockError& error) {
        out.error = QString::fromStdString(error.Message());
    }
    // The handlers refer to this call's outcome; a later Get must not reach them.
    http.OnSuccess = nullptr;
    http.OnFailure = nullptr;
    EXPECT_LE(out.successes + out.failures, 1) << "more than one result event";
    EXPECT_FALSE(http.Busy());
    return out;
}
