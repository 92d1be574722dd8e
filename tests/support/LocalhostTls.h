#pragma once

// The certificate and key the TLS tests serve with: a server for "localhost" that no
// trust store knows, so a client that verifies (as the app always does) refuses it.

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace LocalhostTls {

inline QByteArray readTestFile(const char *name)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A server configuration with that certificate and key; its certificate or key is null
// when the files cannot be read.
inline QSslConfiguration serving()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(readTestFile("localhost.crt")));
    configuration.setPrivateKey(QSslKey(readTestFile("localhost.key"), QSsl::Rsa));
    return configuration;
}

} // namespace LocalhostTls
