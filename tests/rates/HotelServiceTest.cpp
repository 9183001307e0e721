#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "HotelServiceStandIn.h"
#include "net/HotelService.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Prefix the expected URLs start with; the builders append to whatever prefix they are given, and
// this one ends with the encoded opening tag and a newline.
const QString AvailPrefix = QStringLiteral(
    "https://svc.example/ean-services/rs/hotel/v3/avail?cid=55505&minorRev=28&apiKey=kq7mzt2wpa9vhx3nd5rbeu8c"
    "&locale=en_US&currencyCode=USD&xml=%3CHotelRoomAvailabilityRequest%3E%0A");

// The error a call or a read raised; fails the test when there was none.
template <typename F>
QString errorOf(F&& call) {
    try {
        call();
    } catch (const HotelServiceError& e) {
        return e.text();
    }
    // Reached only when the call returned normally; the empty text then also fails the comparison
    // that follows.
    ADD_FAILURE() << "no error was raised";
    return {};
}

// Rate texts as read, so forms such as 99.5 and 101 are compared unchanged.
QStringList rates(const HotelReply& reply) {
    QStringList out;
    for (const RoomOffer& o : reply.offers) out << o.rateText;
    return out;
}

}  // namespace

// The expected URLs spell out the encoding: each element on its own line, < as %3C, / as %2F,
// newline as %0A; the day forms differ per case as the case names state.
TEST(HotelRequest, AvailabilityAddressesAreByteForByte) {
    const QString tail = QStringLiteral(
        "%3CincludeDetails%3Etrue%3C%2FincludeDetails%3E%0A%3CRoomGroup%3E%0A%3CRoom%3E%0A");
    const struct {
        const char* caller;
        AvailabilityRequest request;
        QString expected;
    } cases[] = {
        {"rate download: one adult, no rooms, days without a leading zero",
         {QStringLiteral("1000001"), QDate(2015, 6, 30), QDate(2015, 7, 1), QStringLiteral("1"), {}, false},
         AvailPrefix + QStringLiteral("%3ChotelId%3E1000001%3C%2FhotelId%3E%0A"
                                      "%3CarrivalDate%3E06%2F30%2F2015%3C%2FarrivalDate%3E%0A"
                                      "%3CdepartureDate%3E07%2F1%2F2015%3C%2FdepartureDate%3E%0A") +
             tail +
             QStringLiteral("%3CnumberOfAdults%3E1%3C%2FnumberOfAdults%3E%0A%3C%2FRoom%3E%0A%3C%2FRoomGroup%3E%0A"
                            "%3C%2FHotelRoomAvailabilityRequest%3E")},
        {"rate shop: adults and rooms, departure day with two digits",
         {QStringLiteral("214501"), QDate(2015, 7, 4), QDate(2015, 7, 7), QStringLiteral("2"), QStringLiteral("3"),
          true},
         AvailPrefix + QStringLiteral("%3ChotelId%3E214501%3C%2FhotelId%3E%0A"
                                      "%3CarrivalDate%3E07%2F4%2F2015%3C%2FarrivalDate%3E%0A"
                                      "%3CdepartureDate%3E07%2F07%2F2015%3C%2FdepartureDate%3E%0A") +
             tail +
             QStringLiteral("%3CnumberOfAdults%3E2%3C%2FnumberOfAdults%3E%0A%3CnumberOfRooms%3E3%3C%2FnumberOfRooms%3E%0A"
                            "%3C%2FRoom%3E%0A%3C%2FRoomGroup%3E%0A%3C%2FHotelRoomAvailabilityRequest%3E")},
        {"a typed id cannot break the request",
         {QStringLiteral("12 3&<x>"), QDate(2015, 12, 31), QDate(2016, 1, 1), QStringLiteral("1"), {}, false},
         AvailPrefix + QStringLiteral("%3ChotelId%3E12%203%26%3Cx%3E%3C%2FhotelId%3E%0A"
                                      "%3CarrivalDate%3E12%2F31%2F2015%3C%2FarrivalDate%3E%0A"
                                      "%3CdepartureDate%3E01%2F1%2F2016%3C%2FdepartureDate%3E%0A") +
             tail +
             QStringLiteral("%3CnumberOfAdults%3E1%3C%2FnumberOfAdults%3E%0A%3C%2FRoom%3E%0A%3C%2FRoomGroup%3E%0A"
                            "%3C%2FHotelRoomAvailabilityRequest%3E")},
    };
    // A typed id such as "12 3&<x>" must arrive percent-encoded (%20, %26, %3C), so it cannot open
    // or close an element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        // Compared as std::string so a mismatch prints both URLs in full.
        EXPECT_EQ(availabilityRequest(AvailPrefix, c.request).toStdString(), c.expected.toStdString());
    }
}

TEST(HotelRequest, InformationAddressIsByteForByte) {
    const QString prefix = QStringLiteral("https://svc.example/ean-services/rs/hotel/v3/info?cid=1&xml="
                                          "%3CHotelInformationRequest%3E%0A");
    // After the given prefix come hotelId and an options element of 0, then the closing tag.
    EXPECT_EQ(informationRequest(prefix, QStringLiteral("318202")).toStdString(),
              (prefix + QStringLiteral("%3ChotelId%3E318202%3C%2FhotelId%3E%0A%3Coptions%3E0%3C%2Foptions%3E%0A"
                                       "%3C%2FHotelInformationRequest%3E"))
                  .toStdString());
}

// Offers keep reply order; rate is parsed to a double while rateText keeps the reply's own text.
TEST(HotelReplyReader, ReadsOffersInReplyOrderWithTheirDetails) {
    const HotelReply r = readHotelReply(availabilityReply({
        {QStringLiteral("120.00"), QStringLiteral("Deluxe King"), QStringLiteral("4"), QStringLiteral("Flexible")},
        {QStringLiteral("99.5"), QStringLiteral("Standard Queen"), QStringLiteral("1"), QStringLiteral("Prepaid")},
        {QStringLiteral("101")},
    }));
    ASSERT_FALSE(r.isError);
    ASSERT_TRUE(r.hotelFound());
    EXPECT_EQ(rates(r), QStringList({"120.00", "99.5", "101"}));
    ASSERT_EQ(r.offers.size(), 3);
    EXPECT_DOUBLE_EQ(r.offers[1].rate, 99.5);
    EXPECT_EQ(r.offers[0].roomType, "Deluxe King");
    EXPECT_EQ(r.offers[0].inventory, "4");
    EXPECT_EQ(r.offers[1].ratePolicy, "Prepaid");
    EXPECT_EQ(r.hotelAddress + "|" + r.hotelCity + "|" + r.hotelStateProvince + "|" + r.hotelCountry,
              "1 Seaport Lane|Boston|MA|US");
    EXPECT_EQ(r.tripAdvisorRating, "4.5");
    EXPECT_EQ(r.tripAdvisorReviewCount, "3120");
    // Check-in instructions come back with their HTML markup as plain text.
    EXPECT_EQ(r.checkInInstructions, "<p><b>Call ahead</b></p>");
    // children lists the names of the root's child elements, one entry per offer here.
    EXPECT_EQ(r.children.count(QStringLiteral("HotelRoomResponse")), 3);
}

TEST(HotelReplyReader, ErrorNotFoundInformationAndMissingElements) {
    // errorText joins category and verbose message with " - "; an error reply lists only its error
    // element and has no offers.
    const HotelReply error = readHotelReply(errorReply(QStringLiteral("SOLD_OUT"), QStringLiteral("No rooms left.")));
    EXPECT_TRUE(error.isError);
    EXPECT_EQ(error.errorText(), "SOLD_OUT - No rooms left.");
    EXPECT_EQ(error.children, QStringList{"EanWsError"});
    EXPECT_TRUE(error.offers.isEmpty());

    // A reply without the hotel is neither an error nor a found hotel.
    const HotelReply missing = readHotelReply(notFoundReply());
    EXPECT_FALSE(missing.hotelFound());
    EXPECT_FALSE(missing.isError);

    const HotelReply info = readHotelReply(informationReply());
    EXPECT_EQ(info.hotelId + "|" + info.name + "|" + info.tripAdvisorRating + "|" + info.tripAdvisorReviewCount,
              "214501|Seaport Harbor Hotel|4.5|3120");
    EXPECT_TRUE(info.hotelCity.isEmpty());  // named elements a reply lacks read as empty
}

// Each refusal is a HotelServiceError whose text starts with the expected phrase; non-XML replies
// also quote the parser's message and the start of the reply.
TEST(HotelReplyReader, RefusesWhatIsNoReplyWithAClearError) {
    QString deep;
    // 150 nested elements, never closed; the expected text shows depth beyond 100 is reported for
    // it rather than malformed XML.
    for (int i = 0; i < 150; ++i) deep += QStringLiteral("<a>");
    const struct {
        QString text;
        const char* expected;  // the start of the error text
    } cases[] = {
        {QStringLiteral("  \n"), "The hotel service sent an empty reply."},
        {QStringLiteral("Service Unavailable"), "The hotel service's reply is not XML: "},
        {QStringLiteral("<html><body><h1>502 Bad Gateway</h1><hr></body></html>"),
         "The hotel service's reply is not XML: "},
        {QStringLiteral("<r><EanWsError><itineraryId>-1</r>"), "The hotel service's reply is not XML: "},
        {deep, "The hotel service's reply could not be read: its elements are nested more than 100 levels deep."},
        {QStringLiteral("<r><HotelRoomResponse><rateCode>1</rateCode></HotelRoomResponse></r>"),
         "The hotel service's reply could not be read: offer 1 has no rate."},
        {availabilityReply({{QStringLiteral("99.00")}, {QStringLiteral("call us")}}),
         "The hotel service's reply could not be read: the rate \"call us\" of offer 2 is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const QString error = errorOf([&] { readHotelReply(c.text); });
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << error.toStdString();
    }
    // Full text for one case: the parser's message with line and column, then "The reply began:"
    // and the reply's start.
    EXPECT_EQ(errorOf([] { readHotelReply(QStringLiteral("Service Unavailable")); }),
              "The hotel service's reply is not XML: Start tag expected. (line 1, column 1). "
              "The reply began: Service Unavailable");
}

TEST(HotelServiceClient, AnswersBothRequestsOverHttps) {
    HotelServiceStandIn standIn(QStringLiteral(R"({"hotels": {
        "1000001": {"name": "Harborview Suites Boston", "address": "75 Atlantic Avenue", "city": "Boston",
                    "stateProvince": "MA", "country": "US", "tripAdvisorRating": "4.5",
                    "tripAdvisorReviewCount": "1287", "checkInInstructions": "<p>Caf\u00e9 opens at 7</p>",
                    "offers": [
                      {"rate": "229.00", "roomType": "King", "inventory": "6", "ratePolicy": "Flexible"},
                      {"rate": "199.5", "roomType": "Queen", "inventory": "3", "ratePolicy": "Prepaid"}]},
        "214503": {"name": "Beacon Street Inn", "address": "122 Beacon Street", "city": "Boston",
                   "stateProvince": "MA", "country": "US", "tripAdvisorRating": "3.5",
                   "tripAdvisorReviewCount": "412",
                   "availabilityError": {"category": "SOLD_OUT", "verboseMessage": "No rooms left."}}}})"));
    CurlHotelService client(testPeerTrust());
    // Fixed one-night stay for one adult; only the hotel id varies.
    const auto avail = [&](const QString& id) {
        return client.fetch(
            availabilityRequest(standIn.availabilityPrefix(), {id, QDate(2015, 6, 30), QDate(2015, 7, 1), QStringLiteral("1"), {}, false}));
    };

    const HotelReply offers = avail(QStringLiteral("1000001"));
    EXPECT_FALSE(offers.isError);
    EXPECT_EQ(rates(offers), QStringList({"229.00", "199.5"}));
    ASSERT_EQ(offers.offers.size(), 2);
    EXPECT_EQ(offers.offers[1].roomType + "|" + offers.offers[1].inventory + "|" + offers.offers[1].ratePolicy,
              "Queen|3|Prepaid");
    EXPECT_EQ(offers.hotelAddress + ", " + offers.hotelCity, "75 Atlantic Avenue, Boston");
    EXPECT_EQ(offers.checkInInstructions, QStringLiteral("<p>Caf\u00e9 opens at 7</p>"));

    const HotelReply error = avail(QStringLiteral("214503"));
    EXPECT_TRUE(error.isError);
    EXPECT_EQ(error.errorText(), "SOLD_OUT - No rooms left.");

    EXPECT_FALSE(avail(QStringLiteral("999")).hotelFound());

    const HotelReply info = client.fetch(informationRequest(standIn.informationPrefix(), QStringLiteral("1000001")));
    EXPECT_EQ(info.hotelId + "|" + info.name + "|" + info.tripAdvisorRating, "1000001|Harborview Suites Boston|4.5");
    EXPECT_FALSE(
        client.fetch(informationRequest(standIn.informationPrefix(), QStringLiteral("999"))).hotelFound());
}

TEST(HotelServiceClient, DemoHotelsAllHaveFixtureData) {
    QSet<QString> ids;
    const auto collect = [&](const QString& file, const QString& area, const QString& table, const QString& column) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // A missing area or table yields an empty array and adds no ids.
        for (const QJsonValue& row : QJsonDocument::fromJson(f.readAll())[area][table].toArray()) {
            ids.insert(row[column].toString());
        }
    };
    collect(QStringLiteral(":/demo/foundation.json"), QStringLiteral("Central"), QStringLiteral("TLicenses"),
            QStringLiteral("ExpediaID"));
    collect(QStringLiteral(":/demo/revenue.json"), QStringLiteral("Corporate"), QStringLiteral("TRevenue_CompSet"),
            QStringLiteral("ExpediaHotelID"));
    ids.remove(QString());
    // Guards against the fixture paths or keys changing and the loop below then checking nothing.
    ASSERT_GE(ids.size(), 15);

    HotelServiceStandIn standIn;
    CurlHotelService client(testPeerTrust());
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const HotelReply info = client.fetch(informationRequest(standIn.informationPrefix(), id));
        EXPECT_EQ(info.hotelId, id);
        EXPECT_FALSE(info.name.isEmpty());
    }
}

TEST(HotelServiceClient, FailuresEndInAClearError) {
    HotelServiceStandIn standIn;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(standIn.port());

    // Said in plain words; the transport's own go to the log.
    CurlHotelService systemOnly;
    EXPECT_EQ(errorOf([&] { systemOnly.GetURLAsString(standIn.informationPrefix()); }),
              QStringLiteral("The certificate of the hotel service at %1 was not accepted: it is not signed by an "
                             "authority this workstation trusts, or it is made out to another name. Nothing was "
                             "sent. Ask your administrator to check the server's certificate or the CAFile setting.")
                  .arg(host));

    CurlHotelService client(testPeerTrust());
    const QString unknownPath = QStringLiteral("https://%1/ean-services/rs/hotel/v3/nothing").arg(host);
    EXPECT_EQ(errorOf([&] { client.GetURLAsString(unknownPath); }),
              QStringLiteral("The hotel service at %1 answered with HTTP status 404.").arg(host));

    standIn.stop();  // nothing listens on its port any more
    EXPECT_EQ(errorOf([&] { client.GetURLAsString(standIn.informationPrefix()); }),
              QStringLiteral("The hotel service at %1 could not be reached. Check that the server is running and "
                             "that this workstation is connected to the network.")
                  .arg(host));

    // The operating system accepts the connection, but no one ever answers it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // 300 milliseconds, which the message gives as 0.3 seconds.
    client.timeout = std::chrono::milliseconds(300);
    // The listener takes the TCP connection but no handshake or reply follows, so only the timeout
    // can end the call.
    EXPECT_EQ(errorOf([&] { client.GetURLAsString(QStringLiteral("https://127.0.0.1:%1/").arg(silent.serverPort())); }),
              QStringLiteral("The hotel service at 127.0.0.1:%1 did not answer within 0.3 seconds.")
                  .arg(silent.serverPort()));
}

// The stand-in's certificate is accepted once its authority is named; one from another authority or
// made out to another name is refused with the same plain sentence, whatever the settings name.
TEST(HotelServiceClient, OnlyACertificateOfATrustedAuthorityForTheServersNameIsAccepted) {
    const struct {
        const char* name;
        const Authority& certificate;
        PeerTrust trust;
        bool accepted;
    } cases[] = {
        {"the company's authority named", testAuthority(), testPeerTrust(), true},
        {"another authority", strangerAuthority(), testPeerTrust(), false},
        {"made out to another name", misnamedCertificate(), testPeerTrust(), false},
        {"another authority, checks turned off", strangerAuthority(), PeerTrust{false, {}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotelServiceStandIn standIn(c.certificate);
        CurlHotelService client(c.trust);
        const QString request = informationRequest(standIn.informationPrefix(), QStringLiteral("214501"));
        if (c.accepted) {
            EXPECT_EQ(client.fetch(request).hotelId, QStringLiteral("214501"));
        } else {
            // The same sentence for another authority and for a certificate made out to another
            // name.
            EXPECT_EQ(errorOf([&] { client.fetch(request); }), QStringLiteral("The certificate of the hotel service at 127.0.0.1:%1 was not accepted: it "
                                            "is not signed by an authority this workstation trusts, or it is made "
                                            "out to another name. Nothing was sent. Ask your administrator to check "
                                            "the server's certificate or the CAFile setting.")
                                 .arg(standIn.port()));
        }
    }
}
