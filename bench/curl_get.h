#pragma once

#include <curl/curl.h>

#include <string>

// An easy handle for GETs of `url` as the program makes them: HTTP/1.0, a new connection each
// time. The body of each transfer is appended to `body` (any type with append(char*, size)).
template <class Body>
CURL* OpenGet(const std::string& url, Body* body) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* to) {
            static_cast<Body*>(to)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    return curl;
}
