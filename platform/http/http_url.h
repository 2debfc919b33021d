#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where one exchange goes: an "http://host[:port]/path" or "https://..." address taken apart.
struct HttpUrl {
    QByteArray hostText;  // as written in the address, ":port" included; goes into the Host line
    QString hostName;  // what is resolved and what the certificate must name: no port, no brackets
    quint16 port = 80;
    QByteArray path;      // from the slash after the host onward, sent as it is
    bool secure = false;  // https: the same request over TLS, port 443 unless one is given

    // Throws ESockError for an empty address, a scheme other than http and https, no host, a
    // bad port.
    static HttpUrl parse(QByteArrayView address);

    // The target of a redirect's Location value, absolute ("http://...", "https://...",
    // "//host/...", which keeps this address's scheme) or relative to this address. Throws
    // ESockError for other schemes.
    HttpUrl resolve(QByteArrayView location) const;
};

// Whether a redirect's Location leads somewhere this client could go or refuse in words:
// a relative reference, or an http or https address. Anything else ends the redirects.
bool isWebLocation(QByteArrayView location);
