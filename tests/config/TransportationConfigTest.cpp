/*
 * Tests the Transportation tab of the system configuration window on every engine. The fixture
 * opens the window through SysConfigTest and shows this tab in SetUp. The company and user helpers
 * insert rows straight into the property and central databases. Because the tab reads its lists
 * when the window opens, a test calls reopen after inserting. clickCompany clicks a company by
 * name in the users page's company list, and the tests follow button states and stored rows
 * through add, modify, cancel and delete.
 */
#include "SysConfigFixture.h"
#include "config/fSysConfigTransportation.h"

namespace tavolin::test {
namespace {

class Transportation : public SysConfigTest {
protected:
    // Inserts a company with both notification ticks False and returns the value db().insert
    // returns.
    qint64 company(const char* name) {
        return db().insert(Database::Property, "TTransportation_Company",
                           {{"Company", name}, {"Telephone", "617-555-0100"}, {"Contact", "Joe"},
                            {"email", "joe@limo.test"}, {"EmailNot", "False"}, {"TxtNot", "False"}});
    }
    // Inserts an Active user of the named company into the central database.
    qint64 user(const char* company, const char* id) {
        return db().insert(Database::Central, "TTransportation_User",
                           {{"Company", company}, {"UserID", id}, {"UserStatus", "Active"}});
    }
    QList<QVariantMap> users() { return rows(Database::Central, "TTransportation_User"); }
    // tab has to be taken again from the new window, because the old tab is destroyed with the old
    // window.
    void reopen() {
        window->close();
        settle();
        openWindow();
        tab = window->TSTransportation;
        showTab(tab);
    }
    void SetUp() override {
        // The base SetUp must run first so that window exists before its tab is read.
        SysConfigTest::SetUp();
        tab = window->TSTransportation;
        showTab(tab);
    }
    // Searches the grid's column 1 for the exact text and clicks that cell with the mouse, so the
    // tab reacts as it would to a user click. If no row matches, a failure is recorded and the
    // test continues.
    void clickCompany(const QString& name) {
        DbGrid* grid = tab->DBGUserCompanies;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex at = grid->model()->index(r, 1);
            if (at.data().toString() == name) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no company " << name.toStdString();
    }
    TransportationTab* tab = nullptr;
};

TEST_P(Transportation, ACompanyIsCheckedInOrderAndExitWaitsForIt) {
    // While browsing, the company fields and the email tick are locked, but the text-message phone
    // and its tick stay editable.
    EXPECT_TRUE(tab->ECompany->isReadOnly());
    EXPECT_TRUE(tab->EEmail->isReadOnly());
    EXPECT_FALSE(tab->CBEmailNot->isEnabled());
    EXPECT_FALSE(tab->ETxtMsgPhone->isReadOnly());
    EXPECT_TRUE(tab->CBTxtNot->isEnabled());
    EXPECT_FALSE(tab->BSave->isEnabled());

    // Add disables Add, Modify and Delete, enables Save and locks Exit until Save or Cancel.
    click(tab, "BAdd");
    for (const char* b : {"BAdd", "BModify", "BDelete"})
        EXPECT_FALSE(child<QWidget>(tab, b)->isEnabled()) << b;
    EXPECT_TRUE(tab->BSave->isEnabled());
    EXPECT_FALSE(window->BExit->isEnabled());
    EXPECT_FALSE(tab->ECompany->isReadOnly());
    // Each case leaves exactly one required field empty, in the order the tab checks them. The
    // first name is only spaces and still counts as missing. Save stays enabled after each
    // refusal.
    const struct {
        const char* name;
        const char* phone;
        const char* contact;
        const char* email;
        const char* refusal;
    } cases[] = {
        {"  ", "617", "Joe", "a@b.c", "Please provide the name of the Transportation Company!"},
        {"O'HARE LIMO", "", "Joe", "a@b.c", "Please provide the telephone number of the Transportation Company!"},
        {"O'HARE LIMO", "617", "", "a@b.c", "Please provide a contact person at the Transportation Company!"},
        {"O'HARE LIMO", "617", "Joe", "", "Please provide the email of the Transportation Company!"},
    };
    for (const auto& c : cases) {
        type(tab, "ECompany", c.name);
        type(tab, "ETelephone", c.phone);
        type(tab, "EContact", c.contact);
        type(tab, "EEmail", c.email);
        click(tab, "BSave");
        EXPECT_EQ(services.dialogs.last(), c.refusal);
        EXPECT_TRUE(tab->BSave->isEnabled());
    }
    EXPECT_TRUE(rows("TTransportation_Company").isEmpty());

    // Cancel leaves nothing behind.
    click(tab, "BCancel");
    EXPECT_TRUE(rows("TTransportation_Company").isEmpty());
    EXPECT_TRUE(window->BExit->isEnabled());
    EXPECT_TRUE(tab->ECompany->isReadOnly());

    click(tab, "BAdd");
    type(tab, "ECompany", "O'HARE LIMO");
    type(tab, "ETelephone", "617-555-0199");
    type(tab, "EContact", "Pat");
    type(tab, "EEmail", "Dispatch@OHare.test");
    // The email tick is set directly, while the text tick is left unset, which gives TxtNot False
    // below.
    tab->CBEmailNot->setChecked(true);
    type(tab, "ETxtMsgPhone", "6175550123");
    click(tab, "BSave");
    auto saved = rows("TTransportation_Company");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]["Company"], "O'HARE LIMO");
    // The email is stored in lower case; the company name keeps its apostrophe.
    EXPECT_EQ(saved[0]["email"], "dispatch@ohare.test");
    EXPECT_EQ(saved[0]["EmailNot"], "True");
    EXPECT_EQ(saved[0]["TxtNot"], "False");
    EXPECT_EQ(saved[0]["TxtMsgPhone"], "6175550123");
    EXPECT_TRUE(window->BExit->isEnabled());

    click(tab, "BModify");
    // Modify locks Exit in the same way Add does.
    EXPECT_FALSE(window->BExit->isEnabled());
    type(tab, "EContact", "Pat Quinn");
    click(tab, "BSave");
    EXPECT_EQ(rows("TTransportation_Company")[0]["Contact"], "Pat Quinn");
    click(tab, "BDelete");
    EXPECT_TRUE(rows("TTransportation_Company").isEmpty());
}

TEST_P(Transportation, ATextMessageValueChangedWhileBrowsingGoesToTheCompanyItWasTypedFor) {
    company("BOSTON COACH");
    company("HARBOR CARS");
    reopen();
    selectRow(tab->DBGCompany, "Company", "HARBOR CARS");
    EXPECT_EQ(tab->ECompany->text(), "HARBOR CARS");
    // The value is typed while browsing HARBOR CARS without pressing Add or Modify.
    type(tab, "ETxtMsgPhoneProvider", "VERIZON");
    // Leaving the field for the list (whichever row is clicked there) keeps it for HARBOR CARS.
    QTest::mouseClick(tab->DBGCompany->viewport(), Qt::LeftButton, {},
                      tab->DBGCompany->visualRect(tab->DBGCompany->model()->index(0, 1)).center());
    settle();
    auto saved = rows("TTransportation_Company");
    EXPECT_EQ(saved[0]["TxtMsgPhoneProvider"].toString(), "");
    EXPECT_EQ(saved[1]["TxtMsgPhoneProvider"], "VERIZON");
    EXPECT_EQ(tab->ECompany->text(), "BOSTON COACH");
    // A click on the text tick while browsing is stored at once, without Save.
    tab->CBTxtNot->click();
    EXPECT_EQ(rows("TTransportation_Company")[0]["TxtNot"], "True");
}

TEST_P(Transportation, UsersAreListedAndAddedUnderTheClickedCompany) {
    company("O'HARE LIMO");
    company("BOSTON COACH");
    user("O'HARE LIMO", "PAT");
    user("BOSTON COACH", "SAM");
    reopen();
    tab->PCTransportation->setCurrentWidget(tab->TSUser);
    settle();
    // Before a company is clicked every user is listed; Add asks for a company first.
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), (QStringList{"PAT", "SAM"}));
    click(tab, "BtnAddTransportationUser");
    EXPECT_EQ(services.dialogs.last(), "Please select the Transportation Company of the new user from the list first!");
    EXPECT_EQ(tab->BtnAddTransportationUser->text(), "Add");

    clickCompany("O'HARE LIMO");
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), QStringList{"PAT"});
    // Add turns into Cancel, locks Edit and Delete, enables Save, starts with Active unticked and
    // masks the password.
    click(tab, "BtnAddTransportationUser");
    EXPECT_EQ(tab->BtnAddTransportationUser->text(), "Cancel");
    EXPECT_FALSE(tab->BtnEditTransportationUser->isEnabled());
    EXPECT_FALSE(tab->BtnDeleteTransportationUser->isEnabled());
    EXPECT_TRUE(tab->BtnSaveTransportationUser->isEnabled());
    EXPECT_FALSE(tab->CBUserActive->isChecked());
    EXPECT_EQ(tab->EUserPassword->echoMode(), QLineEdit::Password);
    type(tab, "EUserID", "kim1");
    type(tab, "EUserName", "Kim");
    type(tab, "EUserEmail", "Kim@OHare.test");
    type(tab, "EUserPassword", "s3cret");
    click(tab, "BtnSaveTransportationUser");
    // The user ID is stored in upper case and the email in lower case. The password is stored as
    // typed, and the status is Inactive because the tick was left off.
    auto saved = rows(Database::Central, "TTransportation_User", Filter::eq("UserID", "KIM1"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]["Company"], "O'HARE LIMO");
    EXPECT_EQ(saved[0]["Email"], "kim@ohare.test");
    EXPECT_EQ(saved[0]["UserPassword"], "s3cret");
    EXPECT_EQ(saved[0]["UserStatus"], "Inactive");
    // The new user is added to the list still filtered to O'HARE LIMO.
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), (QStringList{"PAT", "KIM1"}));
    EXPECT_EQ(tab->BtnAddTransportationUser->text(), "Add");
    EXPECT_FALSE(tab->BtnSaveTransportationUser->isEnabled());

    // Edit, ticking "Active"; Cancel of a new user leaves nothing.
    selectRow(tab->DBGTransportationUsers, "UserID", "KIM1");
    click(tab, "BtnEditTransportationUser");
    EXPECT_EQ(tab->BtnEditTransportationUser->text(), "Cancel");
    EXPECT_FALSE(tab->BtnAddTransportationUser->isEnabled());
    tab->CBUserActive->click();
    click(tab, "BtnSaveTransportationUser");
    EXPECT_EQ(rows(Database::Central, "TTransportation_User", Filter::eq("UserID", "KIM1"))[0]["UserStatus"], "Active");
    // The second click on the same button cancels the new user, so only PAT, SAM and KIM1 remain.
    click(tab, "BtnAddTransportationUser");
    type(tab, "EUserID", "GONE");
    click(tab, "BtnAddTransportationUser");
    EXPECT_EQ(users().size(), 3);

    // Refresh List keeps the company; Delete takes the selected user.
    user("O'HARE LIMO", "LEE");
    click(tab, "BtnRefreshList");
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), (QStringList{"PAT", "KIM1", "LEE"}));
    selectRow(tab->DBGTransportationUsers, "UserID", "PAT");
    click(tab, "BtnDeleteTransportationUser");
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), (QStringList{"KIM1", "LEE"}));
    // After deleting PAT, SAM, KIM1 and LEE remain, and only SAM belongs to BOSTON COACH.
    EXPECT_EQ(users().size(), 3);
    clickCompany("BOSTON COACH");
    EXPECT_EQ(column(tab->DBGTransportationUsers, 1), QStringList{"SAM"});
}

TAVOLIN_ON_EVERY_ENGINE(Transportation);

}  // namespace
}  // namespace tavolin::test
