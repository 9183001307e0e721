/*
 * Sorts a libcurl error code into a fault kind, then turns that kind into the sentence the front
 * desk is shown, while the transport's own words go to the log through qWarning. transportFault
 * takes the code as an int so that callers need not include curl; transportMessage builds every
 * text from the same "service at address" phrase. The two are separate steps: a caller maps the
 * code, shows the message and logs the detail with logTransportFailure on its own.
 */
#include "mail/TransportErrors.h"

#include <QDebug>
#include <curl/curl.h>

namespace tavolin {

namespace {
// Raises only the first character, so a phrase that opens a message reads as a sentence: "the mail
// server at X" becomes "The mail server at X". Empty text comes back unchanged.
QString sentence(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}
}  // namespace

// Any code not listed here, CURLE_OK among them, falls to Other.
TransportFault transportFault(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_CONNECT:
            return TransportFault::Unreachable;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return TransportFault::UnknownHost;
        case CURLE_OPERATION_TIMEDOUT:
            return TransportFault::TimedOut;
        // A refused certificate is kept apart from the other TLS failures so that its message can
        // point to the CAFile setting.
        case CURLE_PEER_FAILED_VERIFICATION:
            return TransportFault::Untrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return TransportFault::Secure;
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR:
            return TransportFault::LoginRefused;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return TransportFault::Broken;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return TransportFault::BadAddress;
        default:
            return TransportFault::Other;
    }
}

// The phrase goes through sentence() only where it opens the message; Secure, Untrusted and Broken
// place it mid-sentence and keep it in lower case.
QString transportMessage(TransportFault fault, const QString& service, const QString& address) {
    const QString at = QStringLiteral("%1 at %2").arg(service, address);
    switch (fault) {
        case TransportFault::Unreachable:
            return sentence(at) + QStringLiteral(
                                      " could not be reached. Check that the server is running and that this "
                                      "workstation is connected to the network.");
        case TransportFault::UnknownHost:
            return sentence(at) + QStringLiteral(
                                      " could not be found: no computer of that name is known on the network. "
                                      "Check the server's name in the settings.");
        case TransportFault::TimedOut:
            return sentence(at) + QStringLiteral(" did not answer in time. Please try again in a few minutes.");
        case TransportFault::Secure:
            return QStringLiteral("A secure connection to %1 could not be made: the server's certificate or "
                                  "encryption was not accepted. Check the server's security settings.")
                .arg(at);
        case TransportFault::Untrusted:
            return QStringLiteral("The certificate of %1 was not accepted: it is not signed by an authority this "
                                  "workstation trusts, or it is made out to another name. Nothing was sent. Ask your "
                                  "administrator to check the server's certificate or the CAFile setting.")
                .arg(at);
        case TransportFault::LoginRefused:
            return sentence(at) + QStringLiteral(
                                      " did not accept the user name or password. Check the account's "
                                      "settings.");
        case TransportFault::Broken:
            return QStringLiteral("The connection to %1 broke off before the work was done. Please try again.")
                .arg(at);
        case TransportFault::BadAddress:
            // BadAddress names the service and the address separately rather than through the
            // joined phrase.
            return QStringLiteral("The address of %1, %2, cannot be used. Check the settings.")
                .arg(service, address);
        case TransportFault::Other:
            // Other leaves the switch for the general sentence below, which is also what a value
            // outside the enum gets.
            break;
    }
    return sentence(at) + QStringLiteral(" could not be used. The details are in the program's log.");
}

void logTransportFailure(const QString& service, const QString& address, const QString& detail) {
    // noquote keeps the detail from being put in quotes and escaped in the log.
    qWarning().noquote() << QStringLiteral("%1 at %2: %3").arg(service, address, detail);
}

}  // namespace tavolin
