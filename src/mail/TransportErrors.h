#pragma once

#include <QString>

namespace tavolin {

// What went wrong when an outside server (the mail server, the hotel service) could not be used,
// sorted from the transport's own error code (libcurl's CURLcode).
enum class TransportFault {
    Unreachable,   // nothing answers at the address (refused, no route)
    UnknownHost,   // the server's name is not known on the network
    TimedOut,      // no answer in time
    Secure,        // the TLS handshake failed
    Untrusted,     // the server's certificate was not signed by a trusted authority or names another host
    LoginRefused,  // the server refused the user name or password
    Broken,        // the connection broke off half-way
    BadAddress,    // the address itself cannot be used
    Other,
};

TransportFault transportFault(int curlCode);

// The sentence a front desk is shown: `service` names the server as in "the mail server",
// `address` is its host and port. The transport's own words are not in it; log them with
// logTransportFailure.
QString transportMessage(TransportFault fault, const QString& service, const QString& address);

// The transport's own words, for whoever reads the program's log.
void logTransportFailure(const QString& service, const QString& address, const QString& detail);

}  // namespace tavolin
