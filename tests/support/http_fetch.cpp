#include "support/http_fetch.h"

#include <gtest/gtest.h>

#include "core/error/exception.h"
#include "platform/qt/http/nm_http.h"

GetOutcome RecordGet(TNMHTTP& http, const QString& url) {
    GetOutcome out;
    const auto keep = [&](int& count) {
        ++count;
        out.body = QByteArray::fromStdString(http.Body());
        out.header = QByteArray::fromStdString(http.Header());
    };
    http.OnSuccess = [&](CmdType) { keep(out.successes); };
    http.OnFailure = [&](CmdType) { keep(out.failures); };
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
