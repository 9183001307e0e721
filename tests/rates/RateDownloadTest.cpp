#include <gtest/gtest.h>

#include "../revenue/RevenueFixture.h"
#include "HotelServiceStandIn.h"
#include "StalledServer.h"
#include "TestCertificates.h"
#include "data/RowWriter.h"
#include "rates/RateTools.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const QString Prefix = QStringLiteral("https://svc.example/avail?xml=%3CHotelRoomAvailabilityRequest%3E%0A");

// The availability request of the download: one adult, no rooms element.
QString request(const QString& prefix, const QString& id, const QString& arrival, const QString& departure) {
    return prefix + QStringLiteral("%3ChotelId%3E") + id + QStringLiteral("%3C%2FhotelId%3E%0A%3CarrivalDate%3E") +
           arrival + QStringLiteral("%3C%2FarrivalDate%3E%0A%3CdepartureDate%3E") + departure +
           QStringLiteral("%3C%2FdepartureDate%3E%0A%3CincludeDetails%3Etrue%3C%2FincludeDetails%3E%0A"
                          "%3CRoomGroup%3E%0A%3CRoom%3E%0A%3CnumberOfAdults%3E1%3C%2FnumberOfAdults%3E%0A"
                          "%3C%2FRoom%3E%0A%3C%2FRoomGroup%3E%0A%3C%2FHotelRoomAvailabilityRequest%3E");
}
// The seven requests of a property from 06/30/2015 on.
QStringList week(const QString& prefix, const QString& id) {
    const QStringList days{"06%2F30%2F2015", "07%2F1%2F2015", "07%2F2%2F2015", "07%2F3%2F2015",
                           "07%2F4%2F2015",  "07%2F5%2F2015", "07%2F6%2F2015", "07%2F7%2F2015"};
    QStringList out;
    for (int i = 0; i < 7; ++i) out << request(prefix, id, days[i], days[i + 1]);
    return out;
}
const QStringList Dates{"06/30/2015", "07/01/2015", "07/02/2015", "07/03/2015",
                        "07/04/2015", "07/05/2015", "07/06/2015"};

// Any web client, with every address asked for recorded, and something to do before a request.
class RecordingService final : public HotelService {
public:
    explicit RecordingService(std::unique_ptr<HotelService> inner) : inner_(std::move(inner)) {}
    QString GetURLAsString(const QString& address) override {
        requested << address;
        if (before)
            before();
        return inner_->GetURLAsString(address);
    }
    QStringList requested;
    std::function<void()> before;

private:
    std::unique_ptr<HotelService> inner_;
};

// Three properties of the company on the dashboard of 06/30/2015: Boston (100 rooms, 214500), New York
// (80 rooms, 214501) and Chicago (no rooms, 214502), and the service's address.
class RateDownloadTest : public RevenueTest {
protected:
    void SetUp() override {
        RevenueTest::SetUp();
        db().addProperty("CHIPL", "Lakeside Chicago", 1,
                         {{"ManagementCompanyID", "QHG"}, {"HotelRooms", "0"}, {"ExpediaID", "214502"}});
        db().insert(Database::Central, "TExpedia",
                    {{"RoomAvailabilityPath", Prefix}, {"HotelInformationPath", "https://svc.example/info?xml="}});
        auto scripted = std::make_unique<ScriptedHotelService>();
        service = scripted.get();
        auto recording = std::make_unique<RecordingService>(std::move(scripted));
        requests = recording.get();
        services.services().hotelService = std::move(recording);
        ASSERT_TRUE(open());
        updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "NYCMT"),
                   {{"ExpediaID", "214501"}, {"TodayOcc", "10.00"}});
        updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "BOSHX"),
                   {{"TodaySold", "57"}, {"TodayOcc", "57.00"}});
        dashboard->UpdateGrid();
    }
    void TearDown() override {
        if (service) {
            EXPECT_FALSE(service->pendingReplies());
        }
        RevenueTest::TearDown();
    }

    Tf_MessageBox* chooser() {
        click(dashboard, "SBDownloadRatesExpedia");
        return dashboard->chooser;
    }
    // Scripts a week of replies: today's, then six days without offers.
    void scriptWeek(const QString& today) {
        service->reply(today);
        for (int i = 1; i < 7; ++i) service->reply(availabilityReply({}));
    }
    QMap<QString, QVariantMap> stored(const QString& code) {
        QMap<QString, QVariantMap> days;
        for (const QVariantMap& r : db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("PropertyID", code)))
            days.insert(r["BusinessDate"].toString(), r);
        return days;
    }
    QList<QVariantMap> changes() { return db().rows(Database::Corporate, "TRealRevenue_RateChange"); }

    ScriptedHotelService* service = nullptr;
    RecordingService* requests = nullptr;
};

// SELECTED: the lowest offer of today, rounded to cents, goes into the dashboard row and the log; the
// seven days into the stored week, a stored day edited and the others added.
TEST_P(RateDownloadTest, SelectedStoresTheLowestOfferOfSevenDays) {
    storeDay("BOSHX", "07/02/2015", {{"SellingRate", "150.00"}, {"OTARate", "140.00"}});
    select("BOSHX");
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "Download EXPEDIA Rates");
    EXPECT_EQ(box->MMessage->toPlainText(),
              "Select one of the options below:\n\nSELECTED: Download rates for selected property!\n"
              "ALL PROPERTIES: Download rates for all properties.");
    service->reply(availabilityReply({{"120.00"}, {"99.5"}, {"101"}}));
    service->reply(availabilityReply({{"130.004"}, {"130.005"}}));
    for (int i = 2; i < 7; ++i) service->reply(availabilityReply(i == 4 ? QList<ScriptedOffer>{} : QList<ScriptedOffer>{{"110"}}));
    services.dialogs.clear();
    click(box, "SB0");

    EXPECT_EQ(requests->requested, week(Prefix, "214500"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Rate for selected property successfully downloaded!"});
    const QVariantMap row = dayRow("BOSHX");
    EXPECT_EQ(row["TodayRate"], "99.50");
    EXPECT_EQ(row["TodayMLOS"], "1");
    EXPECT_EQ(row["isExpediaRate"], "True");
    EXPECT_EQ(dashboard->dm().TRealRevenue->text("TodayRate"), "99.50");  // the grid shows it
    const auto days = stored("BOSHX");
    ASSERT_EQ(days.keys(), Dates);
    const QStringList rates{"99.50", "130.00", "110.00", "110.00", "0.00", "110.00", "110.00"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[Dates[i]]["OTARate"], rates[i]) << Dates[i].toStdString();
        EXPECT_EQ(days[Dates[i]]["isExpediaRate"], "True");
    }
    EXPECT_EQ(days["07/02/2015"]["SellingRate"], "150.00");  // edited, not added
    EXPECT_EQ(db().count(Database::Corporate, "TProperty_Revenue"), 7);
    const auto log = changes();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["Time"], "09:05 AM");
    EXPECT_EQ(log[0]["BusinessDate"], "06/30/2015");
    EXPECT_EQ(log[0]["UserID"], QString::number(userId));
    EXPECT_EQ(log[0]["UserIDName"], "REVENUE");
    EXPECT_EQ(log[0]["ToRate"], "99.50");
    EXPECT_EQ(log[0]["PropertyID"], "BOSHX");
    EXPECT_EQ(log[0]["Occupancy"], "57.00");
    EXPECT_EQ(log[0]["RoomsSold"], "57");
    // The chooser stays open, usable, and the dashboard refreshes again.
    EXPECT_EQ(dashboard->chooser, box);
    EXPECT_TRUE(box->SB0->isEnabled() && box->SB1->isEnabled() && box->SB2->isEnabled());
    EXPECT_TRUE(dashboard->Timer->isActive());

    // The same rate again: no new log row; the stored days are edited, not doubled.
    requests->requested.clear();
    scriptWeek(availabilityReply({{"99.50"}}));
    click(box, "SB0");
    EXPECT_EQ(changes().size(), 1);
    EXPECT_EQ(db().count(Database::Corporate, "TProperty_Revenue"), 7);
    EXPECT_EQ(stored("BOSHX")["07/01/2015"]["OTARate"], "0.00");

    click(box, "SB2");
    settle();
    EXPECT_FALSE(dashboard->chooser);
    EXPECT_TRUE(dashboard->isEnabled());
}

// ALL PROPERTIES through the service's stand-in over HTTPS on loopback: a hotel with offers, one without
// (stored as 0.00, sold out) and one the service refuses (nothing stored, listed instead of success).
TEST_P(RateDownloadTest, AllPropertiesThroughTheStandIn) {
    const auto hotel = [](const char* id, const QString& more) {
        return QStringLiteral(R"("%1": {"name": "Hotel %1", "address": "1 Main St", "city": "Boston",
            "stateProvince": "MA", "country": "US", "tripAdvisorRating": "4.0",
            "tripAdvisorReviewCount": "10", %2})")
            .arg(QLatin1String(id), more);
    };
    HotelServiceStandIn standIn(
        QStringLiteral(R"({"hotels": {%1, %2, %3}})")
            .arg(hotel("214500", R"("offers": [{"rate": "120.00", "roomType": "King"}, {"rate": "99.5", "roomType": "Queen"},
                                               {"rate": "101", "roomType": "Twin"}])"),
                 hotel("214501", R"("offers": [])"),
                 hotel("214502", R"("availabilityError": {"category": "SOLD_OUT",
                                    "verboseMessage": "Hotel 214502 is not bookable."})")));
    auto recording = std::make_unique<RecordingService>(std::make_unique<CurlHotelService>(testPeerTrust()));
    requests = recording.get();
    services.services().hotelService = std::move(recording);
    service = nullptr;
    updateRows(*dashboard->dm().TavolinConnection, "TExpedia", Filter::ne("ID", 0),
               {{"RoomAvailabilityPath", standIn.availabilityPrefix()}});

    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    // SELECTED: the property the service refuses, then one it knows.
    select("CHIPL");
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_EQ(requests->requested, week(standIn.availabilityPrefix(), "214502"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"The rates of these properties were not downloaded:\r\n"
                                                    "[CHIPL] SOLD_OUT - Hotel 214502 is not bookable."});
    EXPECT_TRUE(stored("CHIPL").isEmpty());
    select("NYCMT");
    requests->requested.clear();
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_EQ(requests->requested, week(standIn.availabilityPrefix(), "214501"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Rate for selected property successfully downloaded!"});
    EXPECT_EQ(stored("NYCMT").size(), 7);
    requests->requested.clear();
    services.dialogs.clear();
    click(box, "SB1");

    // The rows in the dashboard's order, highest occupancy first.
    QStringList expected = week(standIn.availabilityPrefix(), "214500");
    expected << week(standIn.availabilityPrefix(), "214501") << week(standIn.availabilityPrefix(), "214502");
    EXPECT_EQ(requests->requested, expected);
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"The rates of these properties were not downloaded:\r\n"
                          "[CHIPL] SOLD_OUT - Hotel 214502 is not bookable."});
    EXPECT_EQ(dayRow("BOSHX")["TodayRate"], "99.50");
    EXPECT_EQ(dayRow("NYCMT")["TodayRate"], "N/A");  // no offer today: the row keeps its rate
    EXPECT_EQ(dayRow("NYCMT")["isExpediaRate"].toString(), "");
    for (const QString& date : Dates) {
        EXPECT_EQ(stored("BOSHX")[date]["OTARate"], "99.50");
        EXPECT_EQ(stored("NYCMT")[date]["OTARate"], "0.00");
    }
    EXPECT_TRUE(stored("CHIPL").isEmpty());
    EXPECT_EQ(dayRow("CHIPL")["TodayRate"], "N/A");
    EXPECT_EQ(changes().size(), 1);
    EXPECT_TRUE(dashboard->Timer->isActive());
    EXPECT_TRUE(box->SB1->isEnabled());
    EXPECT_EQ(dashboard->PB->value(), 0);

    // Every property answered: the success text.
    updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "CHIPL"), {{"ExpediaID", "214500"}});
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Rates for ALL properties successfully downloaded!"});
    EXPECT_TRUE(dashboard->Timer->isActive());
    // Chicago has no rooms: its log row's occupancy is 0.00.
    const auto log = db().rows(Database::Corporate, "TRealRevenue_RateChange", Filter::eq("PropertyID", "CHIPL"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["Occupancy"], "0.00");
}

// A property without a service id is not asked for; a request that fails keeps the days answered
// before it, shows the error and no success, and leaves the dashboard's refresh stopped.
TEST_P(RateDownloadTest, MissingIdsAndFailedRequests) {
    updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "NYCMT"), {{"ExpediaID", ""}});
    dashboard->UpdateGrid();
    select("NYCMT");
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_TRUE(requests->requested.isEmpty());
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"The rates of these properties were not downloaded:\r\n[NYCMT] The property has no EXPEDIA ID."});
    EXPECT_TRUE(stored("NYCMT").isEmpty());

    select("BOSHX");
    service->reply(availabilityReply({{"88.00"}}));
    service->reply(errorReply("DATA_VALIDATION", "Please try again."));
    service->reply(availabilityReply({{"90.00"}}));
    service->fail("The hotel service did not answer.");
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"The hotel service did not answer."});
    const auto days = stored("BOSHX");
    EXPECT_EQ(days.keys(), (QStringList{"06/30/2015", "07/02/2015"}));  // the refused day stores nothing
    EXPECT_EQ(dayRow("BOSHX")["TodayRate"], "88.00");
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_TRUE(box->SB0->isEnabled());
}

// The dashboard shows another day: the download still asks for today's week, and the row of that day
// keeps its rate.
TEST_P(RateDownloadTest, AnotherDaysRowKeepsItsRate) {
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/29/2015"}, {"HotelCode", "BOSHX"}, {"HotelName", "Harborview Suites Boston"},
                 {"ExpediaID", "214500"}, {"TodayRate", "150.00"}, {"TodayOcc", "80.00"}, {"HotelRooms", 100}});
    click(dashboard, "SBPrviousDay");
    ASSERT_EQ(dashboard->date(), QDate(2015, 6, 29));
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    scriptWeek(availabilityReply({{"95.00"}}));
    services.dialogs.clear();
    click(box, "SB0");
    EXPECT_EQ(requests->requested, week(Prefix, "214500"));
    EXPECT_EQ(dayRow("BOSHX", "06/29/2015")["TodayRate"], "150.00");
    EXPECT_EQ(dayRow("BOSHX", "06/29/2015")["isExpediaRate"].toString(), "");
    EXPECT_EQ(dayRow("BOSHX")["TodayRate"], "N/A");
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_EQ(stored("BOSHX")["06/30/2015"]["OTARate"], "95.00");
}

// ALL PROPERTIES walks the rows it found at its start, whatever a refresh does to their order meanwhile.
TEST_P(RateDownloadTest, AllPropertiesDoesEachPropertyOnceWhenTheRowsAreSortedAgain) {
    int asked = 0;
    requests->before = [&] {
        // After the first property, the last row jumps to the top of a dashboard read again.
        // While the command runs, no choice can be made and the chooser says where it is.
        if (asked == 0) {
            EXPECT_FALSE(dashboard->chooser->SB0->isEnabled() || dashboard->chooser->SB1->isEnabled() ||
                         dashboard->chooser->SB2->isEnabled());
            EXPECT_EQ(dashboard->chooser->LProgress->text(), "[BOSHX] Harborview Suites Boston (1 of 3)");
        }
        if (++asked == 8) {
            updateRows(*dashboard->dm().RealConnection, "TRealRevenue", Filter::eq("HotelCode", "CHIPL"),
                       {{"TodayOcc", "99.00"}});
            dashboard->dm().TRealRevenue->refresh();
        }
    };
    for (int p = 0; p < 3; ++p) scriptWeek(availabilityReply({{"100.00"}}));
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    click(box, "SB1");
    QStringList expected = week(Prefix, "214500");
    expected << week(Prefix, "214501") << week(Prefix, "214502");
    EXPECT_EQ(requests->requested, expected);
    EXPECT_EQ(services.dialogs.last(), "Rates for ALL properties successfully downloaded!");
    for (const char* code : {"BOSHX", "NYCMT", "CHIPL"}) EXPECT_EQ(dayRow(code)["TodayRate"], "100.00") << code;

    // An empty day: nothing asked, and the success text.
    dashboard->DTPDate->setDate(QDate(2015, 7, 4));
    requests->requested.clear();
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_TRUE(requests->requested.isEmpty());
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Rates for ALL properties successfully downloaded!"});
}

// The real web client, so the requests run in the background, pointed at an address of a server on
// loopback.
class BackgroundDownloadTest : public RateDownloadTest {
protected:
    void SetUp() override {
        RateDownloadTest::SetUp();
        auto client = std::make_unique<CurlHotelService>(testPeerTrust());
        client->timeout = std::chrono::seconds(2);
        curl = client.get();
        services.services().hotelService = std::move(client);
        service = nullptr;
        requests = nullptr;
    }
    void pointAt(const QString& prefix) {
        updateRows(*dashboard->dm().TavolinConnection, "TExpedia", Filter::ne("ID", 0),
                   {{"RoomAvailabilityPath", prefix}});
    }
    static QString silentPrefix(int port) {
        return QStringLiteral("https://127.0.0.1:") + QString::number(port) +
               QStringLiteral("/avail?xml=%3CHotelRoomAvailabilityRequest%3E%0A");
    }
    CurlHotelService* curl = nullptr;
};

// SELECTED and ALL from a service that takes the connections and never answers: the dashboard keeps
// painting and cannot be closed, Cancel ends the wait at once and stores nothing; once the service
// answers, the same command stores each property once.
TEST_P(BackgroundDownloadTest, CancelOfASilentServiceStoresNothingAndTheNextTryStoresOnce) {
    StalledServer silent(StalledServer::Mode::Silent);
    pointAt(silentPrefix(silent.port()));
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    for (const char* button : {"SB0", "SB1"}) {
        SCOPED_TRACE(button);
        select("BOSHX");
        services.dialogs.clear();
        const WaitWatch watch(dashboard, [](WaitWatch& w) { w.cancel(); });
        click(box, button);
        EXPECT_TRUE(watch.waited());
        EXPECT_GT(watch.paints(), 0);
        EXPECT_TRUE(watch.closeRefused());
        EXPECT_LT(watch.sinceCancel().count(), 1000);
        ASSERT_FALSE(services.dialogs.shown().isEmpty());
        EXPECT_TRUE(services.dialogs.last().contains("cancelled")) << services.dialogs.last().toStdString();
        for (const char* code : {"BOSHX", "NYCMT", "CHIPL"}) EXPECT_TRUE(stored(code).isEmpty()) << code;
        EXPECT_TRUE(changes().isEmpty());
        EXPECT_TRUE(dashboard->isVisible());
        EXPECT_TRUE(box->SB0->isEnabled());
    }

    HotelServiceStandIn standIn;
    pointAt(standIn.availabilityPrefix());
    services.dialogs.clear();
    click(box, "SB1");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Rates for ALL properties successfully downloaded!"});
    for (const char* code : {"BOSHX", "NYCMT", "CHIPL"}) EXPECT_EQ(stored(code).size(), 7) << code;
    EXPECT_EQ(db().rows(Database::Corporate, "TProperty_Revenue").size(), 21);
    EXPECT_EQ(dashboard->PB->value(), 0);
}

// A service that answers a byte a second: the dashboard stays responsive and the request ends at the
// time-out set, with its message.
TEST_P(BackgroundDownloadTest, ATricklingServiceEndsAtTheTimeOut) {
    StalledServer slow(StalledServer::Mode::Slow, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
    pointAt(QStringLiteral("http://127.0.0.1:%1/avail?xml=").arg(slow.port()));
    select("BOSHX");
    Tf_MessageBox* box = chooser();
    ASSERT_TRUE(box);
    services.dialogs.clear();
    const auto start = std::chrono::steady_clock::now();
    const WaitWatch watch(dashboard, [](WaitWatch&) {});
    click(box, "SB0");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(watch.paints(), 0);
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(3500));
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QStringLiteral("The hotel service at 127.0.0.1:%1 did not answer within 2 seconds.")
                              .arg(slow.port())});
    EXPECT_TRUE(stored("BOSHX").isEmpty());
}

TAVOLIN_ON_EVERY_ENGINE(BackgroundDownloadTest);

TEST(RateChangeOccupancy, RoomsThatAreNoNumberGiveZero) {
    EXPECT_EQ(rates::changeOccupancy("57", "100"), "57.00");
    EXPECT_EQ(rates::changeOccupancy("2", "3"), "66.67");
    EXPECT_EQ(rates::changeOccupancy("5", "0"), "0.00");
    EXPECT_EQ(rates::changeOccupancy("5", "many"), "0.00");
    EXPECT_EQ(rates::changeOccupancy("", "100"), "0.00");
}

TAVOLIN_ON_EVERY_ENGINE(RateDownloadTest);

}  // namespace
