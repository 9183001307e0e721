#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/Settings.h"

namespace tavolin {

// The database connections' TLS ([Database] TLS, TLSCA, TLSCert, TLSKey).
//
// Qt's MariaDB driver takes the authority and the workstation's certificate, and the client library
// then checks that the authority signed the server's certificate, but not that it was made out to the
// server's name, and it falls back to a plain connection when the server offers no TLS. So before the
// driver sends the account, the server is asked for its certificate here and checked in full; and
// after connecting, a session that is not encrypted is refused.

// The driver's connect options for the settings' TLS (none when it is off).
QStringList tlsConnectOptions(const DeploymentSettings& s);

// Required and Verify: the server at host:port offers TLS, and under Verify its certificate is signed
// by the settings' authority (else the system's) and made out to `host`. Raises DbError with what a
// user can act on. A server that cannot be reached at all is left to the driver, which says so.
void checkServerCertificate(const DeploymentSettings& s, const QString& host, int port);

// Required and Verify: the open session is encrypted; raises DbError otherwise.
void checkSessionEncrypted(const DeploymentSettings& s, const QSqlDatabase& db, const QString& host,
                           int port);

// The texts, for the tests.
QString tlsNotOfferedText(const QString& address);
QString tlsUntrustedText(const QString& address);
QString tlsNameMismatchText(const QString& address, const QString& names);
QString tlsFileUnreadableText(const QString& key, const QString& file);

}  // namespace tavolin
