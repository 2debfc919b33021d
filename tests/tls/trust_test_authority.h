#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>

// Trusts the authority the TLS site made (TLS_RUN "/ca.pem"), on top of the system's trust
// store, for as long as it lives.
class TrustTestAuthority {
public:
    TrustTestAuthority() : saved_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = saved_;
        trusting.addCaCertificates(QSslCertificate::fromPath(QStringLiteral(TLS_RUN "/ca.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustTestAuthority() { QSslConfiguration::setDefaultConfiguration(saved_); }
    TrustTestAuthority(const TrustTestAuthority&) = delete;
    TrustTestAuthority& operator=(const TrustTestAuthority&) = delete;

private:
    QSslConfiguration saved_;
};
