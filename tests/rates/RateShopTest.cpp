#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "../revenue/RevenueFixture.h"
#include "HotelServiceStandIn.h"
#include "StalledServer.h"
#include "TestCertificates.h"
#include "data/RowWriter.h"
#include "rates/RateShop.h"
#include "rates/fCompSet.h"
#include "rates/fRevenue_Expedia.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Tags are removed, but a '<' with no later '>' stays as text. So "Rooms < 3 floors" is unchanged,
// and in the fourth case only the <b> pair goes. An empty input gives an empty output.
TEST(RateShopTexts, MarkupIsRemovedAndAnUnclosedBracketStays) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p><b>Call ahead</b></p>", "Call ahead"},
        {"Front desk <br/>open 24h", "Front desk open 24h"},
        {"Rooms < 3 floors", "Rooms < 3 floors"},
        {"<b>Late</b> arrivals < 11 PM", "Late arrivals < 11 PM"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rateshop::withoutMarkup(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Entries that are not amounts ("X", "n/a", empty) are skipped, and by the "0.00" case a zero
// amount is too; with nothing left the result is "Sold Out". Worked: 100 and 120 give 220 / 2 =
// 110.00; 80 and 90 give 85.00; 300.02 / 3 = 100.0067, shown to two places as 100.01.
TEST(RateShopTexts, TheSetsRateIsTheAverageOfItsAmounts) {
    const struct {
        QStringList rates;
        const char* average;
    } cases[] = {
        {{"100.00", "120.00", "X"}, "110.00"},
        {{"X", "X"}, "Sold Out"},
        {{}, "Sold Out"},
        {{"", "99.00"}, "99.00"},
        {{"n/a", "80.00", "90.00"}, "85.00"},
        {{"100.00", "100.01", "100.01"}, "100.01"},
        {{"0.00", "X"}, "Sold Out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rateshop::averageRate(c.rates), QString::fromUtf8(c.average)) << c.rates.join(u',').toStdString();
}

// The dashboard of 06/30/2015 with the service's settings row and a scripted service.
class RateShop : public RevenueTest {
protected:
    // The settings row and the scripted service must be in place before open(), so the dashboard
    // built there finds both. The raw pointer is taken before the unique_ptr is moved into the
    // services holder, which then owns the service.
    void SetUp() override {
        RevenueTest::SetUp();
        // The two path columns are the prefixes that requests are built on. Later tests overwrite
        // them to aim at loopback servers.
        db().insert(Database::Central, "TExpedia",
                    {{"RoomAvailabilityPath", "https://svc.example/avail?xml=%3CHotelRoomAvailabilityRequest%3E%0A"},
                     {"HotelInformationPath", "https://svc.example/info?xml=%3CHotelInformationRequest%3E%0A"}});
        auto scripted = std::make_unique<ScriptedHotelService>();
        service = scripted.get();
        services.services().hotelService = std::move(scripted);
        ASSERT_TRUE(open());
        // BOSHX is the property whose day row receives the comp-set average in the tests below.
        select("BOSHX");
    }
    void TearDown() override {
        // Replies still queued mean the test expected more requests than were made. The check is
        // skipped when service is null, as it is after realClient or a direct swap to
        // CurlHotelService.
        if (service) {
            EXPECT_FALSE(service->pendingReplies());
        }
        RevenueTest::TearDown();
    }

    // Settling lets the click open the window. The result is whatever the dashboard holds in shop,
    // so callers assert on it before use.
    Tf_Revenue_Expedia* openShop() {
        dashboard->SBExpediaShop->click();
        settle();
        return dashboard->shop;
    }
    Tf_CompSet* openCompSet() {
        dashboard->SBCompSet->click();
        settle();
        return dashboard->compSet;
    }
    // Writes both rows a competitor needs in the corporate database: its TRevenue_CompSet entry,
    // with an optional prior rate, and the TRevenue_CompSet_List link from the property. Passing
    // another property, as the tests do with NYCMT, makes a competitor the BOSHX window must not
    // list.
    void competitor(const QString& id, const QString& name, const QString& rate = {}, const char* property = "BOSHX") {
        db().insert(Database::Corporate, "TRevenue_CompSet",
                    {{"hotelID", property}, {"ExpediaHotelID", id}, {"HotelName", name}, {"Rate", rate}});
        db().insert(Database::Corporate, "TRevenue_CompSet_List", {{"Prop_ID", property}, {"ExpediaID", id}});
    }
    QString compSetRate(const QString& code) { return dayRow(code)["TodayCompSetRate"].toString(); }
    QList<QVariantMap> history() { return db().rows(Database::Corporate, "TRevenue_CompSet_Property"); }
    // Takes the first row with that id; QList::value gives an empty map when there is none, so a
    // missing row reads as empty fields.
    QVariantMap stored(const QString& id) {
        return db().rows(Database::Corporate, "TRevenue_CompSet", Filter::eq("ExpediaHotelID", id)).value(0);
    }

    // The machine's web client, `connections` requests at a time, each ending at a time-out of 2 s.
    void realClient(int connections) {
        // The client gets the trust settings from the test certificates, so it can talk to the
        // loopback HTTPS servers.
        auto client = std::make_unique<CurlHotelService>(testPeerTrust());
        client->timeout = std::chrono::seconds(2);
        client->connections = connections;
        services.services().hotelService = std::move(client);
        // Nulling the pointer turns off the TearDown check, since no scripted replies exist now.
        service = nullptr;
    }
    void pointAt(const QString& prefix) {
        // Rewrites the availability prefix on every settings row whose ID is not 0, so the next
        // shop sends its requests to the given address.
        updateRows(*dashboard->dm().TavolinConnection, "TExpedia", Filter::ne("ID", 0), {{"RoomAvailabilityPath", prefix}});
    }

    // Points into the service owned by the services holder; it is valid only while that service
    // stays installed.
    ScriptedHotelService* service = nullptr;
};

// A hotel of the stand-in's file, with its offers' rates.
QString standInHotel(const QString& id, const QStringList& rates) {
    // Builds one JSON member keyed and named by the id, with one King offer per rate. An empty
    // list gives an empty offers array, which the shop stores as "X".
    QStringList offers;
    for (const QString& rate : rates)
        offers << QStringLiteral(R"({"rate": "%1", "roomType": "King", "inventory": "3", "ratePolicy": "Flexible."})").arg(rate);
    return QStringLiteral(R"("%1": {"name": "%1", "address": "1 Main St", "city": "Boston", "stateProvince": "MA",
        "country": "US", "tripAdvisorRating": "4.0", "tripAdvisorReviewCount": "10", "offers": [%2]})")
        .arg(id, offers.join(u','));
}

TEST_P(RateShop, TheShopScreenListsOffersByTheirRateTextAndShowsTheLowest) {
    Tf_Revenue_Expedia* shop = openShop();
    ASSERT_TRUE(shop);
    // While the shop window is open, the dashboard is disabled and its timer is stopped. Both come
    // back after close, as the end of the test checks.
    EXPECT_FALSE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_FALSE(shop->BtnSelect->isVisible());
    // The window starts compact and grows to FullHeight once a search shows results.
    EXPECT_EQ(shop->height(), Tf_Revenue_Expedia::CompactHeight);
    // Arrival defaults to the dashboard date, 06/30/2015, and departure to one night later.
    EXPECT_EQ(shop->DTPArrival->date(), QDate(2015, 6, 30));
    EXPECT_EQ(shop->DTPDeparture->date(), QDate(2015, 7, 1));

    // The tenth name selects the tenth id; a typed id names no hotel and is what is asked for.
    shop->CBHotelName->setCurrentIndex(9);
    // The name and id combos stay in step by index over listedHotels. Editing the id text clears
    // the name selection, and the typed text, space included, is what gets requested.
    EXPECT_EQ(shop->CBExpediaID->currentText(), rateshop::listedHotels().at(9).id);
    shop->CBExpediaID->setEditText(QStringLiteral("77 01"));
    EXPECT_EQ(shop->CBHotelName->currentIndex(), -1);

    ScriptedHotel hotel;
    hotel.checkInInstructions = QStringLiteral("<p><b>Call ahead</b></p>");
    // The offers are queued out of rate order, to show that the list and the lowest-rate label
    // order them themselves.
    service->reply(availabilityReply({{"99.00", "Queen", "4", "Non-refundable."}, {"100.00", "King", "2", "Flexible."}},
                                     hotel));
    click(shop, "BtnRetrieve");
    ASSERT_EQ(service->requested.size(), 1);
    EXPECT_TRUE(service->requested[0].contains("%3ChotelId%3E77%2001%3C%2FhotelId%3E")) << service->requested[0].toStdString();
    EXPECT_TRUE(service->requested[0].contains("%3CdepartureDate%3E07%2F01%2F2015"));
    ASSERT_EQ(shop->LVRates->topLevelItemCount(), 2);
    // The list sorts rates as text, not numbers: "100.00" comes before "99.00" because '1' < '9'.
    // The lowest-rate label compares amounts and shows 99.00.
    EXPECT_EQ(shop->LVRates->topLevelItem(0)->text(0), "100.00");
    EXPECT_EQ(shop->LVRates->topLevelItem(1)->text(0), "99.00");
    EXPECT_EQ(shop->LLowestRate->text(), "99.00");
    EXPECT_EQ(shop->MInstructions->toPlainText(), "Call ahead");
    EXPECT_EQ(shop->LAddress->text(), "1 Seaport Lane, Boston - MA - US.");
    EXPECT_EQ(shop->height(), Tf_Revenue_Expedia::FullHeight);
    // A click on an offer shows its policy; the next search clears it and replaces the instructions.
    shop->LVRates->setCurrentItem(shop->LVRates->topLevelItem(1));
    EXPECT_EQ(shop->MPolicy->toPlainText(), "Non-refundable.");
    hotel.checkInInstructions = QStringLiteral("Keys at the bar");
    // A reply with no offers clears the policy and replaces the instructions. The lowest rate then
    // reads 0.00, not "Sold Out".
    service->reply(availabilityReply({}, hotel));
    click(shop, "BtnRetrieve");
    EXPECT_EQ(shop->MInstructions->toPlainText(), "Keys at the bar");
    EXPECT_TRUE(shop->MPolicy->toPlainText().isEmpty());
    EXPECT_EQ(shop->LLowestRate->text(), "0.00");

    // The service's refusal, its two texts joined.
    service->reply(errorReply("DATA_VALIDATION", "Invalid hotel id."));
    // The error's code and message reach the dialog joined by " - ".
    click(shop, "BtnRetrieve");
    EXPECT_EQ(services.dialogs.last(), "DATA_VALIDATION - Invalid hotel id.");

    shop->close();
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_TRUE(dashboard->Timer->isActive());
}

// The checks run in order (id or name, then adults, then rooms). Each one stops the search with a
// message, so no request is recorded.
TEST_P(RateShop, SearchFieldsAreCheckedBeforeAnythingIsAsked) {
    Tf_Revenue_Expedia* shop = openShop();
    ASSERT_TRUE(shop);
    click(shop, "BtnRetrieve");
    EXPECT_EQ(services.dialogs.last(), "Please Enter EXPEDIA ID or HOTEL NAME.");
    shop->CBExpediaID->setEditText(QStringLiteral("214501"));
    // Zero, words, negatives and fractions all get the same message.
    for (const char* adults : {"0", "two", "-1", "1.5"}) {
        shop->EAdults->setText(QString::fromUtf8(adults));
        click(shop, "BtnRetrieve");
        EXPECT_EQ(services.dialogs.last(), "'Adt:' must be a whole number of at least 1.") << adults;
    }
    // Clearing adults lets the check reach rooms. The empty field is then refilled with 1, as the
    // last line checks.
    shop->EAdults->setText(QString());
    shop->ERooms->setText(QStringLiteral("x"));
    click(shop, "BtnRetrieve");
    EXPECT_EQ(services.dialogs.last(), "'Rms:' must be a whole number of at least 1.");
    EXPECT_TRUE(service->requested.isEmpty());
    // Left empty, a count is one.
    EXPECT_EQ(shop->EAdults->text(), "1");
}

TEST_P(RateShop, DateFieldsFollowEachOtherWithOneMessagePerChange) {
    Tf_Revenue_Expedia* shop = openShop();
    ASSERT_TRUE(shop);
    const QDate today(2015, 6, 30);
    // Each case sets arrival, departure and nights quietly, then makes one change. Traces: an
    // arrival 3 days past snaps back to today; arrival today+5 pushes departure to today+7,
    // keeping 2 nights; departure today+2 before an arrival of today+3 becomes today+4, 1 night;
    // departure today becomes today+1; departure today+4 from today counts 4 nights; nights 3 from
    // today+1 move departure to today+4.
    const struct {
        const char* what;
        QDate arrival, departure;
        int nights;
        std::function<void()> change;
        QDate expectArrival, expectDeparture;
        int expectNights;
        QStringList messages;
    } cases[] = {
        {"past arrival", today, today.addDays(2), 2, [&] { shop->DTPArrival->setDate(today.addDays(-3)); }, today,
         today.addDays(2), 2, {"Unable to select past dates!"}},
        {"arrival after departure moves it by the nights", today, today.addDays(2), 2,
         [&] { shop->DTPArrival->setDate(today.addDays(5)); }, today.addDays(5), today.addDays(7), 2, {}},
        {"departure before arrival", today.addDays(3), today.addDays(5), 2,
         [&] { shop->DTPDeparture->setDate(today.addDays(2)); }, today.addDays(3), today.addDays(4), 1,
         {"Departure Date cannot be before arrival date!"}},
        {"departure today", today, today.addDays(2), 2, [&] { shop->DTPDeparture->setDate(today); }, today,
         today.addDays(1), 1,
         {"Unable to select past dates. Departure date selected must be at least TODAY + 1"}},
        {"departure later counts the nights", today, today.addDays(1), 1,
         [&] { shop->DTPDeparture->setDate(today.addDays(4)); }, today, today.addDays(4), 4, {}},
        {"nights move the departure", today.addDays(1), today.addDays(2), 1, [&] { shop->SENights->setValue(3); },
         today.addDays(1), today.addDays(4), 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The blockers keep the setup writes from setting off the fields' follow-up rules and
            // messages. They are released at the closing brace, before the change under test.
            const QSignalBlocker a(shop->DTPArrival), d(shop->DTPDeparture), n(shop->SENights);
            shop->DTPArrival->setDate(c.arrival);
            shop->DTPDeparture->setDate(c.departure);
            shop->SENights->setValue(c.nights);
        }
        // Cleared so that only the messages caused by the change are compared.
        services.dialogs.clear();
        c.change();
        EXPECT_EQ(shop->DTPArrival->date(), c.expectArrival);
        EXPECT_EQ(shop->DTPDeparture->date(), c.expectDeparture);
        EXPECT_EQ(shop->SENights->value(), c.expectNights);
        EXPECT_EQ(services.dialogs.shown(), c.messages);
    }
}

TEST_P(RateShop, ACompSetOfThreeGivesTheDashboardRowTheAverageAndRecordsEachRateOnce) {
    competitor("214501", "Seaport Harbor Hotel");
    competitor("214502", "Back Bay Grand Hotel");
    competitor("214503", "Beacon Street Inn");
    // This NYCMT competitor has its own rate and must be neither listed nor shopped from the BOSHX
    // window.
    competitor("318201", "Broadway Crown Hotel", "150.00", "NYCMT");
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    // Unlike the shop window, the comp-set window leaves the dashboard enabled.
    EXPECT_TRUE(dashboard->isEnabled());
    // The filter as shown before it is applied, the first competitor twice.
    EXPECT_EQ(services.dialogs.last(),
              "ExpediaHotelID = '214501' OR ExpediaHotelID = '214501' OR ExpediaHotelID = '214502' OR "
              "ExpediaHotelID = '214503'");
    EXPECT_EQ(set->DBGCompSet->model()->rowCount(), 3);
    EXPECT_EQ(set->DTPShopDate->date(), QDate(2015, 6, 30));

    // The row the window is for, whatever the dashboard selects meanwhile.
    select("NYCMT");
    // The dashboard now selects NYCMT, yet the average below still lands on BOSHX, the property
    // the window opened for.
    set->DTPShopDate->setDate(QDate(2015, 7, 4));
    // Replies are used in competitor order. 214501 gets 120 and 100 and stores the lower, 214502
    // stores 120, and 214503 has no offers and stores X.
    service->reply(availabilityReply({{"120.00"}, {"100.00"}}));
    service->reply(availabilityReply({{"120.00"}}));
    service->reply(availabilityReply({}));
    click(set, "BtnRetrieve");
    ASSERT_EQ(service->requested.size(), 3);
    // The shop date is 07/04, with departure one day later; the month is zero-padded in these
    // dates but the day is not.
    EXPECT_TRUE(service->requested[0].contains("%3CarrivalDate%3E07%2F4%2F2015%3C%2FarrivalDate%3E%0A"
                                               "%3CdepartureDate%3E07%2F5%2F2015"));
    EXPECT_TRUE(service->requested[0].contains("%3CnumberOfAdults%3E2%3C"));
    EXPECT_EQ(set->PBShop->value(), 3);
    EXPECT_EQ(stored("214501")["Rate"], "100.00");
    EXPECT_EQ(stored("214502")["Rate"], "120.00");
    EXPECT_EQ(stored("214503")["Rate"], "X");
    // DateShop holds the dashboard date, not the 07/04 shop date.
    EXPECT_EQ(stored("214501")["DateShop"], "06/30/2015");
    EXPECT_EQ(stored("214501")["IDNameShop"], "REVENUE");
    // 100 and 120 are averaged and X is left out: 220 / 2 = 110.00.
    EXPECT_EQ(compSetRate("BOSHX"), "110.00");
    EXPECT_TRUE(compSetRate("NYCMT").isEmpty());
    EXPECT_EQ(dashboard->dm().TRealRevenue->text("HotelCode"), "NYCMT");
    // Two history rows, one per priced competitor; the X gets none.
    EXPECT_EQ(history().size(), 2);
    // dDate holds the day of the shop date and BusinessDate the whole shop date.
    EXPECT_EQ(history().value(0)["dDate"], "04");
    EXPECT_EQ(history().value(0)["BusinessDate"], "07/04/2015");

    // The same rates again: no new history; one changed rate: one more row. All sold out: "Sold Out".
    service->reply(availabilityReply({{"100.00"}}));
    service->reply(availabilityReply({{"130.00"}}));
    service->reply(availabilityReply({}));
    click(set, "BtnRetrieve");
    EXPECT_EQ(history().size(), 3);
    EXPECT_EQ(compSetRate("BOSHX"), "115.00");
    // With all three sold out, the average becomes "Sold Out" and nothing is recorded.
    for (int i = 0; i < 3; ++i) service->reply(availabilityReply({}));
    click(set, "BtnRetrieve");
    EXPECT_EQ(compSetRate("BOSHX"), "Sold Out");
    EXPECT_EQ(history().size(), 3);
}

TEST_P(RateShop, AFailedRequestKeepsWhatWasShoppedAndLeavesTheDashboardRowAlone) {
    competitor("214501", "Seaport Harbor Hotel", "90.00");
    competitor("214502", "Back Bay Grand Hotel", "95.00");
    // This NYCMT row has no link, so only the global view lists it.
    db().insert(Database::Corporate, "TRevenue_CompSet", {{"hotelID", "NYCMT"}, {"ExpediaHotelID", "999"}});
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    service->reply(availabilityReply({{"101.00"}}));
    // The second request fails and the shop stops there. The first competitor keeps its new rate,
    // the second its old 95.00, and no average is written.
    service->fail(QStringLiteral("The hotel service at svc.example could not be reached: timed out"));
    click(set, "BtnRetrieve");
    EXPECT_EQ(services.dialogs.last(), "The hotel service at svc.example could not be reached: timed out");
    EXPECT_EQ(stored("214501")["Rate"], "101.00");
    EXPECT_EQ(stored("214502")["Rate"], "95.00");
    EXPECT_TRUE(compSetRate("BOSHX").isEmpty());
    // The one history row comes from the first competitor's change to 101.00.
    EXPECT_EQ(history().size(), 1);

    // The global view shops every competitor but gives no property their average.
    click(set, "CBSelected");
    // The toggle's caption names the view it now shows. The global list has three rows, including
    // NYCMT's 999.
    EXPECT_EQ(set->CBSelected->text(), "Global CompSet");
    EXPECT_EQ(set->DBGCompSet->model()->rowCount(), 3);
    // One reply per row. The third, 84.00, lands on 999, and this view writes no property's
    // average.
    for (const char* rate : {"80.00", "82.00", "84.00"}) service->reply(availabilityReply({{rate}}));
    click(set, "BtnRetrieve");
    EXPECT_EQ(stored("999")["Rate"], "84.00");
    EXPECT_TRUE(compSetRate("BOSHX").isEmpty());
    click(set, "CBSelected");
    EXPECT_EQ(set->CBSelected->text(), "Selected Property");
    EXPECT_EQ(set->DBGCompSet->model()->rowCount(), 2);
}

TEST_P(RateShop, SelectAddsTheServicesHotelAndItsLinkOnce) {
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    // No competitor linked: an empty list and no filter message; nothing to shop.
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    EXPECT_EQ(set->DBGCompSet->model()->rowCount(), 0);
    click(set, "BtnRetrieve");
    EXPECT_EQ(services.dialogs.last(), "There are no competitors to shop.");
    click(set, "SBDelete");
    EXPECT_EQ(services.dialogs.last(), "Please select an entry to delete.");

    // SBAdd opens the shop window as modal with its select button shown, reachable through
    // shopWindow().
    set->SBAdd->click();
    Tf_Revenue_Expedia* shop = set->shopWindow();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->BtnSelect->isVisible());
    EXPECT_TRUE(shop->isModal());
    shop->CBExpediaID->setEditText(QStringLiteral("214502"));
    ScriptedHotel hotel;
    hotel.hotelId = QStringLiteral("214502");
    hotel.name = QStringLiteral("Back Bay Grand Hotel");
    service->reply(informationReply(hotel));
    // Select looks the id up with an information request, writes the competitor under the selected
    // property together with its link, and then closes the window.
    click(shop, "BtnSelect");
    settle();
    EXPECT_FALSE(set->shopWindow());
    EXPECT_EQ(stored("214502")["HotelName"], "Back Bay Grand Hotel");
    EXPECT_EQ(stored("214502")["hotelID"], "BOSHX");
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet_List",
                         Filter::eq("Prop_ID", "BOSHX") && Filter::eq("ExpediaID", "214502")),
              1);
    EXPECT_EQ(set->DBGCompSet->model()->rowCount(), 1);

    // The same hotel again: refused, nothing written. An unknown id: the service's not found.
    set->SBAdd->click();
    shop = set->shopWindow();
    ASSERT_TRUE(shop);
    shop->CBExpediaID->setEditText(QStringLiteral("214502"));
    // A hotel already in the set is refused with a message, and nothing is written.
    service->reply(informationReply(hotel));
    click(shop, "BtnSelect");
    EXPECT_EQ(services.dialogs.last(), "Back Bay Grand Hotel is already in the competitive set of BOSHX.");
    shop->CBExpediaID->setEditText(QStringLiteral("1"));
    // A not-found reply gives the "Hotel ID not found!" message; the counts below show nothing was
    // added.
    service->reply(notFoundReply());
    click(shop, "BtnSelect");
    settle();
    EXPECT_EQ(services.dialogs.last(), "Hotel ID not found!");
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet"), 1);
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet_List"), 1);

    // Delete asks first.
    set->DBGCompSet->selectViewRow(0);
    // Delete asks a question first. The No answer keeps the row and the Yes answer removes it.
    services.dialogs.answer(Dialogs::Answer::No);
    click(set, "SBDelete");
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet"), 1);
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(set, "SBDelete");
    EXPECT_EQ(services.dialogs.questions().last(), "Would you like to delete the selected property!");
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet"), 0);

    // One window: a second click brings it to the front.
    dashboard->SBCompSet->click();
    // The comp-set window is reused, so a second click leaves the same pointer in compSet.
    EXPECT_EQ(dashboard->compSet, set);
}

// Through the service's stand-in over HTTPS on loopback: three competitors, then the service gone.
TEST_P(RateShop, TheCompSetShopsThroughTheServiceAndSaysWhenItIsUnreachable) {
    // Builds the same JSON member as standInHotel, but from offers text given ready-made.
    const auto hotel = [](const char* name, const char* offers) {
        return QStringLiteral(R"("%1": {"name": "%1", "address": "1 Main St", "city": "Boston",
            "stateProvince": "MA", "country": "US", "tripAdvisorRating": "4.0",
            "tripAdvisorReviewCount": "10", "offers": [%2]})")
            .arg(QLatin1String(name), QLatin1String(offers));
    };
    const auto offer = [](const char* rate) {
        return QStringLiteral(R"({"rate": "%1", "roomType": "King", "inventory": "3", "ratePolicy": "Flexible."})")
            .arg(QLatin1String(rate));
    };
    // Three hotels: 700001 with offers 100.00 and 105.5, 700002 with 120.00, and 700003 with none.
    HotelServiceStandIn standIn(QStringLiteral(R"({"hotels": {%1, %2, %3}})")
                                    .arg(hotel("700001", qPrintable(offer("100.00") + u',' + offer("105.5"))),
                                         hotel("700002", qPrintable(offer("120.00"))), hotel("700003", "")));
    services.services().hotelService = std::make_unique<CurlHotelService>(testPeerTrust());
    // A real client is installed with no scripted replies, so the TearDown check is off.
    service = nullptr;
    TableObject* settings = dashboard->dm().TExpedia;
    settings->open();
    settings->first();
    settings->edit();
    settings->set("RoomAvailabilityPath", standIn.availabilityPrefix());
    settings->set("HotelInformationPath", standIn.informationPrefix());
    settings->post();
    settings->close();
    for (const char* id : {"700001", "700002", "700003"}) competitor(QLatin1String(id), QLatin1String(id));
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    click(set, "BtnRetrieve");
    // 100.00 is stored over 105.5 as the lowest, and (100 + 120) / 2 = 110.00.
    EXPECT_EQ(stored("700001")["Rate"], "100.00");
    EXPECT_EQ(stored("700002")["Rate"], "120.00");
    EXPECT_EQ(stored("700003")["Rate"], "X");
    EXPECT_EQ(compSetRate("BOSHX"), "110.00");

    standIn.stop();
    services.dialogs.clear();
    set->DTPShopDate->setDate(QDate(2015, 7, 1));
    click(set, "BtnRetrieve");
    EXPECT_TRUE(services.dialogs.last().startsWith("The hotel service at 127.0.0.1")) << services.dialogs.last().toStdString();
    EXPECT_EQ(stored("700001")["Rate"], "100.00");
    EXPECT_EQ(compSetRate("BOSHX"), "110.00");
    EXPECT_EQ(history().size(), 2);
}

// Competitors enough for their rows to take several statements: every one is stamped and recorded once.
TEST_P(RateShop, AShopOfManyCompetitorsStoresEveryOne) {
    constexpr int Count = 300;
    QList<QVariantMap> set;
    QList<QVariantMap> links;
    for (int i = 0; i < Count; ++i) {
        const QString id = QString::number(500000 + i);
        set << QVariantMap{{"hotelID", "BOSHX"}, {"ExpediaHotelID", id}, {"HotelName", id}, {"Rate", "90.00"}};
        links << QVariantMap{{"Prop_ID", "BOSHX"}, {"ExpediaID", id}};
        // Competitor i gets 100 + i % 50, so each rate from 100 to 149 appears six times.
        service->reply(availabilityReply({{QStringLiteral("%1.00").arg(100 + i % 50)}}));
    }
    Connection& corporate = *dashboard->dm().RealConnection;
    // Both tables are filled in bulk through writeRows, skipping conflicts, rather than one insert
    // per competitor.
    writeRows(corporate, *dashboard->dm().TRevenue_CompSet->table(), set, OnConflict::Skip);
    writeRows(corporate, *dashboard->dm().TRevenue_CompSet_List->table(), links, OnConflict::Skip);
    Tf_CompSet* window = openCompSet();
    ASSERT_TRUE(window);
    click(window, "BtnRetrieve");
    EXPECT_EQ(window->PBShop->value(), Count);
    // Every row is stamped with the dashboard date, and none keeps its old 90.00.
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet", Filter::eq("DateShop", "06/30/2015")), Count);
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet", Filter::eq("Rate", "90.00")), 0);
    // i = 299 gives 299 % 50 = 49, so the rate is 149.00.
    EXPECT_EQ(stored("500299")["Rate"], "149.00");
    // Each new rate differs from 90.00, so each competitor gets exactly one history row.
    EXPECT_EQ(history().size(), Count);
    // (100 + … + 149) six times over, by 300.
    EXPECT_EQ(compSetRate("BOSHX"), "124.50");
}

// Five competitors two at a time from a service that takes the connections and never answers: the
// window keeps painting and cannot be closed, no more than two requests are open at once, and Cancel
// ends the wait within a second with nothing stored. Once the service answers, a shop stores each
// competitor once, and the same rates again add nothing to the history.
TEST_P(RateShop, TheCompSetShopsTwoAtATimeAndACancelledShopStoresNothing) {
    const QStringList ids{"700001", "700002", "700003", "700004", "700005"};
    for (const QString& id : ids) competitor(id, id, "90.00");
    // Two requests at a time, each with a 2 s time-out.
    realClient(2);
    // The silent server accepts connections and never answers.
    StalledServer silent(StalledServer::Mode::Silent);
    pointAt(QStringLiteral("https://127.0.0.1:") + QString::number(silent.port()) +
            QStringLiteral("/avail?xml=%3CHotelRoomAvailabilityRequest%3E%0A"));
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    services.dialogs.clear();
    // The callback runs during the wait. It waits up to 5 s for both connections, another 200 ms
    // to see no third one, then cancels. The watch records paints, refused closes and the time
    // since the cancel.
    const WaitWatch watch(set, [&](WaitWatch& w) {
        // Both connections taken, and a moment for a third one that must not come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return silent.connections() >= 2; }, 5000));
        QTest::qWait(200);
        w.cancel();
    });
    click(set, "BtnRetrieve");
    EXPECT_TRUE(watch.waited());
    EXPECT_GT(watch.paints(), 0);
    EXPECT_TRUE(watch.closeRefused());
    EXPECT_LT(watch.sinceCancel().count(), 1000);
    // Only two connections were ever made, so the other three competitors were never started.
    EXPECT_EQ(silent.connections(), 2);
    EXPECT_EQ(silent.mostAtOnce(), 2);
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"The shop was cancelled: the competitors not yet shopped keep their rates and the comp set "
                          "rate was not written."});
    for (const QString& id : ids) {
        // After the cancel every competitor keeps 90.00 and gets no DateShop stamp.
        EXPECT_EQ(stored(id)["Rate"], "90.00") << id.toStdString();
        EXPECT_EQ(stored(id)["DateShop"].toString(), "") << id.toStdString();
    }
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(compSetRate("BOSHX").isEmpty());
    EXPECT_TRUE(set->isVisible());

    HotelServiceStandIn standIn(QStringLiteral(R"({"hotels": {%1}})")
                                    .arg(QStringList{standInHotel("700001", {"100.00", "104.00"}),
                                                     standInHotel("700002", {"101.00"}), standInHotel("700003", {"102.5"}),
                                                     standInHotel("700004", {"103.00"}), standInHotel("700005", {})}
                                             .join(u',')));
    pointAt(standIn.availabilityPrefix());
    services.dialogs.clear();
    click(set, "BtnRetrieve");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.shown().join(u'|').toStdString();
    EXPECT_EQ(set->PBShop->value(), 5);
    // 700001 stores the lower of 100/104, 102.5 is stored as 102.50, and the hotel with no offers
    // stores X.
    const QStringList rates{"100.00", "101.00", "102.50", "103.00", "X"};
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(stored(ids[i])["Rate"], rates[i]) << ids[i].toStdString();
        EXPECT_EQ(stored(ids[i])["DateShop"], "06/30/2015") << ids[i].toStdString();
    }
    // (100 + 101 + 102.5 + 103) / 4 = 406.5 / 4 = 101.625, shown as 101.63.
    EXPECT_EQ(compSetRate("BOSHX"), "101.63");
    EXPECT_EQ(history().size(), 4);
    // The same rates again add no history, and the table still holds only the five competitors.
    click(set, "BtnRetrieve");
    EXPECT_EQ(history().size(), 4);
    EXPECT_EQ(db().count(Database::Corporate, "TRevenue_CompSet"), 5);
}

// A service that answers a byte a second: both requests wait together, the shop ends at the time-out
// set with its message and stores nothing.
TEST_P(RateShop, ATricklingServiceEndsTheShopAtTheTimeOut) {
    for (const char* id : {"700001", "700002", "700003", "700004"}) competitor(QLatin1String(id), QLatin1String(id), "90.00");
    realClient(2);
    // The slow server sends its 10-byte reply one byte a second, so no request finishes within the
    // 2 s time-out.
    StalledServer slow(StalledServer::Mode::Slow, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
    pointAt(QStringLiteral("http://127.0.0.1:%1/avail?xml=").arg(slow.port()));
    Tf_CompSet* set = openCompSet();
    ASSERT_TRUE(set);
    services.dialogs.clear();
    const auto start = std::chrono::steady_clock::now();
    // The empty callback leaves the watch only counting paints.
    const WaitWatch watch(set, [](WaitWatch&) {});
    click(set, "BtnRetrieve");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(watch.paints(), 0);
    // Both requests start together, so the shop ends near 2 s. The 3500 ms bound rules out a
    // second round of two more requests, which would take about 4 s.
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(3500));
    EXPECT_EQ(slow.mostAtOnce(), 2);
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QStringLiteral("The hotel service at 127.0.0.1:%1 did not answer within 2 seconds.").arg(slow.port())});
    EXPECT_EQ(stored("700001")["Rate"], "90.00");
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(compSetRate("BOSHX").isEmpty());
}

// The TEST_P cases above run only through this instantiation of the RateShop fixture.
TAVOLIN_ON_EVERY_ENGINE(RateShop);

}  // namespace
