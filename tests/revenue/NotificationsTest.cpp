/*
 * Drives the revenue notification settings window from the dashboard and checks its effects in the
 * corporate notification tables. SetUp adds two properties and two users on top of RevenueTest's
 * data. Helpers open the settings window and its Add Property picker, read combo-box items and
 * grid rows, and flatten subscription rows into "property/user/company" strings so whole lists can
 * be compared at once. The first test saves an address for the signed-in user, subscribes to one
 * property and ends by sending a manual seven-day update through a local SMTP server. The second
 * test edits another user's settings through the filter, Add All and deletion.
 */
#include <QTest>

#include "RevenueFixture.h"
#include "SmtpServer.h"
#include "revenue/fReal_Revenue_Notifications.h"
#include "users/fUser_Properties.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The dashboard of 06/30/2015; a fourth property has no entry and is never offered.
class Notifications : public RevenueTest {
protected:
    // The base setup runs first so db() and the dashboard data exist. CLOSD has HotelEntry NO: the
    // filter combo still offers it, but the Add Property picker leaves it out. SEAPT is the only
    // property given a company name, so it is the only subscription whose third followedBy field
    // is filled.
    void SetUp() override {
        RevenueTest::SetUp();
        db().addProperty("CLOSD", "Closed Lodge", 1, {{"ManagementCompanyID", "QHG"}, {"HotelEntry", "NO"}});
        db().addProperty("SEAPT", "Seaport Inn", 1,
                         {{"ManagementCompanyID", "QHG"}, {"ManagementCompanyName", "Quenby Hospitality"}});
        // gm keeps GM's id for settingsOf and followedBy. His home property makes him the one user
        // listed under the NYCMT filter, and his settings row copies UserHotelID and UserHotel
        // from these fields.
        gm = db().addUser("GM", "PW",
                          {{"UserHomeProperty", "NYCMT"}, {"UserHomePropertyName", "Midtown Park Hotel"}});
        // FORMER shares GM's home property but has UserStatus False. The user lists expected in
        // both tests leave him out.
        db().addUser("FORMER", "PW", {{"UserHomeProperty", "NYCMT"}, {"UserStatus", "False"}});
    }
    // settle() lets the click's queued work run before the lookup. The result is null when no
    // settings window is visible, and callers assert on that.
    Tf_Real_Revenue_Notifications* openSettings() {
        click(dashboard, "SBNotifications");
        settle();
        return visibleWindow<Tf_Real_Revenue_Notifications>();
    }
    // The id is compared as text. After the first load each user should have exactly one row here.
    QList<QVariantMap> settingsOf(qint64 user) {
        return db().rows(Database::Corporate, "TRealRevenue_Notifications", Filter::eq("UserID", QString::number(user)));
    }
    // Each subscription becomes "PropertyID/UserIDName/PropertyManagementCompany", in the order
    // the rows come back. For example, a property without a company gives "BOSHX/REVENUE/".
    QStringList followedBy(qint64 user) {
        QStringList out;
        for (const QVariantMap& r : db().rows(Database::Corporate, "TRealRevenue_Notifications_Properties",
                                              Filter::eq("UserID", QString::number(user))))
            out << r.value("PropertyID").toString() + "/" + r.value("UserIDName").toString() + "/" +
                       r.value("PropertyManagementCompany").toString();
        return out;
    }
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    // A failed ASSERT_GE returns only from this helper, and the calling test carries on with the
    // failure recorded. setCurrentIndex does not emit activated, so the signal is emitted by hand
    // to reach the window's handler the way a user's pick would.
    static void choose(QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
        Q_EMIT box->activated(at);
    }
    Tf_User_Properties* openPicker(Tf_Real_Revenue_Notifications* w) {
        click(w, "BtnAddProperty");
        settle();
        return visibleWindow<Tf_User_Properties>();
    }
    // Reads column 0 of each picker grid row, which holds the property codes compared in the
    // tests.
    static QStringList listed(Tf_User_Properties* p) {
        QStringList out;
        for (int r = 0; r < p->DBGLicenses->model()->rowCount(); ++r)
            out << p->DBGLicenses->model()->index(r, 0).data().toString();
        return out;
    }
    qint64 gm = 0;
};

TEST_P(Notifications, ASubscriptionMadeHereBringsTheNextWeekUpdateToTheAddressSaved) {
    // The server requires STARTTLS and these credentials. The system mail account row points at
    // its port, so the update mail at the end of the test is sent there.
    SmtpServer server({SmtpServer::Mode::StartTls, "system@quenby.test", "sys-pass", {}});
    db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                {{"Host", "127.0.0.1"}, {"Port", server.port()}, {"UserName", "system@quenby.test"},
                 {"Password", "sys-pass"}});
    ASSERT_NE(open(), nullptr);
    select("BOSHX");

    Tf_Real_Revenue_Notifications* w = openSettings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Revenue Notifications");
    EXPECT_FALSE(dashboard->isEnabled());
    // The first opening makes the user's row.
    QList<QVariantMap> mine = settingsOf(userId);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].value("UserIDName"), "REVENUE");
    EXPECT_EQ(mine[0].value("UserHotelID"), "BOSHX");
    // The flag is stored as the text "False" or "True", not as a boolean.
    EXPECT_EQ(mine[0].value("Email"), "False");
    EXPECT_EQ(mine[0].value("EmailEmailAddress").toString(), "");
    // The two fixed entries come before the property codes. CLOSD is offered here even though it
    // has no entry.
    EXPECT_EQ(items(w->CBLicenses), (QStringList{"ALL PROPERTIES", "OTHER", "CLOSD", "BOSHX", "NYCMT", "SEAPT"}));
    // The leading empty entry means no user is chosen. The inactive FORMER user is absent.
    EXPECT_EQ(items(w->CBUser), (QStringList{"", "GM", "REVENUE"}));
    EXPECT_EQ(w->CBUser->currentText(), "REVENUE");
    EXPECT_EQ(w->CBUserID->currentText(), QString::number(userId));
    EXPECT_FALSE(w->CBEmail->isChecked());
    EXPECT_FALSE(w->EEmail->isEnabled());

    // Ticked without an address, or with more than one address: refused, nothing written.
    QTest::mouseClick(w->CBEmail, Qt::LeftButton, {}, QPoint(5, w->CBEmail->height() / 2));
    EXPECT_TRUE(w->EEmail->isEnabled());
    click(w, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Please enter E-MAIL ADDRESS!");
    // Both a comma-separated pair and a text without an @ get the same refusal. The check after
    // the loop shows that neither attempt wrote the flag.
    for (const char* bad : {"revenue@quenby.test, gm@harbor.test", "revenue at quenby"}) {
        type(w, "EEmail", bad);
        click(w, "BtnSave");
        EXPECT_EQ(services.dialogs.last(), "Please enter one valid E-MAIL ADDRESS (such as name@example.com)!");
    }
    EXPECT_EQ(settingsOf(userId)[0].value("Email"), "False");
    type(w, "EEmail", "team@quenby.test");
    click(w, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Successfully Updated");
    mine = settingsOf(userId);
    EXPECT_EQ(mine[0].value("Email"), "True");
    EXPECT_EQ(mine[0].value("EmailEmailAddress"), "team@quenby.test");

    // Add Property lists the properties with an entry and subscribes the user to the chosen one.
    Tf_User_Properties* picker = openPicker(w);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Add property to notification list");
    EXPECT_TRUE(picker->BtnAddAll->isVisible());
    // CLOSD is missing because it has no entry, which leaves four codes.
    EXPECT_EQ(listed(picker), (QStringList{"BOSHX", "NYCMT", "OTHER", "SEAPT"}));
    // Row 0 holds BOSHX, the property the update at the end of the test sends for.
    picker->DBGLicenses->selectViewRow(0);
    click(picker, "BtnAdd");
    settle();
    EXPECT_EQ(visibleWindow<Tf_User_Properties>(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(followedBy(userId), QStringList{"BOSHX/REVENUE/"});
    EXPECT_EQ(w->DBGProperties->model()->rowCount(), 1);
    EXPECT_EQ(w->DBGProperties->model()->index(0, 1).data().toString(), "Harborview Suites Boston");
    // The dashboard's license table is expected to be closed again once the picker has finished.
    EXPECT_FALSE(dashboard->dm().TLicenses->active());

    click(w, "BtnExit");
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
    // Closing the settings window re-enables the dashboard and restarts its refresh timer.
    EXPECT_TRUE(dashboard->Timer->isActive());

    // The next seven-day update of Boston reaches the address.
    click(dashboard, "SBManualUpdate");
    ASSERT_TRUE(dashboard->chooser);
    // The handler is registered before the click that opens the update dialog. It runs when that
    // modal appears, confirms the dialog type and saves it.
    onNextModal([&](QWidget* u) {
        ASSERT_NE(qobject_cast<Tf_Real_Revenue_Update*>(u), nullptr);
        click(u, "SBSave");
    });
    click(dashboard->chooser, "SB1");
    settle();
    // When no mail arrives, the shown dialogs are printed so the failure can be explained.
    ASSERT_EQ(server.messages().size(), 1) << services.dialogs.shown().join("|").toStdString();
    EXPECT_EQ(server.messages()[0].rcptTo, QStringList{"team@quenby.test"});
    EXPECT_EQ(server.messages()[0].headers.value("Subject"), "BOSHX 7 days Update.");
}

TEST_P(Notifications, AnotherUsersSettingsAddAllOverTheFilterAndDeletion) {
    ASSERT_NE(open(), nullptr);
    Tf_Real_Revenue_Notifications* w = openSettings();
    ASSERT_NE(w, nullptr);

    // A property filter lists its users and leaves no one chosen: nothing can be added for nobody.
    choose(w->CBLicenses, "NYCMT");
    EXPECT_EQ(items(w->CBUser), (QStringList{"", "GM"}));
    EXPECT_EQ(w->CBUser->currentText(), "");
    click(w, "BtnAddProperty");
    EXPECT_EQ(services.dialogs.last(), "Please select a USER before adding properties to the notification list!");
    EXPECT_EQ(visibleWindow<Tf_User_Properties>(), nullptr);
    // Save still writes to the user loaded before.
    type(w, "EEmail", "");
    click(w, "BtnSave");
    EXPECT_EQ(settingsOf(userId)[0].value("Email"), "False");

    // Choosing GM makes his row from his user record.
    choose(w->CBUser, "GM");
    EXPECT_EQ(w->CBUserID->currentText(), QString::number(gm));
    QList<QVariantMap> his = settingsOf(gm);
    ASSERT_EQ(his.size(), 1);
    EXPECT_EQ(his[0].value("UserIDName"), "GM");
    EXPECT_EQ(his[0].value("UserHotelID"), "NYCMT");
    EXPECT_EQ(his[0].value("UserHotel"), "Midtown Park Hotel");
    EXPECT_EQ(his[0].value("Email"), "False");

    // Add ALL subscribes him to every listed property (those with an entry) at once, twice if asked.
    for (int round = 1; round <= 2; ++round) {
        Tf_User_Properties* picker = openPicker(w);
        ASSERT_NE(picker, nullptr);
        click(picker, "BtnAddAll");
        settle();
        EXPECT_EQ(visibleWindow<Tf_User_Properties>(), nullptr);
        EXPECT_EQ(followedBy(gm).size(), 4 * round);
        EXPECT_EQ(w->DBGProperties->model()->rowCount(), 4 * round);
    }
    // Only SEAPT carries a company name, taken from its property record.
    EXPECT_EQ(followedBy(gm).mid(0, 4),
              (QStringList{"BOSHX/GM/", "NYCMT/GM/", "OTHER/GM/", "SEAPT/GM/Quenby Hospitality"}));
    EXPECT_TRUE(followedBy(userId).isEmpty());

    // Typing an id moves the name list; emptying it is refused and the id comes back.
    QLineEdit* id = w->CBUserID->lineEdit();
    // Backspace on the fully selected id empties the field. The window refuses the empty value and
    // puts GM's id back.
    id->selectAll();
    QTest::keyClick(id, Qt::Key_Backspace);
    EXPECT_EQ(services.dialogs.last(), "This field cannot be empty. Please enter an USER ID!");
    EXPECT_EQ(id->text(), QString::number(gm));
    // The filter returns to all properties so that REVENUE is in the name list. Typing REVENUE's
    // id then selects that name and shows his empty grid.
    choose(w->CBLicenses, "ALL PROPERTIES");
    id->selectAll();
    QTest::keyClicks(id, QString::number(userId));
    EXPECT_EQ(w->CBUser->currentText(), "REVENUE");
    EXPECT_EQ(w->DBGProperties->model()->rowCount(), 0);

    // Delete Property: the chosen row after the question.
    choose(w->CBUser, "GM");
    // With no grid row selected, deletion stops at a message.
    w->DBGProperties->clearSelection();
    click(w, "BtnDeleteProperty");
    EXPECT_EQ(services.dialogs.last(), "Please select a property to delete");
    w->DBGProperties->selectViewRow(0);
    // A No answer still records the question but leaves all eight rows. A Yes answer then removes
    // the selected row: 8 becomes 7 in both the table and the grid.
    services.dialogs.answer(Dialogs::Answer::No);
    click(w, "BtnDeleteProperty");
    EXPECT_EQ(services.dialogs.questions().last(), "Please confirm that you would like delete this property!");
    EXPECT_EQ(followedBy(gm).size(), 8);
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(w, "BtnDeleteProperty");
    EXPECT_EQ(followedBy(gm).size(), 7);
    EXPECT_EQ(w->DBGProperties->model()->rowCount(), 7);
    // The window must fit a 1366 by 768 screen.
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
    w->close();
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
}

// Runs every test of the parameterized suite once per database engine.
TAVOLIN_ON_EVERY_ENGINE(Notifications);

}  // namespace
