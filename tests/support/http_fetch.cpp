#include "support/http_fetch.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "core/error/exception.h"
#include "platform/qt/http/nm_http.h"
#include "support/query_limit.h"

GetLimit::GetLimit(TNMHTTP& http, const QString& url) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [&http, url] {
        ADD_FAILURE() << "waited " << kQueryLimit.count() << " ms for the GET of "
                      << url.toStdString()
                      << " to end, where one takes milliseconds on loopback; abandoned it";
        http.Abort();
    });
    timer_.start(kQueryLimit);
}

GetOutcome RecordGet(TNMHTTP& http, const QString& url) {
    GetOutcome out;
    const auto keep = [&](int& count) {
        ++count;
        out.body = QByteArray::fromStdString(http.Body());
        out.header = QByteArray::fromStdString(http.Header());
    };
    http.OnSuccess = [&](CmdType) { keep(out.successes); };
    http.OnFailure = [&](CmdType) { keep(out.failures); };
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
