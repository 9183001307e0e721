#include <QChartView>
#include <QLineSeries>
#include <QBarSet>
#include <QAbstractBarSeries>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include "HotelServiceStandIn.h"
#include "RevenueFixture.h"
#include "revenue/PropertyDetail.h"
#include "revenue/fProperty_Contact_List.h"
#include "revenue/fReal_Revenue_PropDetail.h"
#include "revenue/fRevenue_RateGraph.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

using revenue::Tone;

// Occupancy is compared as a number. 100.00 is blue, anything above it (100.50) is red, and
// anything below it (99.99) is normal. The change is the occupancy minus TodayFirstOcc: 72.30 −
// 70.10 gives "2.2" in blue, and 70.10 − 72.60 gives "-2.5" in red. "80.00" against "80" is no
// change and stays hidden. A non-numeric or empty occupancy has no change, and empty shows as
// "N/A".
TEST(PropertyDetailRules, FiguresAreComparedAndSubtractedExactly) {
    const struct {
        const char* occupancy;
        const char* first;
        Tone tone;
        const char* change;  // nullptr: hidden
        Tone changeTone;
    } cases[] = {
        {"100.00", "", Tone::Blue, nullptr, Tone::Normal},
        {"100.50", "", Tone::Red, nullptr, Tone::Normal},
        {"99.99", "", Tone::Normal, nullptr, Tone::Normal},
        {"72.30", "70.10", Tone::Normal, "2.2", Tone::Blue},
        {"70.10", "72.60", Tone::Normal, "-2.5", Tone::Red},
        {"80.00", "80", Tone::Normal, nullptr, Tone::Normal},
        {"N/A", "70.10", Tone::Normal, nullptr, Tone::Normal},
        {"", "70.10", Tone::Normal, nullptr, Tone::Normal},
    };
    // SCOPED_TRACE tags any failure with the occupancy of the case being checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occupancy);
        const auto d = revenue::detailDay({{"Occupancy", c.occupancy}, {"TodayFirstOcc", c.first}});
        // An empty stored occupancy is expected as "N/A". Any other text is shown as stored.
        EXPECT_EQ(d.occupancy.text, *c.occupancy ? QString(c.occupancy) : QString("N/A"));
        EXPECT_EQ(d.occupancy.tone, c.tone);
        EXPECT_EQ(d.occupancyChange.visible, c.change != nullptr);
        if (c.change) {
            EXPECT_EQ(d.occupancyChange.text, c.change);
            EXPECT_EQ(d.occupancyChange.tone, c.changeTone);
        }
    }

    // Sold 60 against a first figure of 64 gives "-4" in red. The rate 89.5 is shown with two
    // decimals as "89.50". An empty OOO reads "N/A", and CTA True shows "CTA". Available −2 and
    // NGTD 1 are red. Doubles 0 stays normal, a non-numeric Kings value is kept as "x" without
    // colour, and an empty overbook is hidden.
    const auto d = revenue::detailDay({{"Sold", "60"}, {"TodayFirstSold", "64"}, {"OTARate", "89.5"},
                                       {"Available", "-2"}, {"Kings", "x"}, {"Doubles", "0"}, {"NGTD", "1"},
                                       {"HouseOverbook", ""}, {"CTA", "True"}, {"OOO", ""}});
    EXPECT_EQ(d.soldChange.text + "|" + d.rate.text + "|" + d.outOfOrder.text + "|" + d.cta.text,
              "-4|89.50|N/A|CTA");
    EXPECT_EQ(d.soldChange.tone, Tone::Red);
    EXPECT_EQ(d.available.tone, Tone::Red);
    EXPECT_EQ(d.kings.text, "x");
    EXPECT_EQ(d.kings.tone, Tone::Normal);
    EXPECT_EQ(d.doubles.tone, Tone::Normal);
    EXPECT_EQ(d.ngtd.tone, Tone::Red);
    EXPECT_FALSE(d.overbook.visible);
    // A non-numeric rate stays as stored. With no values at all, figures read "N/A".
    EXPECT_EQ(revenue::detailDay({{"OTARate", "N/A"}}).rate.text, "N/A");
    EXPECT_EQ(revenue::detailDay({}).sold.text, "N/A");
}

TEST(PropertyDetailRules, OnlyWebAddressesOpenAndOnlyOneAddressIsAnEmailAddress) {
    const struct {
        const char* stored;
        const char* opened;  // nullptr: refused
    } web[] = {
        {"https://www.harborview.test/rooms", "https://www.harborview.test/rooms"},
        {"HTTP://Harborview.test", "HTTP://Harborview.test"},
        {"www.harborview.test", "http://www.harborview.test"},
        {"harborview.test:8080/a?b=c", "http://harborview.test:8080/a?b=c"},
        {"", nullptr},
        {"C:\\Windows\\system32\\calc.exe", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:gm@harbor.test", nullptr},
        {"calc.exe", "http://calc.exe"},  // a host name like any other: it goes to the browser
        {"localhost", nullptr},
    };
    // has_value must match whether a result is expected. The text is compared only when both
    // exist.
    for (const auto& c : web) {
        const auto opened = revenue::webAddress(c.stored);
        EXPECT_EQ(opened.has_value(), c.opened != nullptr) << c.stored;
        if (opened && c.opened) {
            EXPECT_EQ(*opened, c.opened);
        }
    }
    // An accepted address has exactly one @ with text on both sides. Spaces, comma or semicolon
    // lists, a newline and a display name with angle brackets are all refused.
    for (const char* good : {"gm@harbor.test", "a.b+c@x"})
        EXPECT_TRUE(revenue::plausibleMailAddress(good)) << good;
    for (const char* bad : {"", "gm", "@harbor.test", "gm@", "a@b@c", "gm @harbor.test", "a@b.test,c@d.test",
                            "a@b.test;c@d.test", "a@b.test\nc", "Gm <gm@harbor.test>"})
        EXPECT_FALSE(revenue::plausibleMailAddress(bad)) << bad;
}

// The dashboard of Tue 06/30/2015 with Boston's week stored.
class PropertyWindows : public RevenueTest {
protected:
    // Writes through the dashboard's own real connection, so the window opened next reads the
    // edited values. The filter picks the property's row for the fixture's business day, and only
    // the first match is edited.
    void setDashboardRow(const QString& code, const QVariantMap& values) {
        TableObject t("TestRow", "TRealRevenue", dashboard->dm().RealConnection);
        t.open();
        t.filterBy(Filter::eq("HotelCode", code) && Filter::eq("BusinessDate", "06/30/2015"));
        t.first();
        t.edit();
        for (auto it = values.begin(); it != values.end(); ++it) t.set(it.key(), it.value());
        t.post();
    }
    // Reads the WindowText colour, the role the tone rules are checked against.
    static QColor colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
    Tf_Real_Revenue_PropDetail* openDetail() {
        click(dashboard, "SBDetails");
        settle();
        return visibleWindow<Tf_Real_Revenue_PropDetail>();
    }
};

TEST_P(PropertyWindows, TheDetailWeekShowsEveryRuleAndTheRatingFromTheService) {
    HotelServiceStandIn standIn(QStringLiteral(R"({"hotels": {
        "214500": {"name": "Harborview Suites Boston", "address": "1 Harbor Way", "city": "Boston",
                   "stateProvince": "MA", "country": "US", "tripAdvisorRating": "4.5",
                   "tripAdvisorReviewCount": "3120", "offers": []}}})"));
    db().insert(Database::Central, "TExpedia",
                {{"RoomAvailabilityPath", standIn.availabilityPrefix()},
                 {"HotelInformationPath", standIn.informationPrefix()}});
    services.services().hotelService = std::make_unique<CurlHotelService>(testPeerTrust());
    // Tue to Mon; Sunday 07/05 has no row.
    storeDay("BOSHX", "06/30/2015", {{"Occupancy", "100.00"}, {"Sold", "100"}, {"OTARate", "129"},
                                     {"TodayFirstOcc", "100.00"}, {"Available", "0"}, {"CTA", "True"},
                                     {"HouseOverbook", "2"}});
    storeDay("BOSHX", "07/01/2015", {{"Occupancy", "100.50"}, {"Sold", "101"}, {"Available", "-1"}});
    storeDay("BOSHX", "07/02/2015", {{"Occupancy", "99.99"}, {"Sold", "99"}, {"OTARate", "89.5"}});
    storeDay("BOSHX", "07/03/2015", {{"Occupancy", "72.30"}, {"TodayFirstOcc", "70.10"}, {"Sold", "72"},
                                     {"TodayFirstSold", "70"}, {"NGTD", "3"}});
    storeDay("BOSHX", "07/04/2015", {{"Occupancy", "N/A"}, {"TodayFirstOcc", "70.10"}, {"OTARate", "n/a"}});
    storeDay("BOSHX", "07/06/2015", {{"Occupancy", "45.00"}});
    // Another property's day and a day out of the week are not shown.
    storeDay("NYCMT", "06/30/2015", {{"Occupancy", "12.00"}});
    storeDay("BOSHX", "07/07/2015", {{"Occupancy", "33.00"}});
    ASSERT_NE(open(), nullptr);
    // Fax and web come from the edited dashboard row. LWalk has no stored value and reads "N/A".
    setDashboardRow("BOSHX", {{"HotelCity", "Boston"}, {"HotelState", "MA"}, {"HotelFax", "617-555-0101"},
                              {"HotelWeb", "www.harborview.test"}});
    select("BOSHX");

    Tf_Real_Revenue_PropDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_EQ(w->windowTitle(), "Property Details");
    EXPECT_EQ(w->LProperty->text(), "[BOSHX] Harborview Suites Boston");
    EXPECT_EQ(w->LAddress->text(), "1 Harbor Way - Suite 2 - Boston, MA");
    EXPECT_EQ(w->LTel->text() + "|" + w->LFax->text() + "|" + w->LRooms->text() + "|" + w->LWalk->text(),
              "617-555-0100|617-555-0101|100|N/A");
    EXPECT_EQ(w->LTrip->text(), "4.5  [3120 Reviews]");
    // A successful load shows no dialogs and leaves the progress window hidden.
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.shown().join("|").toStdString();
    EXPECT_FALSE(Tf_Real_Revenue_PropDetail::progressWindow()->isVisible());

    QStringList heads;
    for (int n = 0; n < 7; ++n) {
        heads << w->LDay[n]->text() + " " + w->LDate[n]->text();
        // Indices 3 and 4 are the Friday and Saturday of this week. Only those date shapes carry
        // the green background.
        const bool weekend = n == 3 || n == 4;
        EXPECT_EQ(w->ShapeDate[n]->palette().color(QPalette::Window) == QColor(128, 255, 128), weekend) << n;
    }
    EXPECT_EQ(heads.join(","), "Tue 06/30,Wed 07/01,Thu 07/02,Fri 07/03,Sat 07/04,Sun 07/05,Mon 07/06");

    // The window's own text colour is the baseline for days without a tone.
    const QColor normal = w->palette().color(QPalette::WindowText);
    EXPECT_EQ(colour(w->Occ[0]), QColor(Qt::blue));
    EXPECT_EQ(colour(w->Occ[1]), QColor(Qt::red));
    EXPECT_EQ(colour(w->Occ[2]), normal);
    EXPECT_EQ(w->Occ[2]->text(), "99.99");
    EXPECT_TRUE(w->OccD[0]->isHidden());  // no change since the first figure
    EXPECT_FALSE(w->OccD[3]->isHidden());
    EXPECT_EQ(w->OccD[3]->text(), "2.2");
    EXPECT_EQ(colour(w->OccD[3]), QColor(Qt::blue));
    // Sold 72 against a first figure of 70 gives "2".
    EXPECT_EQ(w->SoldD[3]->text(), "2");
    // The labels are read in the order 0, 2, 1: 129 becomes "129.00", 89.5 becomes "89.50", and
    // the day without a rate reads "N/A".
    EXPECT_EQ(w->LOTA[0]->text() + "|" + w->LOTA[2]->text() + "|" + w->LOTA[1]->text(), "129.00|89.50|N/A");
    EXPECT_EQ(colour(w->Avail[1]), QColor(Qt::red));
    EXPECT_EQ(colour(w->NGTD[3]), QColor(Qt::red));
    // CTA shows only on the day stored as True. Other days are blank, not "N/A".
    EXPECT_EQ(w->CTA[0]->text() + "|" + w->CTA[1]->text(), "CTA|");
    EXPECT_EQ(w->OB[0]->text(), "2");
    EXPECT_FALSE(w->OB[0]->isHidden());
    // The overbook label is hidden on days without a value.
    EXPECT_TRUE(w->OB[1]->isHidden());
    // Stored texts that are no numbers stand as stored, without colour or change.
    EXPECT_EQ(w->Occ[4]->text() + "|" + w->LOTA[4]->text(), "N/A|n/a");
    EXPECT_EQ(colour(w->Occ[4]), normal);
    EXPECT_TRUE(w->OccD[4]->isHidden());
    // The Sunday without a row.
    EXPECT_EQ(w->Occ[5]->text() + "|" + w->Sold[5]->text() + "|" + w->LOTA[5]->text(), "N/A|N/A|N/A");
    EXPECT_EQ(w->Occ[6]->text(), "45.00");

    // The link opens the web address, a bare host as http.
    QTest::mouseClick(w->LProperty, Qt::LeftButton);
    EXPECT_EQ(services.shell.opened, QStringList{"http://www.harborview.test"});

    const QSize size = w->frameGeometry().size();
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 768);

    // TUser is opened first so that closing the window can be seen to close it. TRealRevenue stays
    // open, and the timer stays off after the detail window.
    dashboard->dm().TUser->open();
    w->SpeedButton1->click();
    settle();
    EXPECT_EQ(visibleWindow<Tf_Real_Revenue_PropDetail>(), nullptr);
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_FALSE(dashboard->dm().TUser->active());
    EXPECT_TRUE(dashboard->dm().TRealRevenue->active());
}

TEST_P(PropertyWindows, TheDetailWithoutServiceIdAsksNothingAndAFailedRequestSaysSoOnce) {
    // The scripted service records each requested URL and answers as each case arranges. Only the
    // information path is stored.
    auto scripted = std::make_unique<ScriptedHotelService>();
    ScriptedHotelService* service = scripted.get();
    services.services().hotelService = std::move(scripted);
    db().insert(Database::Central, "TExpedia",
                {{"HotelInformationPath", "https://svc.example/info?xml=%3CHotelInformationRequest%3E%0A"}});
    storeDay("NYCMT", "06/30/2015", {{"Occupancy", "50.00"}});
    ASSERT_NE(open(), nullptr);
    // The stored web value is a local program path. The click must not open it and shows the
    // no-webpage message instead.
    setDashboardRow("NYCMT", {{"HotelWeb", "C:\\Windows\\system32\\calc.exe"}});
    select("NYCMT");
    Tf_Real_Revenue_PropDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    // Opening NYCMT sends no request, and the rating reads "N/A" without any dialog.
    EXPECT_TRUE(service->requested.isEmpty());
    EXPECT_EQ(w->LTrip->text(), "N/A");
    EXPECT_EQ(w->Occ[0]->text(), "50.00");
    // A stored path never reaches the system's handler.
    QTest::mouseClick(w->LProperty, Qt::LeftButton);
    EXPECT_TRUE(services.shell.opened.isEmpty());
    EXPECT_EQ(services.dialogs.last(), "No webpage available to display!");
    w->close();
    settle();

    // A failed request, a reply that is no XML, a hotel the service does not know.
    const struct {
        std::function<void()> script;
        const char* message;  // nullptr: none
    } cases[] = {
        {[&] { service->fail("The hotel service at svc.example could not be reached: timeout"); },
         "The hotel service at svc.example could not be reached: timeout"},
        {[&] { service->reply("Service Unavailable"); }, "The hotel service's reply is not XML"},
        {[&] { service->reply(notFoundReply()); }, nullptr},
    };
    select("BOSHX");
    for (const auto& c : cases) {
        services.dialogs.clear();
        c.script();
        w = openDetail();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LTrip->text(), "N/A");
        EXPECT_EQ(w->LProperty->text(), "[BOSHX] Harborview Suites Boston");
        if (c.message) {
            // Exactly one dialog per opening. The startsWith check allows extra detail after the
            // expected text.
            ASSERT_EQ(services.dialogs.shown().size(), 1);
            EXPECT_TRUE(services.dialogs.last().startsWith(c.message)) << services.dialogs.last().toStdString();
        } else {
            EXPECT_TRUE(services.dialogs.shown().isEmpty());
        }
        w->close();
        settle();
        EXPECT_TRUE(dashboard->isEnabled());
    }
    // One request per opening of BOSHX, three in all.
    EXPECT_EQ(service->requested.size(), 3);
    // The first request URL must end with this encoded suffix appended to the stored information
    // path.
    EXPECT_TRUE(service->requested[0].endsWith(
        "%3ChotelId%3E214500%3C%2FhotelId%3E%0A%3Coptions%3E0%3C%2Foptions%3E%0A%3C%2FHotelInformationRequest%3E"));
}

TEST_P(PropertyWindows, TheGraphChartsTheDaysLogOfThePropertyInLogOrder) {
    // Each call adds one row to the corporate rate change log. Rows are inserted out of time
    // order, and some belong to another property or another day, to show which rows the graph
    // keeps.
    const auto logChange = [&](const char* code, const char* date, const char* time, const char* rate,
                               const char* occupancy) {
        db().insert(Database::Corporate, "TRealRevenue_RateChange",
                    {{"PropertyID", code}, {"BusinessDate", date}, {"Time", time}, {"ToRate", rate},
                     {"Occupancy", occupancy}});
    };
    logChange("BOSHX", "06/30/2015", "11:45 AM", "149.00", "85.5");
    logChange("NYCMT", "06/30/2015", "09:00 AM", "99.00", "40");
    logChange("BOSHX", "06/30/2015", "09:10 AM", "129.00", "80.00");
    logChange("BOSHX", "06/29/2015", "09:10 AM", "119.00", "70.00");
    logChange("BOSHX", "06/30/2015", "09:10 AM", "139.5", "81");
    logChange("BOSHX", "06/30/2015", "10:00 AM", "N/A", "82");
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    click(dashboard, "SBGraph");
    settle();
    auto* g = visibleWindow<Tf_Revenue_RateGraph>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(dashboard->isEnabled());
    EXPECT_EQ(g->windowTitle(), "Rate Change Log");
    EXPECT_EQ(g->Chart1->chart()->title(), "Rate Change Chart");
    // Only BOSHX's rows for the dashboard's day are kept, in the order they were logged, not
    // sorted by time. The row with an "N/A" rate is dropped, so three remain.
    EXPECT_EQ(g->labels, (QStringList{"11:45 AM", "09:10 AM", "09:10 AM"}));
    ASSERT_EQ(g->Series1->count(), 3);
    EXPECT_EQ(QString("%1,%2,%3").arg(g->Series1->at(0)).arg(g->Series1->at(1)).arg(g->Series1->at(2)),
              "149,129,139.5");
    EXPECT_EQ(g->Series1->label(), "Rate");
    EXPECT_EQ(g->Series1->color(), QColor(0, 64, 128));
    // The bars' marks: "$149", "$129", "$139.5".
    QAbstractBarSeries* bars = nullptr;
    for (QAbstractSeries* series : g->Chart1->chart()->series())
        if (series->objectName() == "Series1")
            bars = qobject_cast<QAbstractBarSeries*>(series);
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->isLabelsVisible());
    // "@value" is the bar value placeholder used by Qt Charts.
    EXPECT_EQ(bars->labelsFormat(), "$@value");
    const QList<QPointF> points = g->Series2->points();
    ASSERT_EQ(points.size(), 3);
    // The occupancy line follows the same three rows: 85.5, 80 and 81.
    EXPECT_EQ(QString("%1,%2,%3").arg(points[0].y()).arg(points[1].y()).arg(points[2].y()), "85.5,80,81");
    EXPECT_EQ(g->Series2->name(), "Occupancy");
    EXPECT_EQ(g->Series2->pen().color(), QColor(Qt::red));
    EXPECT_EQ(g->Series2->pen().width(), 2);
    EXPECT_TRUE(g->Series2->pointLabelsVisible());
    // "@yPoint" is the point-value placeholder used by Qt Charts.
    EXPECT_EQ(g->Series2->pointLabelsFormat(), "@yPoint%");
    g->SpeedButton1->click();
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());

    // No change logged for New York on the 30th but its own: one point; none for the other company.
    select("NYCMT");
    click(dashboard, "SBGraph");
    settle();
    g = visibleWindow<Tf_Revenue_RateGraph>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->labels, QStringList{"09:00 AM"});
    g->close();
    settle();
    // After switching to a day with no rows, no property is selected. The graph button then
    // refuses with a message and leaves the dashboard enabled.
    dashboard->showDay(QDate(2015, 6, 29));  // no rows that day: nothing selected
    services.dialogs.clear();
    click(dashboard, "SBGraph");
    EXPECT_EQ(services.dialogs.last(), "Please select a property to modify!");
    EXPECT_TRUE(dashboard->isEnabled());
}

TEST_P(PropertyWindows, AGraphWithoutLoggedChangesClosesBeforeItsMessage) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    services.dialogs.clear();
    // When there are no logged changes, the graph window is already gone by the time the message
    // shows.
    click(dashboard, "SBGraph");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"No data to display!"});
    EXPECT_EQ(visibleWindow<Tf_Revenue_RateGraph>(), nullptr);
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
}

TEST_P(PropertyWindows, TheContactListShowsTheActiveUsersOfThePropertyOnly) {
    // GM and ALICE are the active BOSHX users. FORMER is inactive and NYGM belongs to another
    // property, so neither should be listed.
    db().addUser("GM", "PW", {{"UserHomeProperty", "BOSHX"}, {"UserTitle", "General Manager"},
                              {"UserHotelEmail", "gm@harbor.test"}});
    db().addUser("FORMER", "PW", {{"UserHomeProperty", "BOSHX"}, {"UserStatus", "False"}});
    db().addUser("ALICE", "PW", {{"UserHomeProperty", "BOSHX"}, {"UserDepartment", "Front Desk"}});
    db().addUser("NYGM", "PW", {{"UserHomeProperty", "NYCMT"}});
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    click(dashboard, "SBContacts");
    settle();
    auto* c = visibleWindow<Tf_Property_Contact_List>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Property Contact List");
    EXPECT_FALSE(dashboard->isEnabled());
    QAbstractItemModel* m = c->CRDBUsers->model();
    QStringList users;
    for (int r = 0; r < m->rowCount(); ++r) users << m->index(r, 1).data().toString();
    EXPECT_EQ(users, (QStringList{"GM", "ALICE"}));
    QStringList headings;
    for (int col = 0; col < m->columnCount(); ++col) headings << m->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"", "User ID", "Name", "Last Name", "Department", "Title", "E-mail"}));
    // The E-mail column gets at least 300 pixels, and the User ID column gets exactly 120.
    EXPECT_GE(c->CRDBUsers->columnWidth(6), 300);
    EXPECT_EQ(c->CRDBUsers->columnWidth(1), 120);
    // A heading click sorts the loaded rows.
    QHeaderView* header = c->CRDBUsers->horizontalHeader();
    // Each click on the User ID heading re-sorts the rows already loaded. The first row must match
    // the indicator: ALICE when ascending, GM when descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(m->index(0, 1).data().toString(),
              header->sortIndicatorOrder() == Qt::AscendingOrder ? "ALICE" : "GM");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(m->index(0, 1).data().toString(),
              header->sortIndicatorOrder() == Qt::AscendingOrder ? "ALICE" : "GM");
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_LE(c->frameGeometry().width(), 1366);
    c->SpeedButton1->click();
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());
    // Closing the contact list closes TUser and leaves the timer off.
    EXPECT_FALSE(dashboard->dm().TUser->active());

    // Offline nothing opens.
    services.network.online = false;
    click(dashboard, "SBContacts");
    EXPECT_EQ(services.dialogs.last(),
              "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!");
    EXPECT_EQ(visibleWindow<Tf_Property_Contact_List>(), nullptr);
    EXPECT_TRUE(dashboard->isEnabled());
}

// Runs every PropertyWindows test once per database engine.
TAVOLIN_ON_EVERY_ENGINE(PropertyWindows);

}  // namespace
