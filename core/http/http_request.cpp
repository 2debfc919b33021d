/*
 * Builds the HTTP/1.0 GET text for one parsed address: the path and Host text come from the
 * address, every other header line is fixed.
 */
#include "core/http/http_request.h"

#include "core/http/http_url.h"

std::string httpGetRequest(const HttpUrl& url) {
    return "GET " + url.path +
           " HTTP/1.0\r\n"
           "Host: " +
           url.hostText +
           "\r\n"
           "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
           "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
           "Content-type: application/x-www-form-urlencoded\r\n"
           "\r\n";
}
