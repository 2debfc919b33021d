#pragma once

#include <QByteArray>

struct HttpUrl;

// The bytes of the GET for one address: request line, Host, the fixed Accept and
// Content-type lines, the empty line. Nothing else goes out.
QByteArray httpGetRequest(const HttpUrl& url);
