#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Where one exchange goes: an "http://host[:port]/path" address taken apart.
struct HttpUrl {
    QByteArray hostText;  // as written in the address, ":port" included; goes into the Host line
    QString hostName;     // what is resolved: no port, no brackets around an IPv6 literal
    quint16 port = 80;
    QByteArray path;      // from the slash after the host onward, sent as it is

    // Throws ESockError for an empty address, a scheme other than http, no host, a bad port.
    static HttpUrl parse(QByteArrayView address);

    // The target of a redirect's Location value, absolute ("http://...", "//host/...") or
    // relative to this address. Throws ESockError for https and for other schemes.
    HttpUrl resolve(QByteArrayView location) const;
};

// Whether a redirect's Location leads somewhere this client could go or refuse in words:
// a relative reference, or an http or https address. Anything else ends the redirects.
bool isWebLocation(QByteArrayView location);
