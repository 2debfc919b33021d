#pragma once

#include <QByteArray>
#include <QList>

#include "core/http/http_request.h"
#include "core/http/http_url.h"
#include "fuzz_check.h"

// Every GET that goes out is a request line, the Host line, the two Accept lines and the
// Content-type line, each ended by CR LF, then the empty line; no CR or LF stands inside a
// line, the request line holds exactly two spaces and the Host line names the address's host.
inline void CheckRequestShape(const HttpUrl& url) {
    const QByteArray request = QByteArray::fromStdString(httpGetRequest(url));
    FUZZ_CHECK(request.endsWith("\r\n\r\n"));
    const QList<QByteArray> lines = request.first(request.size() - 4).split('\n');
    FUZZ_CHECK(lines.size() == 5);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // split at LF left each line's CR at its end; the last line lost its CR LF above.
        QByteArray line = lines[i];
        if (i + 1 < lines.size()) {
            FUZZ_CHECK(line.endsWith('\r'));
            line.chop(1);
        }
        FUZZ_CHECK(!line.isEmpty() && !line.contains('\r') && !line.contains('\n'));
    }
    const QByteArray first = lines[0].chopped(1);
    FUZZ_CHECK(first.count(' ') == 2);
    FUZZ_CHECK(first.startsWith("GET /") && first.endsWith(" HTTP/1.0"));
    FUZZ_CHECK(first == "GET " + QByteArray::fromStdString(url.path) + " HTTP/1.0");
    FUZZ_CHECK(!url.hostText.empty());
    FUZZ_CHECK(lines[1] == "Host: " + QByteArray::fromStdString(url.hostText) + "\r");
    FUZZ_CHECK(lines[2] == "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r");
    FUZZ_CHECK(lines[3] ==
               "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r");
    FUZZ_CHECK(lines[4] == "Content-type: application/x-www-form-urlencoded");
}
