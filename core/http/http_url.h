#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where one exchange goes: an "http://host[:port]/path" or "https://..." address taken apart.
struct HttpUrl {
    std::string hostText;  // as written in the address, ":port" included; goes into the Host line
    // What is resolved and what the certificate must name, in UTF-8: no port, no brackets. A
    // name outside ASCII is turned into its ASCII form by the platform's lookup.
    std::string hostName;
    std::uint16_t port = 80;
    std::string path;     // from the slash after the host onward, sent as it is
    bool secure = false;  // https: the same request over TLS, port 443 unless one is given

    // Throws ESockError for an empty address, a scheme other than http and https, no host, a
    // bad port.
    static HttpUrl parse(std::string_view address);

    // The target of a redirect's Location value, absolute ("http://...", "https://...",
    // "//host/...", which keeps this address's scheme) or relative to this address. Throws
    // ESockError for other schemes.
    HttpUrl resolve(std::string_view location) const;
};

// Whether a redirect's Location leads somewhere this client could go or refuse in words:
// a relative reference, or an http or https address. Anything else ends the redirects.
bool isWebLocation(std::string_view location);
