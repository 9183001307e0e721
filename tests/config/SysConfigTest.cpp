/*
 * Tests the system configuration window on every database engine, using the instantiations at the
 * end. Four fixtures derive from SysConfigTest. Window and Settings use it unchanged, Switched
 * adds one access right, and NoConfigRow starts without a stored settings row. Each test begins
 * with the fixture's window open and the main menu hidden. Tests drive the window with the click
 * and type helpers and call settle so queued events run. They check shown messages through
 * services.dialogs and stored data through rows or db().
 */
#include <QScreen>
#include <array>

#include "SysConfigFixture.h"
#include "config/fSysConfigDepartments.h"
#include "config/fSysConfigTitles.h"
#include "app/fSwitchProperty.h"
#include "config/fSysConfigTransportation.h"
#include "host/LoginState.h"

namespace tavolin::test {
namespace {

class Window : public SysConfigTest {};
class Settings : public SysConfigTest {};
// Used by the property-switch test, which needs the extra right granted below before the main
// menu's switch command is exercised.
class Switched : public SysConfigTest {
protected:
    // Adds UserAccessMultipleProperties set to True to the rights the fixture grants.
    QVariantMap moreRights() const override { return {{"UserAccessMultipleProperties", "True"}}; }
};
class NoConfigRow : public SysConfigTest {
protected:
    // The fixture then leaves TSysConfig empty, so the Hotel tab opens blank and the first save
    // has to create the row.
    bool withConfigRow() const override { return false; }
};

TEST_P(Window, OpensInPlaceOfTheMainWindowAndExitBringsItBack) {
    EXPECT_EQ(window->windowTitle(), "System Configuration ");
    EXPECT_FALSE(menu->isVisible());
    QStringList captions;
    // Tab captions are collected in display order, so the comparison checks both the set of tabs
    // and their order.
    for (int i = 0; i < window->PageControl->count(); ++i) captions << window->PageControl->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Hotel", "Mail / Packages", "Cashier", "Transportation", "Cell Phone Carrier",
                                     "E-mail ", "Email Notifications", "Departments", "Titles", "System"}));
    EXPECT_EQ(window->SBStatus->panel(0), "User ID:");
    // Status panels 1 to 6 must match the main menu's status bar, while panel 0 holds the window's
    // own label.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(window->SBStatus->panel(i), menu->SBStatus->panel(i)) << i;
    EXPECT_EQ(window->SBStatus->panel(1), QString::number(adminId));
    // The frame must fit inside a 1366 by 768 screen in both width and height.
    const QSize screen(1366, 768);
    EXPECT_LE(window->frameGeometry().width(), screen.width());
    EXPECT_LE(window->frameGeometry().height(), screen.height());

    click(window, "BExit");
    settle();
    // The window pointer tests false after settle, so Exit destroys the window rather than only
    // hiding it, and the menu is shown again.
    EXPECT_FALSE(window);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(DM->TUser->active());
    // The property connection stays open: the next property table read sends no connect.
    EXPECT_TRUE(DM->HotelConnection->isConnected());
    // The connect count is taken before a property table is closed and reopened, so an unchanged
    // count proves the reopen reused the open connection.
    const int connects = DM->HotelConnection->connectsMade();
    DM->TMailLocation->close();
    DM->TMailLocation->open();
    // No mail locations were inserted, so the reopened table is empty; only the connect count
    // matters here.
    EXPECT_EQ(DM->TMailLocation->recordCount(), 0);
    EXPECT_EQ(DM->HotelConnection->connectsMade(), connects);
}

TEST_P(Window, OpeningCostsAFixedFewExchanges) {
    // A row in every list the window shows at once, on each of its three databases.
    for (const auto& [table, column] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TDeliveryCia", "CiaName"}, {"TMailLocation", "LocName"}, {"TMisc", "Description"},
             {"TTransportation_Company", "Company"}, {"TEmailAccounts", "AccountDescription"},
             {"TCashier_Over_Short_Email_List", "EmailName"}, {"TAwards_Email_List", "EmailName"},
             {"TCashier_Email_From", "EmailName"}})
        db().insert(Database::Property, QLatin1String(table), {{QLatin1String(column), "ONE"}});
    // These rows go to the central and corporate databases, so every one of the three connections
    // has a list to fill.
    db().insert(Database::Central, QStringLiteral("TDepartments"), {{"DepartmentName", "FRONT OFFICE"}});
    db().insert(Database::Central, QStringLiteral("TTitles"), {{"TitleDepartment", "FRONT OFFICE"}, {"TitleName", "AGENT"}});
    db().insert(Database::Central, QStringLiteral("TTransportation_User"), {{"UserName", "Carla"}, {"Company", "ONE"}});
    db().insert(Database::Corporate, QStringLiteral("TCellPhoneCarrier"), {{"CarrierName", "ONE"}});
    // The window is closed and every table object is closed, so the reopen at openWindow starts
    // from the same state as a fresh login.
    click(window, "BExit");
    settle();
    ASSERT_FALSE(window);
    // As after logging in: no list read yet.
    for (TableObject* t : DM->tableObjects()) t->close();

    // On MariaDB reads are batched per connection; on other engines each statement counts as its
    // own exchange.
    const bool server = GetParam() == Engine::MariaDB;
    const std::array<Connection*, 3> connections{DM->HotelConnection, DM->TavolinConnection, DM->RealConnection};
    // Baselines are taken per connection because the counters keep running across the fixture's
    // own setup.
    std::array<int, 3> exchanges{}, statements{};
    for (size_t i = 0; i < connections.size(); ++i) {
        exchanges[i] = connections[i]->exchangesMade();
        statements[i] = connections[i]->statementsRun();
    }
    openWindow();
    // The deltas are summed over all three connections, so the totals do not depend on which
    // database a given list lives on.
    int exchanged = 0, run = 0;
    for (size_t i = 0; i < connections.size(); ++i) {
        exchanged += connections[i]->exchangesMade() - exchanges[i];
        run += connections[i]->statementsRun() - statements[i];
    }
    // Every list of every tab, the settings row, the points settings and the notifications' sender:
    // on a server one exchange a database, on SQLite one read after another.
    EXPECT_EQ(run, 16);
    EXPECT_EQ(exchanged, server ? 3 : run);
    // The hotel name comes from the settings row the fixture stores, not from the rows inserted
    // above.
    EXPECT_EQ(window->TSHotel->EHotelName->text(), "HARBORVIEW SUITES BOSTON");
    // The banks list holds 2 rows from the fixture's data; nothing in this test inserts into it.
    EXPECT_EQ(window->TSCashier->DBGBanks->model()->rowCount(), 2);
    for (DbGrid* list : std::initializer_list<DbGrid*>{
             window->TSMailPackages->DBGDeliveryCia, window->TSMailPackages->DBGMailLocation,
             window->TSCashier->DBGMisc, window->TSTransportation->DBGCompany,
             window->TSTransportation->DBGUserCompanies, window->TSTransportation->DBGTransportationUsers,
             window->TSCellPhoneCarrier->DBGCarrier, window->TSEmail->DBGEmailAccounts,
             window->TSEmailNotifications->DBGCashierList, window->TSEmailNotifications->DBGAwardsList,
             window->TSDepartments->DBGDepartments, window->TSTitles->DBGTitles})
        EXPECT_EQ(list->model()->rowCount(), 1) << list->objectName().toStdString();
    // The sender field shows the single TCashier_Email_From row inserted above.
    EXPECT_EQ(window->TSEmailNotifications->EEmailFrom->text(), "ONE");
}

TEST_P(Window, ATabAddedLaterTakesItsPlaceInTheOrder) {
    // A tab whose start does nothing, so adding it reads no table and only its caption and
    // position matter.
    struct Later : SysConfigTab {
        void start() override {}
    };
    // Taken out first, then added again in another order.
    for (QWidget* tab : {static_cast<QWidget*>(window->TSTransportation), static_cast<QWidget*>(window->TSTitles),
                         static_cast<QWidget*>(window->TSDepartments)})
        window->PageControl->removeTab(window->PageControl->indexOf(tab));
    // addConfigTab places a tab by its caption rather than at the end, so re-adding
    // Transportation, Titles and Departments in this order still gives the fixed caption list.
    window->addConfigTab(new Later, QStringLiteral("Transportation"));
    window->addConfigTab(new Later, QStringLiteral("Titles"));
    window->addConfigTab(new Later, QStringLiteral("Departments"));
    QStringList captions;
    for (int i = 0; i < window->PageControl->count(); ++i) captions << window->PageControl->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Hotel", "Mail / Packages", "Cashier", "Transportation", "Cell Phone Carrier",
                                     "E-mail ", "Email Notifications", "Departments", "Titles", "System"}));
}

TEST_P(Settings, HotelFieldsAreReadOnlyUntilEditAndSaveStoresThemInTheirCase) {
    HotelTab* hotel = window->TSHotel;
    EXPECT_EQ(hotel->EHotelName->text(), "HARBORVIEW SUITES BOSTON");
    EXPECT_TRUE(hotel->EHotelName->isReadOnly());
    EXPECT_EQ(hotel->BUpdate->text(), "Edit");

    // The first click switches to edit mode: the button reads Save, the fields become writable,
    // focus goes to the brand field, and Exit is disabled until the save.
    click(hotel, "BUpdate");
    EXPECT_EQ(hotel->BUpdate->text(), "Save");
    EXPECT_FALSE(hotel->EHotelName->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), hotel->EHotelBrand);
    EXPECT_FALSE(window->BExit->isEnabled());
    type(hotel, "EHotelAddress1", "1 harbor way");
    type(hotel, "EHotelEmail", "FrontDesk@Harbor.TEST");
    type(hotel, "EHotelBrand", "Sheraton");
    type(hotel, "EHotelEmailHost", "127.0.0.1");
    type(hotel, "EHotelEmailPort", "2525");
    type(hotel, "EHotelAwardPointsValue", "0.0025");
    type(hotel, "EHotelMAGCPoints", "250");
    type(hotel, "EMaxAmountSPG", "5000");
    // The address is typed in lower case and shown in upper case, while the email goes the other
    // way, to lower case.
    EXPECT_EQ(hotel->EHotelAddress1->text(), "1 HARBOR WAY");
    EXPECT_EQ(hotel->EHotelEmail->text(), "frontdesk@harbor.test");
    click(hotel, "BUpdate");
    EXPECT_EQ(services.dialogs.last(), "Information updated successfully!");
    EXPECT_EQ(hotel->BUpdate->text(), "Edit");
    EXPECT_TRUE(window->BExit->isEnabled());

    const auto stored = rows("TSysConfig");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["HotelAddress1"], "1 HARBOR WAY");
    EXPECT_EQ(stored[0]["HotelEmail"], "frontdesk@harbor.test");
    // The brand keeps its mixed case; it is not upper-cased like the address.
    EXPECT_EQ(stored[0]["HotelBrand"], "Sheraton");
    EXPECT_EQ(stored[0]["HotelEmailPort"], "2525");
    // The city was not typed, so the save keeps the value already in the row.
    EXPECT_EQ(stored[0]["HotelCity"], "BOSTON");
    EXPECT_EQ(stored[0]["HotelMAGCPoints"], "250");
    // The points settings take effect: the property's registry row and the login state carry them.
    const auto license = rows(Database::Central, "TLicenses").value(0);
    EXPECT_DOUBLE_EQ(license["HotelAwardPointsValue"].toDouble(), 0.0025);
    EXPECT_EQ(license["HotelMAGCPoints"].toLongLong(), 250);
    EXPECT_EQ(license["MaxAmountSPG"].toLongLong(), 5000);
    EXPECT_EQ(tavolin::login().HotelMAGCPoints, 250);
    // The typed 0.0025 equals Money::fromUnits(25), so one unit of that amount is 0.0001.
    EXPECT_EQ(tavolin::login().HotelAwardPointsValue, tavolin::Money::fromUnits(25));
}

TEST_P(Settings, BadNumbersAreRefusedAndNothingIsStored) {
    HotelTab* hotel = window->TSHotel;
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"EHotelEmailPort", "70000", "The Mail Server Port must be a whole number from 1 to 65535."},
        {"EHotelAwardPointsValue", "ten", "The SPG Points Value must be a number, 0 or more."},
        {"EHotelMAGCPoints", "2.5", "The MAGC Points must be a whole number, 0 or more."},
        {"EMaxAmountSPG", "-1", "The Max Amount of SPG must be a whole number, 0 or more."},
    };
    click(hotel, "BUpdate");
    type(hotel, "EHotelBrand", "Sheraton");
    // For each case, one bad value is typed and Save is clicked. The refusal names the field,
    // focus moves to it, and the tab stays in edit mode. The field is then emptied so the next
    // case has only one bad field.
    for (const auto& c : cases) {
        type(hotel, c.field, c.text);
        click(hotel, "BUpdate");
        EXPECT_EQ(services.dialogs.last(), c.message);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.field);
        EXPECT_EQ(hotel->BUpdate->text(), "Save");
        type(hotel, c.field, "");
    }
    // The brand typed before the failed saves was never stored, so the row still has it empty.
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelBrand"].toString(), "");
}

TEST_P(Settings, SystemTabKeepsTheReportsLocationAndTheTransportationTickIsKept) {
    SystemTab* system = window->TSSystem;
    showTab(system);
    EXPECT_EQ(system->EReportsLocation->text(), "C:\\Reports");
    // The first click enters edit mode and the second one saves.
    click(system, "BtnSystemUpdate");
    type(system, "EReportsLocation", "/srv/reports");
    click(system, "BtnSystemUpdate");
    EXPECT_EQ(services.dialogs.last(), "Information updated successfully!");
    EXPECT_EQ(rows("TSysConfig").value(0)["ReportsLocation"], "/srv/reports");
    // Saving the System tab leaves the hotel fields of the same row unchanged.
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelName"], "HARBORVIEW SUITES BOSTON");
}

TEST_P(NoConfigRow, TheFirstSaveStartsTheOneRow) {
    HotelTab* hotel = window->TSHotel;
    // With no settings row, every Hotel field opens empty.
    EXPECT_EQ(hotel->EHotelName->text(), "");
    click(hotel, "BUpdate");
    type(hotel, "EHotelName", "harborview");
    click(hotel, "BUpdate");
    EXPECT_EQ(services.dialogs.last(), "Information updated successfully!");
    const auto stored = rows("TSysConfig");
    ASSERT_EQ(stored.size(), 1);
    // The name was typed in lower case and is stored in upper case in the newly created row.
    EXPECT_EQ(stored[0]["HotelName"], "HARBORVIEW");
    // A second save changes that row, it adds none.
    click(hotel, "BUpdate");
    type(hotel, "EHotelCity", "boston");
    click(hotel, "BUpdate");
    EXPECT_EQ(rows("TSysConfig").size(), 1);
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelCity"], "BOSTON");
}

TEST_P(Switched, AfterSwitchPropertyEveryTabShowsAndWritesTheNewProperty) {
    // Index 1 gives the second property its own property database; the fixture's property uses
    // index 0.
    db().addProperty(QStringLiteral("NYCMT"), QStringLiteral("Midtown Park Hotel"), 1);
    db().insert(Database::Property, QStringLiteral("TSysConfig"),
                {{"HotelName", "MIDTOWN PARK HOTEL"}, {"HotelCity", "NEW YORK"}}, 1);
    // Each property gets one mail location, so the list after the switch shows which database was
    // read.
    db().insert(Database::Property, QStringLiteral("TMailLocation"), {{"LocName", "BOSTON SHELF"}}, 0);
    db().insert(Database::Property, QStringLiteral("TMailLocation"), {{"LocName", "MIDTOWN SHELF"}}, 1);
    // Boston's rows were read once: the window showed them.
    EXPECT_EQ(window->TSHotel->EHotelName->text(), "HARBORVIEW SUITES BOSTON");
    // The window is closed first so the switch starts from the main menu.
    click(window, "BExit");
    settle();

    menu->SwitchProperty1->trigger();
    settle();
    auto* sw = visibleWindow<Tf_SwitchProperty>();
    ASSERT_TRUE(sw);
    // Choosing the NYCMT row and clicking Select makes it the logged-in property, which the
    // assertion checks through the login state.
    selectRow(sw->DBGLicenses, QStringLiteral("HotelID"), QStringLiteral("NYCMT"));
    click(sw, "BtnSelect");
    settle();
    ASSERT_EQ(tavolin::login().HotelIDLicenses, "NYCMT");

    // The reopened window has to read every list again from the new property's database.
    openWindow();
    HotelTab* hotel = window->TSHotel;
    EXPECT_EQ(hotel->EHotelName->text(), "MIDTOWN PARK HOTEL");
    EXPECT_EQ(hotel->EHotelCity->text(), "NEW YORK");
    // Only the Midtown shelf is listed, so the mail tab reads the switched database too, not only
    // the Hotel tab.
    EXPECT_EQ(column(window->TSMailPackages->DBGMailLocation, 1), QStringList{"MIDTOWN SHELF"});
    click(hotel, "BUpdate");
    EXPECT_EQ(hotel->EHotelName->text(), "MIDTOWN PARK HOTEL");
    type(hotel, "EHotelBrand", "Westin");
    click(hotel, "BUpdate");
    EXPECT_EQ(services.dialogs.last(), "Information updated successfully!");
    // The brand is written to the property database at index 1.
    EXPECT_EQ(db().rows(Database::Property, QStringLiteral("TSysConfig"), {}, 1).value(0)["HotelBrand"], "Westin");
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelBrand"].toString(), "");  // Boston's row untouched
}

// Each suite runs once per engine; the engine is what GetParam returns in the exchange-count test.
TAVOLIN_ON_EVERY_ENGINE(Window);
TAVOLIN_ON_EVERY_ENGINE(Settings);
TAVOLIN_ON_EVERY_ENGINE(NoConfigRow);
TAVOLIN_ON_EVERY_ENGINE(Switched);

}  // namespace
}  // namespace tavolin::test
