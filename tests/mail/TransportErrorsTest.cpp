/*
 * Checks, for a set of libcurl result codes, that transportFault sorts each into a TransportFault
 * kind and that transportMessage turns that kind, a service name and a host and port into the
 * fixed sentence for it. The sentence depends only on the kind, so codes of one kind share it;
 * entries with a null message check only the kind. Every sentence is also checked not to contain
 * curl_easy_strerror's text for the code.
 */
#include <gtest/gtest.h>
#include <curl/curl.h>

#include "mail/TransportErrors.h"

using namespace tavolin;

// Each kind of failure libcurl reports is told as the one plain sentence of its kind.
TEST(TransportErrors, EachFailureOfTheTransportIsToldInPlainWords) {
    const struct {
        CURLcode code;
        TransportFault fault;
        const char* message;  // for the mail server at mail.hotel.test:587
    } cases[] = {
        {CURLE_COULDNT_CONNECT, TransportFault::Unreachable,
         "The mail server at mail.hotel.test:587 could not be reached. Check that the server is running and that "
         "this workstation is connected to the network."},
        {CURLE_COULDNT_RESOLVE_HOST, TransportFault::UnknownHost,
         "The mail server at mail.hotel.test:587 could not be found: no computer of that name is known on the "
         "network. Check the server's name in the settings."},
        {CURLE_OPERATION_TIMEDOUT, TransportFault::TimedOut,
         "The mail server at mail.hotel.test:587 did not answer in time. Please try again in a few minutes."},
        {CURLE_SSL_CONNECT_ERROR, TransportFault::Secure,
         "A secure connection to the mail server at mail.hotel.test:587 could not be made: the server's "
         "certificate or encryption was not accepted. Check the server's security settings."},
        {CURLE_PEER_FAILED_VERIFICATION, TransportFault::Untrusted,
         "The certificate of the mail server at mail.hotel.test:587 was not accepted: it is not signed by an "
         "authority this workstation trusts, or it is made out to another name. Nothing was sent. Ask your "
         "administrator to check the server's certificate or the CAFile setting."},
        {CURLE_USE_SSL_FAILED, TransportFault::Secure, nullptr},
        {CURLE_LOGIN_DENIED, TransportFault::LoginRefused,
         "The mail server at mail.hotel.test:587 did not accept the user name or password. Check the account's "
         "settings."},
        {CURLE_RECV_ERROR, TransportFault::Broken,
         "The connection to the mail server at mail.hotel.test:587 broke off before the work was done. Please "
         "try again."},
        {CURLE_GOT_NOTHING, TransportFault::Broken, nullptr},
        {CURLE_URL_MALFORMAT, TransportFault::BadAddress,
         "The address of the mail server, mail.hotel.test:587, cannot be used. Check the settings."},
        {CURLE_OUT_OF_MEMORY, TransportFault::Other,
         "The mail server at mail.hotel.test:587 could not be used. The details are in the program's log."},
    };
    for (const auto& c : cases) {
        // libcurl's own description labels each case in the failure output only.
        SCOPED_TRACE(curl_easy_strerror(c.code));
        EXPECT_EQ(transportFault(c.code), c.fault);
        const QString shown =
            transportMessage(transportFault(c.code), QStringLiteral("the mail server"), QStringLiteral("mail.hotel.test:587"));
        // Codes listed with nullptr share their kind's sentence with an earlier case, so only the
        // kind is checked for them.
        if (c.message) {
            EXPECT_EQ(shown, QString::fromUtf8(c.message));
        }
        // Never the transport's own words.
        EXPECT_FALSE(shown.contains(QString::fromUtf8(curl_easy_strerror(c.code)))) << shown.toStdString();
    }
}
