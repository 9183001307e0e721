#pragma once

#include <QString>

#include "mail/PeerTrust.h"

namespace tavolin::test {

// A private certificate authority and a server certificate it signed (scripts/tls-certs), made at test
// time in a folder of the test program's own.
struct Authority {
    QString folder;
    QString caFile() const { return folder + QStringLiteral("/ca.pem"); }
    QString certFile() const { return folder + QStringLiteral("/server.pem"); }
    QString keyFile() const { return folder + QStringLiteral("/server-key.pem"); }
};

// The authority the tests' workstations trust; its server certificate is for 127.0.0.1 and localhost.
const Authority& testAuthority();
// Another authority, trusted by nobody, with a certificate for the same names.
const Authority& strangerAuthority();
// A server certificate from the trusted authority, made out to other.example only.
const Authority& misnamedCertificate();

// Trusts the test authority, as a deployment names its company's own in CAFile.
PeerTrust testPeerTrust();

}  // namespace tavolin::test
