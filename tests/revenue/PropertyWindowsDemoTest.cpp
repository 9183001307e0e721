// The property detail and the rate graph over the demo company's statistics. With
// TAVOLIN_SCREENSHOTS=<folder> each window is also saved there as a picture (docs/screenshots).
#include <QChartView>
#include <QDir>
#include <gtest/gtest.h>

#include "HotelServiceStandIn.h"
#include "DemoDatabaseTest.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "host/LoginState.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fProperty_Contact_List.h"
#include "revenue/fReal_Revenue_PropDetail.h"
#include "revenue/fRevenue_RateGraph.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Adds nothing to DemoDatabaseTest; the TEST_P cases below run on it once the instantiation at the
// end of the file names it.
class PropertyWindowsDemo : public DemoDatabaseTest {
protected:
};

TEST_P(PropertyWindowsDemo, TheDetailAndTheGraphOfADemoProperty) {
    // Starts from a fresh LoginState so nothing from an earlier login carries into the windows
    // built here.
    login() = LoginState();
    // The hotel service is replaced by one scripted with a single information reply before any
    // window can ask it for data.
    auto scripted = std::make_unique<ScriptedHotelService>();
    scripted->reply(informationReply());
    services.services().hotelService = std::move(scripted);
    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    // dashboard stays a raw pointer for the calls, while owner deletes the window even when an
    // ASSERT returns early.
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    // locate moves the TRealRevenue cursor to BOSHX, and followCursor brings the grid to that row,
    // which the buttons below act on.
    ASSERT_TRUE(dm.TRealRevenue->locate(QStringLiteral("HotelCode"), QStringLiteral("BOSHX")));
    dashboard->DBGInventory->followCursor();
    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    // Pictures are written only on SQLite, so each picture is saved once even though the test runs
    // on every engine.
    const bool keep = !folder.isEmpty() && db().engine() == Engine::SQLite;

    dashboard->SBDetailsClick();
    // Lets queued events run so the window the click opened is visible before it is looked up.
    settle();
    auto* detail = visibleWindow<Tf_Real_Revenue_PropDetail>();
    ASSERT_NE(detail, nullptr);
    // No dialog may appear; on failure the last dialog's text is printed.
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    EXPECT_EQ(detail->LProperty->text(), "[BOSHX] Harborview Suites Boston");
    // Each of the seven occupancy labels must show a figure, not N/A.
    for (int n = 0; n < 7; ++n) EXPECT_NE(detail->Occ[n]->text(), "N/A") << n;
    EXPECT_EQ(detail->LTrip->text(), "4.5  [3120 Reviews]");
    // The frame must fit a 1366×768 screen.
    EXPECT_LE(detail->frameGeometry().width(), 1366);
    EXPECT_LE(detail->frameGeometry().height(), 768);
    if (keep) {
        EXPECT_TRUE(detail->grab().save(QDir(folder).filePath(QStringLiteral("property-detail.png"))));
    }
    // The detail window is closed and events settled before the graph button is clicked.
    detail->close();
    settle();

    dashboard->SBGraphClick();
    settle();
    auto* graph = visibleWindow<Tf_Revenue_RateGraph>();
    ASSERT_NE(graph, nullptr);
    EXPECT_GE(graph->labels.size(), 1);
    if (keep) {
        graph->resize(1280, 680);
        settle();
        EXPECT_TRUE(graph->grab().save(QDir(folder).filePath(QStringLiteral("rate-graph.png"))));
    }
    graph->close();
    settle();
    // Once both windows are closed, the dashboard must be usable again.
    EXPECT_TRUE(dashboard->isEnabled());
}

// Every demo property has staff of its own in the dashboard's contact list.
TEST_P(PropertyWindowsDemo, TheContactListOfEveryDemoPropertyListsItsStaff) {
    login() = LoginState();
    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    // Each property is paired with the user IDs expected in its list, in the order shown.
    const struct {
        const char* property;
        QStringList staff;  // the "User ID" column
    } cases[] = {{"BOSHX", {"ADMIN", "FRONTDESK", "REVENUE"}}, {"NYCMT", {"NYGM", "NYFOM"}}, {"CHIRV", {"CHIGM", "CHIFOM"}}};
    for (const auto& c : cases) {
        // Failures are tagged with the property code of the round.
        SCOPED_TRACE(c.property);
        ASSERT_TRUE(dm.TRealRevenue->locate(QStringLiteral("HotelCode"), QLatin1String(c.property)));
        dashboard->DBGInventory->followCursor();
        dashboard->SBContactsClick();
        settle();
        auto* contacts = visibleWindow<Tf_Property_Contact_List>();
        // If no list opens, the last dialog's text is printed.
        ASSERT_NE(contacts, nullptr) << services.dialogs.last().toStdString();
        QStringList shown;
        // Column 1 of the list's model holds the user ID.
        for (int r = 0; r < contacts->CRDBUsers->model()->rowCount(); ++r)
            shown << contacts->CRDBUsers->model()->index(r, 1).data().toString();
        EXPECT_EQ(shown, c.staff);
        // Each list is closed before the next round, so that round finds the new window.
        contacts->close();
        settle();
    }
}

// Instantiates the parameterised tests once for each engine.
TAVOLIN_ON_EVERY_ENGINE(PropertyWindowsDemo);

}  // namespace
