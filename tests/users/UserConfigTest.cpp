/*
 * Runs the user administration window end to end on every engine. The tests add a user and log in
 * as him, modify rights, filter and sort the list, count the database round trips behind opening
 * and choosing a user, delete a user, refuse a taken login name, upper-case a typed property,
 * check validation order and Cancel, and close the window. Each test begins at openAs or a direct
 * login. It checks the widgets and also the rows read back through the fixture's user, access and
 * properties helpers.
 */
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "UserConfigFixture.h"
#include "data/Passwords.h"
#include "users/UserRecords.h"
#include "users/fUser_Properties.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The empty subclass gives the parameterized suite its own name for TEST_P and for the engine
// instantiation at the end.
class UserConfig : public UserConfigTest {};

// What an administrator types for a new user, field by field, and the column each is stored in.
struct Typed {
    const char* field;
    const char* typed;
    const char* column;
    const char* stored;
};
// Login and names come back upper-cased ("o'neil" becomes "O'NEIL"), the work email lower-cased,
// and every other field as typed. Both date fields are read back as QLineEdit text.
const Typed NewUser[] = {
    {"EUserID", "o'neil", "UserIDName", "O'NEIL"},
    {"EName", "shannon", "UserName", "SHANNON"},
    {"ELastName", "o'neil", "UserLastName", "O'NEIL"},
    {"DTPHireDate", "03/01/2014", "UserHireDate", "03/01/2014"},
    {"EWorkEmail", "Shannon.ONeil@Acme.com", "UserHotelEmail", "shannon.oneil@acme.com"},
    {"EAddress", "12 Harbor St", "UserAddr1", "12 Harbor St"},
    {"ECity", "Boston", "UserCity", "Boston"},
    {"EState", "MA", "UserState", "MA"},
    {"EZip", "02110", "UserZip", "02110"},
    {"ECountry", "USA", "UserCountry", "USA"},
    {"ECellNum", "617-555-0101", "UserCellNum", "617-555-0101"},
    {"EHomeNum", "617-555-0199", "UserHomeNum", "617-555-0199"},
    {"EPersonalEmail", "Shan@Home.net", "UserEmail", "Shan@Home.net"},
    {"DTPDOB", "05/17/1980", "UserDOB", "05/17/1980"},
    {"E911Name1", "Liam O'Neil", "User911Name1", "Liam O'Neil"},
    {"E911Phone1", "617-555-0102", "User911Phone1", "617-555-0102"},
    {"E911Relationship1", "Brother", "User911Relationship1", "Brother"},
    {"E911Name2", "Maeve Walsh", "User911Name2", "Maeve Walsh"},
    {"E911Phone2", "212-555-0177", "User911Phone2", "212-555-0177"},
    {"E911Relationship2", "Mother", "User911Relationship2", "Mother"},
};
// The rights ticked for him and the main window buttons they show.
const char* const GrantedRights[] = {"UserAccessUserConfiguration", "UserAccessSystemConfiguration", "UserAccessMail",
                                     "UserAccessCashier",           "UserAccessPhonebook",           "UserAccessSchedule"};
// Each main window button object name is paired with the access column that governs it. SBRevenue
// and SBTransportation pair with rights he is not given, so they must stay hidden.
const char* const BigButtons[][2] = {
    {"SBSystemUtils", "UserAccessSystemConfiguration"}, {"SBUserConfiguration", "UserAccessUserConfiguration"},
    {"SBRevenue", "UserAccessRealRevenue"},             {"SBCashier", "UserAccessCashier"},
    {"SBTransportation", "UserAccessTransportation"},   {"SBMail", "UserAccessMail"},
    {"SBSchedule", "UserAccessSchedule"},               {"SBPhone", "UserAccessPhonebook"},
};

// This is an exact Latin-1 match against GrantedRights. It decides both the "True"/"False"
// expected in his access row and whether each big button is visible.
bool granted(const char* column) {
    for (const char* r : GrantedRights)
        if (QLatin1String(r) == QLatin1String(column)) return true;
    return false;
}

}  // namespace

TEST_P(UserConfig, AddedUserReadsBackGetsAPropertyAndLogsInWithExactlyTheGrantedButtons) {
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "User Configuration");
    // While user administration is open, the main window stays visible but disabled.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());

    // In Insert mode BtnAddNew acts as Save and BtnModify as Cancel. The grid and Delete are
    // disabled so no other user can be selected mid-edit.
    click(w, QStringLiteral("BtnAddNew"));
    EXPECT_EQ(w->mode(), Tf_User::Mode::Insert);
    EXPECT_EQ(w->BtnAddNew->text(), "Save");
    EXPECT_EQ(w->BtnModify->text(), "Cancel");
    EXPECT_FALSE(w->DBGUsers->isEnabled());
    EXPECT_FALSE(w->BtnDelete->isEnabled());
    // No one to give a property to before the first Save.
    EXPECT_FALSE(w->TSUserInformation->BtnAddProperty->isEnabled());
    EXPECT_EQ(w->TSUserInformation->DBGUserProperties->model()->rowCount(), 0);
    EXPECT_FALSE(w->TSEmployeeRecord->BtnAttendanceTracking->isEnabled());
    // The new user's hire date starts at 06/30/2015, the same date the save later records as
    // UserAddedDate. The date of birth starts empty.
    EXPECT_EQ(w->TSUserInformation->DTPHireDate->text(), "06/30/2015");
    EXPECT_EQ(w->TSAdditionalInformation->DTPDOB->text(), "");

    for (const Typed& t : NewUser) type(w, QLatin1String(t.field), QLatin1String(t.typed));
    // The password typed as "secret" is stored as a hash that matches "SECRET", and he later logs
    // in with "SECRET".
    type(w, QStringLiteral("EPassword"), QStringLiteral("secret"));
    choose(w, QStringLiteral("CBStatus"), QStringLiteral("True"));
    choose(w, QStringLiteral("CBDepartment"), QStringLiteral("Guest's Services"));
    EXPECT_EQ(items(w, QStringLiteral("CBTitle")), QStringList{"Guest's Advocate"});
    choose(w, QStringLiteral("CBTitle"), QStringLiteral("Guest's Advocate"));
    choose(w, QStringLiteral("CBHomeProperty"), QStringLiteral("NYCMT"));
    click(w, QStringLiteral("RBFullTime"));
    // Each right's check box is named "CB" followed by its access column.
    for (const char* r : GrantedRights) click(w, QStringLiteral("CB") + QLatin1String(r));
    // The second page is shown before RBFemale is clicked.
    w->PageControl->setCurrentIndex(1);
    click(w, QStringLiteral("RBFemale"));
    click(w, QStringLiteral("BtnAddNew"));
    // Save returns to Browse only when it succeeds. Otherwise the last dialog says why.
    ASSERT_EQ(w->mode(), Tf_User::Mode::Browse) << services.dialogs.last().toStdString();

    const QVariantMap row = user(QStringLiteral("O'NEIL"));
    ASSERT_FALSE(row.isEmpty());
    const QString id = row.value("ID").toString();
    for (const Typed& t : NewUser) EXPECT_EQ(row.value(QLatin1String(t.column)).toString(), QLatin1String(t.stored)) << t.column;
    const QString stored = row.value("UserPassword").toString();
    EXPECT_TRUE(passwords::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(passwords::matches(stored, QStringLiteral("SECRET")));
    // Radio buttons store words ("Full Time", "Female"). The audit columns record the saving
    // administrator (user number 1, login ADMIN) and the date and time of the save.
    const std::pair<const char*, const char*> chosen[] = {
        {"UserStatus", "True"},        {"UserDepartment", "Guest's Services"}, {"UserTitle", "Guest's Advocate"},
        {"UserHomeProperty", "NYCMT"}, {"UserEmpStatus", "Full Time"},         {"UserSex", "Female"},
        {"UserReqChangePassword", "False"}, {"UserManagementCompanyID", "Quenby"},
        {"UserAddedByUserNum", "1"},   {"UserAddedNyUserID", "ADMIN"},          {"UserAddedDate", "06/30/2015"},
        {"UserAddedTime", "09:05 AM"},
    };
    for (const auto& [column, value] : chosen) EXPECT_EQ(row.value(column).toString(), QLatin1String(value)) << column;

    // One access row, his own, with exactly the columns of the boxes written.
    const QList<QVariantMap> rights = access(id);
    ASSERT_EQ(rights.size(), 1);
    EXPECT_EQ(rights[0].value("UserIDName"), "O'NEIL");
    // The key columns plus every PermissionBox column make up the set that Save may write. Any
    // other column in the access row must still be null.
    QStringList written{"ID", "UserID", "UserIDName"};
    for (const PermissionBox& box : permissionBoxes()) {
        written << box.column;
        // Ticked boxes store "True" and unticked ones "False". Nothing is left null among the box
        // columns.
        EXPECT_EQ(rights[0].value(box.column).toString(), granted(box.column.toLatin1().constData()) ? "True" : "False")
            << box.column.toStdString();
    }
    for (auto it = rights[0].cbegin(); it != rights[0].cend(); ++it)
        if (!written.contains(it.key())) {
            EXPECT_TRUE(it.value().isNull()) << it.key().toStdString() << " was written";
        }

    // The window shows him as typed.
    EXPECT_EQ(w->chosenUserID(), id);
    for (const Typed& t : NewUser)
        EXPECT_EQ(child<QLineEdit>(w, QLatin1String(t.field))->text(), QLatin1String(t.stored)) << t.field;
    EXPECT_EQ(w->TSUserInformation->CBTitle->currentText(), "Guest's Advocate");
    EXPECT_EQ(w->TSUserInformation->CBHomeProperty->currentText(), "NYCMT");
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("RBFullTime"))->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("RBFemale"))->isChecked());
    for (const PermissionBox& box : permissionBoxes())
        EXPECT_EQ(child<QCheckBox>(w, QStringLiteral("CB") + box.column)->isChecked(),
                  granted(box.column.toLatin1().constData()));
    EXPECT_TRUE(w->TSEmployeeRecord->BtnAttendanceTracking->isEnabled());

    // The window never shows a password; saved with the field empty, his stays (he logs in with it below).
    EXPECT_EQ(w->TSUserInformation->EPassword->text(), "");

    // Given the property he will log into, through the picker.
    click(w, QStringLiteral("BtnModify"));
    // In Modify the login name is locked. The password field stays blank with the "unchanged"
    // placeholder, so saving it empty keeps the stored hash.
    EXPECT_FALSE(w->TSUserInformation->EUserID->isEnabled());
    EXPECT_EQ(w->TSUserInformation->EPassword->text(), "");
    EXPECT_EQ(w->TSUserInformation->EPassword->placeholderText(), "unchanged");
    click(w, QStringLiteral("BtnAddProperty"));
    settle();
    auto* picker = visibleWindow<Tf_User_Properties>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Add Property to User Profile");
    EXPECT_FALSE(w->isEnabled());
    // Row 1 of the picker is NYCMT, as the property row checked below shows. Add leaves the picker
    // open and keeps the user window disabled until Exit.
    picker->DBGLicenses->selectViewRow(1);
    click(picker, QStringLiteral("BtnAdd"));
    EXPECT_TRUE(picker->isVisible());
    click(picker, QStringLiteral("BtnExit"));
    settle();
    EXPECT_TRUE(w->isEnabled());
    // Exit re-enables the user window and closes the licence table that the picker opened.
    EXPECT_FALSE(DM->TLicenses->active());
    EXPECT_EQ(w->TSUserInformation->DBGUserProperties->model()->rowCount(), 1);
    const QList<QVariantMap> given = properties(id);
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given[0].value("User_Property"), "NYCMT");
    EXPECT_EQ(given[0].value("User_Property_Name"), "Midtown Park Hotel");
    // A second Save in Modify updates his access row instead of adding one, so there is still
    // exactly one.
    click(w, QStringLiteral("BtnAddNew"));
    EXPECT_EQ(w->mode(), Tf_User::Mode::Browse);
    EXPECT_EQ(access(id).size(), 1);

    click(w, QStringLiteral("BExit"));
    settle();
    EXPECT_TRUE(menu->isEnabled());
    click(menu, QStringLiteral("SBLogoff"));
    settle();
    // He logs in at NYCMT, the property just given to him, with the upper-cased password.
    logIn(login.get(), QStringLiteral("NYCMT"), QStringLiteral("O'NEIL"), QStringLiteral("SECRET"));
    Tf_Menu* his = login->mainWindow();
    ASSERT_NE(his, nullptr) << services.dialogs.last().toStdString();
    // Every big button's visibility follows exactly the rights ticked for him.
    for (const auto& [button, right] : BigButtons)
        EXPECT_EQ(his->findChild<QToolButton*>(QLatin1String(button))->isVisibleTo(his), granted(right)) << button;
    // These menu actions have no right ticked for him, so none of them is visible.
    for (QAction* a : {his->SwitchProperty1, his->ApproveUsers1, his->SOPs1, his->VIPLetters1, his->Certificates1})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
}

TEST_P(UserConfig, ModifyChangesTheEditableRightsAndKeepsEveryOtherTextAsStored) {
    // The stored rights mix "Yes", "True" and lower-case "true", and UserDOB is not in mm/dd/yyyy
    // form. Together they show which stored texts a Modify rewrites.
    const qint64 id = db().addUser(
        QStringLiteral("KEEP"), QStringLiteral("PW"),
        {{"UserHomeProperty", "BOSHX"}, {"UserDepartment", "Front Office"}, {"UserTitle", "Night Auditor"},
         {"UserHotelEmail", "keep@acme.com"}, {"UserDOB", "17.05.1980"}},
        {{"UserApprover", "Yes"}, {"UserAccessVIP", "True"}, {"UserCreateSchedule", "True"},
         {"UserSubmitAwardsPoints", "true"}, {"UserAccessMail", "True"}});
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    select(w, QStringLiteral("KEEP"));
    auto* locked = child<QCheckBox>(w, QStringLiteral("CBUserCreateSchedule"));
    // CBUserCreateSchedule shows its "True", but the lower-case "true" of CBUserSubmitAwardsPoints
    // leaves its box unticked.
    EXPECT_TRUE(locked->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, QStringLiteral("CBUserSubmitAwardsPoints"))->isChecked());
    // Neither a date nor one the record has: both show empty.
    EXPECT_EQ(w->TSAdditionalInformation->DTPDOB->text(), "");
    EXPECT_EQ(w->TSUserInformation->DTPHireDate->text(), "");

    click(w, QStringLiteral("BtnModify"));
    // The schedule box cannot be changed in Modify, while Cashier can. Only Cashier (ticked) and
    // Mail (unticked) are changed here.
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(w, QStringLiteral("CBUserAccessCashier"))->isEnabled());
    click(w, QStringLiteral("CBUserAccessCashier"));
    click(w, QStringLiteral("CBUserAccessMail"));
    click(w, QStringLiteral("BtnAddNew"));
    ASSERT_EQ(w->mode(), Tf_User::Mode::Browse) << services.dialogs.last().toStdString();

    const QList<QVariantMap> rights = access(QString::number(id));
    ASSERT_EQ(rights.size(), 1);
    // Text for the boxes nobody changed is kept as stored: "Yes", "True" and lower-case "true".
    // The edited ones become "True"/"False", UserGiveAccessToMultipleProperties is written as
    // empty, and UserAccessCheckList stays null.
    const std::pair<const char*, const char*> expected[] = {
        {"UserApprover", "Yes"},          {"UserAccessVIP", "True"},   {"UserCreateSchedule", "True"},
        {"UserSubmitAwardsPoints", "true"}, {"UserAccessCashier", "True"}, {"UserAccessMail", "False"},
        {"UserGiveAccessToMultipleProperties", ""},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(rights[0].value(column).toString(), QLatin1String(value)) << column;
    EXPECT_TRUE(rights[0].value("UserAccessCheckList").isNull());
    // The dates nobody set stay as they were: no today's date, and the text that is no date is kept.
    const QVariantMap row = user(QStringLiteral("KEEP"));
    EXPECT_EQ(row.value("UserDOB").toString(), "17.05.1980");
    EXPECT_EQ(row.value("UserHireDate").toString(), "");
    // The title is kept too, though the department and title lists were loaded when the user was
    // shown.
    EXPECT_EQ(row.value("UserTitle").toString(), "Night Auditor");
}

TEST_P(UserConfig, TheListFollowsItsFiltersAndColoursUsersWhoMayNotLogIn) {
    // Six users cover each list status, with home properties split between BOSHX and NYCMT.
    const struct {
        const char* login;
        const char* status;
        const char* home;
    } people[] = {{"ANNA", "True", "BOSHX"},     {"BEN", "True", "NYCMT"},          {"CARL", "Inactive", "BOSHX"},
                  {"DORA", "Pending", "BOSHX"},  {"EVAN", "Approved", "NYCMT"},     {"FAYE", "Not Approved", "NYCMT"}};
    for (const auto& p : people)
        db().addUser(QLatin1String(p.login), QStringLiteral("PW"),
                     {{"UserStatus", p.status}, {"UserHomeProperty", p.home}});
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CBProperty->isVisible());
    // The inactive OLDIN is offered in neither the property filter nor the home property list.
    EXPECT_EQ(items(w, QStringLiteral("CBProperty")), (QStringList{"All Properties", "BOSHX", "NYCMT"}));
    EXPECT_EQ(items(w, QStringLiteral("CBHomeProperty")), (QStringList{"BOSHX", "NYCMT"}));
    EXPECT_EQ(items(w, QStringLiteral("CBListStatus")),
              (QStringList{"True", "Inactive", "Pending", "Approved", "Not Approved"}));
    // The list opens on status "True" across all properties.
    EXPECT_EQ(w->CBListStatus->currentText(), "True");
    EXPECT_EQ(w->CBProperty->currentText(), "All Properties");

    // The property filter goes by home property. ADMIN holds both properties but lists only under
    // BOSHX, his home.
    const struct {
        const char* status;
        const char* property;
        QStringList logins;
    } cases[] = {
        {"True", "All Properties", {"ADMIN", "ANNA", "BEN"}},
        {"True", "BOSHX", {"ADMIN", "ANNA"}},
        {"True", "NYCMT", {"BEN"}},
        {"Inactive", "All Properties", {"CARL"}},
        {"Pending", "BOSHX", {"DORA"}},
        {"Approved", "All Properties", {"EVAN"}},
        {"Not Approved", "NYCMT", {"FAYE"}},
        {"Not Approved", "BOSHX", {}},
    };
    for (const auto& c : cases) {
        w->CBListStatus->setCurrentText(QLatin1String(c.status));
        w->CBProperty->setCurrentText(QLatin1String(c.property));
        EXPECT_EQ(listed(w), c.logins) << c.status << " " << c.property;
        // The first listed row has no foreground colour when the status is "True" and red for any
        // other status. An invalid variant counts as no colour.
        const QVariant colour = w->DBGUsers->model()->index(0, 2).data(Qt::ForegroundRole);
        if (!c.logins.isEmpty()) {
            EXPECT_EQ(colour.isValid() ? colour.value<QColor>() : QColor(),
                      QLatin1String(c.status) == QLatin1String("True") ? QColor() : QColor(Qt::red))
                << c.status;
        }
        // The first user listed is the one shown; none when the list is empty.
        EXPECT_EQ(w->TSUserInformation->EUserID->text(), c.logins.value(0));
    }
    // After the last case the list is empty, so Delete and Modify only warn, and the mode stays
    // Browse.
    click(w, QStringLiteral("BtnDelete"));
    EXPECT_EQ(services.dialogs.last(), "Please select an user to delete!");
    click(w, QStringLiteral("BtnModify"));
    EXPECT_EQ(services.dialogs.last(), "Please select an user to modify!");
    EXPECT_EQ(w->mode(), Tf_User::Mode::Browse);

    // A click on a heading sorts the list.
    w->CBListStatus->setCurrentText(QStringLiteral("True"));
    w->CBProperty->setCurrentText(QStringLiteral("All Properties"));
    // The first click on the login heading sorts ascending and the second reverses it.
    w->DBGUsers->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(listed(w), (QStringList{"ADMIN", "ANNA", "BEN"}));
    w->DBGUsers->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(listed(w), (QStringList{"BEN", "ANNA", "ADMIN"}));
    click(w, QStringLiteral("BExit"));
    settle();

    // An administrator who may not see other properties gets his own property's users and types the
    // primary property.
    db().addUser(QStringLiteral("LOCAL"), QStringLiteral("PW"), {{"UserHomeProperty", "NYCMT"}},
                 {{"UserAccessUserConfiguration", "True"}, {"UserAccessUserConfigurationDifferentProperties", "true"}},
                 {QStringLiteral("NYCMT")});
    click(menu, QStringLiteral("SBLogoff"));
    settle();
    w = openAs(QStringLiteral("LOCAL"), QStringLiteral("NYCMT"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->CBProperty->isVisible());
    EXPECT_EQ(listed(w), (QStringList{"BEN", "LOCAL"}));
    // The status filter still applies under the property limit. EVAN is the only Approved user at
    // NYCMT.
    w->CBListStatus->setCurrentText(QStringLiteral("Approved"));
    EXPECT_EQ(listed(w), QStringList{"EVAN"});
    // For a limited administrator, the home property is typed rather than picked, and it starts at
    // his own property.
    EXPECT_TRUE(w->TSUserInformation->CBHomeProperty->isEditable());
    EXPECT_EQ(w->TSUserInformation->CBHomeProperty->currentText(), "NYCMT");
}

// Across the link every exchange is a round trip: the opening reads each list once, the reads that
// do not depend on each other together, and choosing a user costs the same two exchanges whatever the
// company holds.
TEST_P(UserConfig, OpeningAndChoosingAUserCostAFixedFewExchanges) {
    // Thirty users, USER00 to USER29, are added with zero-padded numbers. Odd numbers live at
    // BOSHX and even ones at NYCMT; each holds BOSHX and has a Housekeeping title and Mail rights.
    for (int i = 0; i < 30; ++i)
        db().addUser(QStringLiteral("USER%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("PW"),
                     {{"UserHomeProperty", i % 2 ? "BOSHX" : "NYCMT"}, {"UserDepartment", "Housekeeping"},
                      {"UserTitle", "Room Attendant"}},
                     {{"UserAccessMail", "True"}}, {QStringLiteral("BOSHX")});
    // Logging in directly, without openAs, lets the counters be read after login but before the
    // window opens.
    logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("ADMIN"), QStringLiteral("PW"));
    menu = login->mainWindow();
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    settle();
    Connection* central = DM->TavolinConnection;
    // The statement count is the same on every engine. On MariaDB independent reads share an
    // exchange, so 7 statements take 3 exchanges there and 7 elsewhere.
    const bool server = GetParam() == Engine::MariaDB;
    int exchanges = central->exchangesMade();
    int statements = central->statementsRun();
    click(menu, QStringLiteral("SBUserConfiguration"));
    settle();
    Tf_User* w = visibleWindow<Tf_User>();
    ASSERT_NE(w, nullptr) << services.dialogs.last().toStdString();
    // The active properties, the departments and the list's first page; the first user's row, rights
    // and properties; his department's titles.
    EXPECT_EQ(central->statementsRun() - statements, 7);
    EXPECT_EQ(central->exchangesMade() - exchanges, server ? 3 : 7);
    // The 30 added users plus ADMIN make 31, all with status "True", so the whole list comes back
    // on the first page.
    EXPECT_EQ(listed(w).size(), 31);
    EXPECT_EQ(w->TSUserInformation->EUserID->text(), "ADMIN");
    // Departments were inserted as Housekeeping, Front Office, Guest's Services and are offered
    // sorted by name.
    EXPECT_EQ(items(w, QStringLiteral("CBDepartment")),
              (QStringList{"Front Office", "Guest's Services", "Housekeeping"}));
    EXPECT_EQ(items(w, QStringLiteral("CBProperty")), (QStringList{"All Properties", "BOSHX", "NYCMT"}));

    exchanges = central->exchangesMade();
    statements = central->statementsRun();
    // USER07 is well down the list, yet choosing him costs 4 statements, or 2 exchanges on
    // MariaDB, no matter how many users exist.
    select(w, QStringLiteral("USER07"));
    settle();
    EXPECT_EQ(central->statementsRun() - statements, 4);
    EXPECT_EQ(central->exchangesMade() - exchanges, server ? 2 : 4);
    EXPECT_EQ(w->TSUserInformation->EUserID->text(), "USER07");
    // His department and title are shown from his row after the titles list is reloaded.
    EXPECT_EQ(w->TSUserInformation->CBDepartment->currentText(), "Housekeeping");
    EXPECT_EQ(w->TSUserInformation->CBTitle->currentText(), "Room Attendant");
    EXPECT_TRUE(child<QCheckBox>(w, QStringLiteral("CBUserAccessMail"))->isChecked());
    EXPECT_EQ(w->TSUserInformation->DBGUserProperties->model()->rowCount(), 1);
}

TEST_P(UserConfig, DeleteRemovesTheUsersOwnRowsAndNoOneElses) {
    // Both users hold both properties, one access row and one Property-database schedule row each,
    // so anything deleted beyond the victim's own rows shows up in OTHER's counts.
    const qint64 victim = db().addUser(QStringLiteral("VICTIM"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                                       {{"UserAccessMail", "True"}}, {QStringLiteral("BOSHX"), QStringLiteral("NYCMT")});
    const qint64 other = db().addUser(QStringLiteral("OTHER"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                                      {{"UserAccessMail", "True"}}, {QStringLiteral("BOSHX"), QStringLiteral("NYCMT")});
    // A row an earlier release shared by login name: it belongs to the user whose ID it carries.
    db().insert(Database::Central, QStringLiteral("TUser_Access"),
                {{"UserID", QString::number(other)}, {"UserIDName", "VICTIM"}});
    for (qint64 id : {victim, other})
        db().insert(Database::Property, QStringLiteral("TUser_Schedule"),
                    {{"UserID", QString::number(id)}, {"UserScheduleMonday", "AM"}});
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    select(w, QStringLiteral("VICTIM"));

    // Answering No to the confirmation leaves every row in place.
    services.dialogs.answer(Dialogs::Answer::No);
    click(w, QStringLiteral("BtnDelete"));
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this User!");
    EXPECT_FALSE(user(QStringLiteral("VICTIM")).isEmpty());

    // After Yes the victim's rows go from all four tables, in both databases, and no one else's
    // change. The list drops him and the schedule table is closed again.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(w, QStringLiteral("BtnDelete"));
    const QString v = QString::number(victim);
    const QString o = QString::number(other);
    EXPECT_TRUE(user(QStringLiteral("VICTIM")).isEmpty());
    EXPECT_EQ(access(v).size(), 0);
    EXPECT_EQ(properties(v).size(), 0);
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TUser_Schedule"), Filter::eq("UserID", v)), 0);
    EXPECT_FALSE(user(QStringLiteral("OTHER")).isEmpty());
    EXPECT_EQ(access(o).size(), 2);
    EXPECT_EQ(properties(o).size(), 2);
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TUser_Schedule"), Filter::eq("UserID", o)), 1);
    EXPECT_EQ(access(QString::number(adminId)).size(), 1);
    EXPECT_EQ(listed(w), (QStringList{"ADMIN", "OTHER"}));
    EXPECT_FALSE(DM->TUser_Schedule->active());
}

TEST_P(UserConfig, ATakenLoginNameIsWarnedOnLeavingTheFieldAndRefusedAtSave) {
    const qint64 first = db().addUser(QStringLiteral("FIRST"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                                      {{"UserAccessCashier", "True"}});
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    click(w, QStringLiteral("BtnAddNew"));
    // The name is typed before the login check, so a check that loaded the existing FIRST record
    // would overwrite "TYPED".
    type(w, QStringLiteral("EName"), QStringLiteral("typed"));
    type(w, QStringLiteral("EUserID"), QStringLiteral("first"));
    // Leaving the field with Tab runs the check. It upper-cases "first" to FIRST, finds it taken,
    // warns, and shows the taken marker in place of the free one.
    QTest::keyClick(w->TSUserInformation->EUserID, Qt::Key_Tab);
    EXPECT_EQ(services.dialogs.last(), "User ID: FIRST was already assigned!");
    auto* taken = child<QLabel>(w, QStringLiteral("IUserIDTaken"));
    EXPECT_TRUE(taken->isVisibleTo(w));
    EXPECT_EQ(taken->toolTip(), "This USER ID is already being used. ");
    EXPECT_FALSE(child<QLabel>(w, QStringLiteral("IUserIDFree"))->isVisibleTo(w));
    // The check reads nothing into the fields being typed, and neither does the list.
    EXPECT_EQ(w->TSUserInformation->EName->text(), "TYPED");
    // Refreshing the list during Insert does not reload the fields either.
    w->RefreshView();
    EXPECT_EQ(w->TSUserInformation->EName->text(), "TYPED");
    EXPECT_EQ(w->TSUserInformation->EUserID->text(), "FIRST");

    type(w, QStringLiteral("ELastName"), QStringLiteral("tester"));
    type(w, QStringLiteral("EPassword"), QStringLiteral("pw"));
    choose(w, QStringLiteral("CBStatus"), QStringLiteral("True"));
    choose(w, QStringLiteral("CBDepartment"), QStringLiteral("Front Office"));
    choose(w, QStringLiteral("CBTitle"), QStringLiteral("Front Desk Agent"));
    type(w, QStringLiteral("EWorkEmail"), QStringLiteral("second@acme.com"));
    choose(w, QStringLiteral("CBHomeProperty"), QStringLiteral("BOSHX"));
    click(w, QStringLiteral("CBUserAccessMail"));
    // After clearing, the first dialog that Save shows is the duplicate warning, and the save
    // stops there. The mode stays Insert and FIRST's row and rights are untouched: his Mail right
    // stays null.
    services.dialogs.clear();
    click(w, QStringLiteral("BtnAddNew"));
    EXPECT_EQ(services.dialogs.shown().value(0), "User ID: FIRST was already assigned!");
    EXPECT_EQ(services.dialogs.last(), "User ID: FIRST was already assigned!");
    EXPECT_EQ(w->mode(), Tf_User::Mode::Insert);
    EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Info"), Filter::eq("UserIDName", "FIRST")), 1);
    const QList<QVariantMap> firsts = access(QString::number(first));
    ASSERT_EQ(firsts.size(), 1);
    EXPECT_EQ(firsts[0].value("UserAccessCashier"), "True");
    EXPECT_TRUE(firsts[0].value("UserAccessMail").isNull());

    // Another name is free and saves his own access row.
    type(w, QStringLiteral("EUserID"), QStringLiteral("second"));
    QTest::keyClick(w->TSUserInformation->EUserID, Qt::Key_Tab);
    EXPECT_TRUE(child<QLabel>(w, QStringLiteral("IUserIDFree"))->isVisibleTo(w));
    EXPECT_FALSE(taken->isVisibleTo(w));
    click(w, QStringLiteral("BtnAddNew"));
    ASSERT_EQ(w->mode(), Tf_User::Mode::Browse) << services.dialogs.last().toStdString();
    const QString second = user(QStringLiteral("SECOND")).value("ID").toString();
    ASSERT_EQ(access(second).size(), 1);
    EXPECT_EQ(access(second)[0].value("UserAccessMail"), "True");
    EXPECT_EQ(access(QString::number(first)), firsts);
    // After a successful save the taken marker stays hidden.
    EXPECT_FALSE(taken->isVisibleTo(w));
}

// A typed primary property is an id like any other: stored in upper case, so it matches its property.
TEST_P(UserConfig, ATypedPrimaryPropertyIsStoredInUpperCase) {
    // LOCAL lacks the different-properties right, so his home property box is editable.
    db().addUser(QStringLiteral("LOCAL"), QStringLiteral("PW"), {{"UserHomeProperty", "NYCMT"}},
                 {{"UserAccessUserConfiguration", "True"}}, {QStringLiteral("NYCMT")});
    Tf_User* w = openAs(QStringLiteral("LOCAL"), QStringLiteral("NYCMT"));
    ASSERT_NE(w, nullptr);
    QComboBox* home = w->TSUserInformation->CBHomeProperty;
    ASSERT_TRUE(home->isEditable());
    click(w, QStringLiteral("BtnAddNew"));
    type(w, QStringLiteral("EName"), QStringLiteral("nina"));
    type(w, QStringLiteral("EUserID"), QStringLiteral("nina"));
    type(w, QStringLiteral("ELastName"), QStringLiteral("park"));
    type(w, QStringLiteral("EPassword"), QStringLiteral("pw"));
    choose(w, QStringLiteral("CBStatus"), QStringLiteral("True"));
    choose(w, QStringLiteral("CBDepartment"), QStringLiteral("Front Office"));
    choose(w, QStringLiteral("CBTitle"), QStringLiteral("Front Desk Agent"));
    type(w, QStringLiteral("EWorkEmail"), QStringLiteral("nina@acme.com"));
    // Keys typed into the editable box show upper-case at once.
    home->lineEdit()->clear();
    QTest::keyClicks(home->lineEdit(), QStringLiteral("nycmt"));
    EXPECT_EQ(home->currentText(), "NYCMT");  // shown as it will be stored
    // Text set directly, with a trailing space, is still stored trimmed and upper-cased as NYCMT.
    home->setEditText(QStringLiteral("nycmt "));  // pasted, say
    click(w, QStringLiteral("BtnAddNew"));
    ASSERT_EQ(w->mode(), Tf_User::Mode::Browse) << services.dialogs.last().toStdString();
    EXPECT_EQ(user(QStringLiteral("NINA")).value("UserHomeProperty"), "NYCMT");
}

TEST_P(UserConfig, SaveRefusesInOrderWritingNothingAndCancelShowsTheStoredUserAgain) {
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    click(w, QStringLiteral("BtnAddNew"));
    // Month 13 and February 30 make both dates invalid, but they are reported last, after every
    // required field.
    type(w, QStringLiteral("DTPHireDate"), QStringLiteral("13/01/2015"));
    type(w, QStringLiteral("DTPDOB"), QStringLiteral("02/30/1990"));
    // Each refusal names the first missing field and puts the cursor in it; the next step fills it.
    const struct {
        const char* message;
        const char* field;
        std::function<void()> fill;
    } steps[] = {
        {"NAME is a required field!", "EName", [&] { type(w, "EName", "ann"); }},
        {"LAST NAME is a required field!", "ELastName", [&] { type(w, "ELastName", "lee"); }},
        {"USER ID is a required field!", "EUserID", [&] { type(w, "EUserID", "alee"); }},
        {"PASSWORD is a required field!", "EPassword", [&] { type(w, "EPassword", "pw"); }},
        {"STATUS is required!", "CBStatus", [&] { choose(w, "CBStatus", "Pending"); }},
        {"DEPARTMENT is required!", "CBDepartment", [&] { choose(w, "CBDepartment", "Housekeeping"); }},
        {"TITLE is required!", "CBTitle", [&] { choose(w, "CBTitle", "Room Attendant"); }},
        {"EMAIL is required!", "EWorkEmail", [&] { type(w, "EWorkEmail", "alee@acme.com"); }},
        {"HOME PROPERTY is required!", "CBHomeProperty", [&] { choose(w, "CBHomeProperty", "BOSHX"); }},
        {"HIRE DATE must be a date (mm/dd/yyyy)!", "DTPHireDate", [&] { type(w, "DTPHireDate", "07/01/2015"); }},
        {"DATE OF BIRTH must be a date (mm/dd/yyyy)!", "DTPDOB", [&] { type(w, "DTPDOB", ""); }},
    };
    for (const auto& step : steps) {
        click(w, QStringLiteral("BtnAddNew"));
        EXPECT_EQ(services.dialogs.last(), QLatin1String(step.message));
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(w, QLatin1String(step.field))) << step.field;
        EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Info")), 1) << step.message;
        EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Access")), 1);
        step.fill();
    }
    click(w, QStringLiteral("BtnAddNew"));
    ASSERT_EQ(w->mode(), Tf_User::Mode::Browse) << services.dialogs.last().toStdString();
    const QVariantMap saved = user(QStringLiteral("ALEE"));
    EXPECT_EQ(saved.value("UserHireDate"), "07/01/2015");
    EXPECT_EQ(saved.value("UserDOB"), "");
    EXPECT_EQ(saved.value("UserStatus"), "Pending");
    // No radio button was clicked, so employment status and sex are stored empty.
    EXPECT_EQ(saved.value("UserEmpStatus"), "");
    EXPECT_EQ(saved.value("UserSex"), "");

    // Modify, type, Cancel: the fields show what is stored again and nothing was written.
    select(w, QStringLiteral("ADMIN"));
    click(w, QStringLiteral("BtnModify"));
    // In Modify, typed text shows upper-cased and survives a list refresh.
    type(w, QStringLiteral("EName"), QStringLiteral("changed"));
    w->RefreshView();
    EXPECT_EQ(w->TSUserInformation->EName->text(), "CHANGED");
    // BtnModify acts as Cancel here. It restores the stored "Admin", disables the fields and
    // writes nothing.
    click(w, QStringLiteral("BtnModify"));
    EXPECT_EQ(w->mode(), Tf_User::Mode::Browse);
    EXPECT_EQ(w->BtnModify->text(), "Modify");
    EXPECT_EQ(w->TSUserInformation->EName->text(), "Admin");
    EXPECT_FALSE(w->TSUserInformation->EName->isEnabled());
    EXPECT_EQ(user(QStringLiteral("ADMIN")).value("UserName"), "Admin");
}

TEST_P(UserConfig, ExitAndTheTitleBarCloseGiveTheMainWindowBackAndCloseTheUserTables) {
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    // Exit re-enables the main window and closes the user, access and property tables.
    click(w, QStringLiteral("BExit"));
    settle();
    EXPECT_TRUE(menu->isEnabled());
    for (TableObject* t : {DM->TUser, DM->TUser_Access, DM->TUser_Properties}) EXPECT_FALSE(t->active());

    click(menu, QStringLiteral("SBUserConfiguration"));
    settle();
    w = visibleWindow<Tf_User>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    // Closing from the title bar also re-enables the main window and leaves no user window
    // visible.
    w->close();
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(visibleWindow<Tf_User>(), nullptr);
}

// Each TEST_P above is instantiated once per engine, and GetParam() tells the test which engine it
// is running on.
TAVOLIN_ON_EVERY_ENGINE(UserConfig);
