#pragma once

#include <string>

struct HttpUrl;

// The bytes of the GET for one address: request line, Host, the fixed Accept and
// Content-type lines, the empty line. Nothing else goes out.
std::string httpGetRequest(const HttpUrl& url);
