/*
 * Tests the My Profile window and the hotel statistics window. The Profile fixture adds the
 * signed-in user and one other user and writes the signed-in user's ID and login name into main
 * status panels 1 and 2. openProfile then follows the main window's command: it copies the status
 * bar, filters the shared DM->TUser table to panel 1's ID and opens the table before showing the
 * window. me() reads the central TUser_Info row back, so the tests see what a save really posted
 * rather than what the fields show. Statistics is the same fixture under a second name, so its
 * test is registered separately.
 */
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "UsersFixture.h"
#include "app/fHotelStatistics.h"
#include "app/fMyProfile.h"
#include "forms/DbGrid.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Compared exactly with the dialog the window shows when ui().network.online is false.
const QString NoInternet = QStringLiteral(
    "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!");

const char* const PersonalAddress = "maria.lopez.fernandez@personalmail.com";
const char* const HotelAddress = "reservations.manager@harborviewsuites.com";

class Profile : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        me_ = db().addUser(QStringLiteral("MLOPEZ"), QStringLiteral("PW"),
                           {{QStringLiteral("UserName"), QStringLiteral("Maria")},
                            {QStringLiteral("UserCity"), QStringLiteral("Boston")},
                            {QStringLiteral("UserDepartment"), QStringLiteral("Front Office")},
                            {QStringLiteral("UserHotelEmailPassword"), QStringLiteral("mail-pw")},
                            {QStringLiteral("UserEmail"), QLatin1String(PersonalAddress)},
                            {QStringLiteral("UserHotelEmail"), QLatin1String(HotelAddress)}});
        db().addUser(QStringLiteral("OTHER"), QStringLiteral("PW"), {{QStringLiteral("UserCity"), QStringLiteral("Salem")}});
        mainStatus().setPanel(1, QString::number(me_));
        mainStatus().setPanel(2, QStringLiteral("MLOPEZ"));
    }
    QVariantMap me() {
        // value(0) gives an empty map when no row has that ID, so reads of a missing row compare
        // as null.
        return db().rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("ID"), me_)).value(0);
    }
    // What the main window's My Profile command does around showing the window.
    Tf_MyProfile* openProfile() {
        auto* window = new Tf_MyProfile;
        window->copyStatus(mainStatus());
        // The filter is set before open so the table opens on the signed-in user's row alone.
        DM->TUser->filterBy(Filter::eq(QStringLiteral("ID"), statusPanel(1)));
        DM->TUser->open();
        return open(window);
    }
    // The ID addUser returned for the signed-in user; it is 0 until SetUp has run.
    qint64 me_ = 0;
};

// Each field is named "E" followed by its column, so "UserCity" finds EUserCity.
QLineEdit* field(QWidget* w, const char* column) { return child<QLineEdit>(w, QStringLiteral("E") + QLatin1String(column)); }

}  // namespace

TEST_P(Profile, EditSavePostsTheEditableFieldsAndCancelDiscards) {
    QPointer<Tf_MyProfile> window = openProfile();
    QSignalSpy closed(window.data(), &Tf_MyProfile::closed);
    auto* editSave = child<QPushButton>(window, QStringLiteral("BtnEditSave"));
    // All seven panels, 0 to 6, are copied from the main status bar, not only the two the fixture
    // set.
    for (int p = 0; p <= 6; ++p) EXPECT_EQ(window->SBStatus->panel(p), mainStatus().panel(p)) << p;
    EXPECT_EQ(field(window, "UserIDName")->text(), "MLOPEZ");
    EXPECT_EQ(field(window, "UserName")->text(), "Maria");
    EXPECT_EQ(field(window, "UserCity")->text(), "Boston");
    EXPECT_EQ(field(window, "UserHotelEmailPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field(window, "UserCity")->isReadOnly());
    // Cancel is enabled only while editing.
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("BtnCancel"))->isEnabled());

    // The first click on the Edit/Save button starts editing and relabels it Save; the next click
    // saves.
    click(window, QStringLiteral("BtnEditSave"));
    EXPECT_EQ(editSave->text(), "Save");
    // Only these columns become writable; every column in the next list stays read-only while
    // editing.
    for (const char* writable : {"UserCity", "User911Name1", "UserHotelEmail"}) EXPECT_FALSE(field(window, writable)->isReadOnly()) << writable;
    for (const char* kept : {"ID", "UserIDName", "UserName", "UserDOB", "UserSex", "UserDepartment", "UserEmpStatus", "UserLastAccessDate"})
        EXPECT_TRUE(field(window, kept)->isReadOnly()) << kept;
    type(window, QStringLiteral("EUserCity"), QStringLiteral("Cambridge"));
    type(window, QStringLiteral("EUser911Name1"), QStringLiteral("Ana Lopez"));

    // Offline the edit stays open and nothing is written.
    ui().network.online = false;
    // A save while offline is refused with the connectivity message, editing continues, and the
    // stored city is still the old one.
    click(window, QStringLiteral("BtnEditSave"));
    EXPECT_EQ(dialogs().last(), NoInternet);
    EXPECT_TRUE(window->editing());
    EXPECT_EQ(me().value(QStringLiteral("UserCity")), "Boston");

    ui().network.online = true;
    // Online, the save posts, ends editing and relabels the button Edit.
    click(window, QStringLiteral("BtnEditSave"));
    EXPECT_EQ(editSave->text(), "Edit");
    EXPECT_TRUE(field(window, "UserCity")->isReadOnly());
    QVariantMap row = me();
    EXPECT_EQ(row.value(QStringLiteral("UserCity")), "Cambridge");
    EXPECT_EQ(row.value(QStringLiteral("User911Name1")), "Ana Lopez");
    // Columns that were not edited, including the stored mail password, keep their values after
    // the post.
    EXPECT_EQ(row.value(QStringLiteral("UserName")), "Maria");
    EXPECT_EQ(row.value(QStringLiteral("UserHotelEmailPassword")), "mail-pw");
    EXPECT_EQ(db().rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("UserIDName"), QStringLiteral("OTHER")))
                  .value(0)
                  .value(QStringLiteral("UserCity")),
              "Salem");

    // Cancel drops the typed value and shows the last saved one again, and the row is not written.
    click(window, QStringLiteral("BtnEditSave"));
    type(window, QStringLiteral("EUserCity"), QStringLiteral("Worcester"));
    click(window, QStringLiteral("BtnCancel"));
    EXPECT_EQ(field(window, "UserCity")->text(), "Cambridge");
    EXPECT_EQ(editSave->text(), "Edit");
    EXPECT_EQ(me().value(QStringLiteral("UserCity")), "Cambridge");

    click(window, QStringLiteral("BtnExit"));
    EXPECT_EQ(closed.count(), 1);
    // Exit emits closed once and also closes the shared DM->TUser table.
    EXPECT_FALSE(DM->TUser->active());
}

// Long addresses are shown whole, in a window that still fits a 1366×768 screen.
TEST_P(Profile, EmailFieldsShowALongAddressWhole) {
    // Both mail columns are checked against addresses long enough to overflow a narrow field.
    const struct {
        const char* column;
        const char* address;
    } cases[] = {{"UserEmail", PersonalAddress}, {"UserHotelEmail", HotelAddress}};
    QPointer<Tf_MyProfile> window = openProfile();
    // adjustSize lays the window out at its preferred size before the widths are measured.
    window->adjustSize();
    settle();
    for (const auto& c : cases) {
        QLineEdit* e = field(window, c.column);
        EXPECT_EQ(e->text(), QLatin1String(c.address));
        // The field's width less 12 pixels must still be at least the text's advance in the
        // field's own font, so the whole address is visible without scrolling.
        EXPECT_GE(e->width() - 12, e->fontMetrics().horizontalAdvance(e->text())) << c.column;
    }
    EXPECT_LE(window->frameGeometry().width(), 1366);
    window->close();
}

// The user's row edited elsewhere (the user administration posts into the same table object) shows
// at once in a profile that is not being edited.
TEST_P(Profile, ShowsTheUsersRowAsAnotherWindowPostsIt) {
    QPointer<Tf_MyProfile> window = openProfile();
    // The edit goes through the same DM->TUser object that the open profile shows, so posting it
    // updates the field at once.
    DM->TUser->edit();
    DM->TUser->set(QStringLiteral("UserCity"), QStringLiteral("Lowell"));
    DM->TUser->post();
    EXPECT_EQ(field(window, "UserCity")->text(), "Lowell");
    click(window, QStringLiteral("BtnExit"));
}

TEST_P(Profile, MyAttendanceListsTheUsersOwnRecordsNewestFirst) {
    const QString mine = QString::number(me_);
    // Two records belong to the signed-in user and one to user 999, which must not be listed.
    for (const auto& [user, date, type] : {std::tuple{mine, "06/02/2015", "Late"},
                                           {mine, "06/20/2015", "No Show"},
                                           {QStringLiteral("999"), "06/10/2015", "Call Out"}})
        db().insert(Database::Property, QStringLiteral("TAttendance"),
                    {{QStringLiteral("UserID"), user},
                     {QStringLiteral("IncidentDate"), QLatin1String(date)},
                     {QStringLiteral("FileType"), QLatin1String(type)}});
    Tf_MyProfile* window = openProfile();
    auto* box = child<QGroupBox>(window, QStringLiteral("GBAttendance"));
    // The attendance box stays hidden until its button is pressed.
    EXPECT_FALSE(box->isVisible());

    click(window, QStringLiteral("BtnAttendance"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->title(), "Associate Attendance: ");
    auto* grid = child<DbGrid>(window, QStringLiteral("DBGAttendance"));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Newest first: 06/20 comes before 06/02, so row 1 is the older Late record.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "06/20/2015");
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Late");
}

using Statistics = Profile;

TEST_P(Statistics, ShowsTheDaysFromTheLastOneAndCloseEndsIt) {
    for (const auto& [date, occ] : {std::pair{"06/28/2015", "81.00"}, {"06/29/2015", "88.50"}, {"06/30/2015", "93.25"}})
        db().insert(Database::Property, QStringLiteral("THotel_Statistics"),
                    {{QStringLiteral("DateInfo"), QLatin1String(date)}, {QStringLiteral("Occ"), QLatin1String(occ)}});
    auto* window = new Tf_HotelStatistics;
    window->copyStatus(mainStatus());
    DM->THotel_Statistics->open();
    // The cursor is moved to the last day before the window opens, so the grid starts on row 2 and
    // Next is disabled.
    DM->THotel_Statistics->last();
    QPointer<Tf_HotelStatistics> shown = open(window);
    QSignalSpy closed(window, &Tf_HotelStatistics::closed);
    auto* grid = child<DbGrid>(window, QStringLiteral("DBGStatistics"));
    for (int p = 0; p <= 6; ++p) EXPECT_EQ(window->SBStatus->panel(p), mainStatus().panel(p)) << p;

    QStringList headings;
    for (int c = 0; c < grid->model()->columnCount(); ++c) headings << grid->model()->headerData(c, Qt::Horizontal).toString();
    // The grid shows these nine headings in this order.
    EXPECT_EQ(headings, (QStringList{"Date", "Occ%", "Arr.", "Dep.", "In-House", "Awards", "Comp", "House Use", "Revenue"}));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_FALSE(child<QToolButton>(window, QStringLiteral("BtnNext"))->isEnabled());

    // The navigation buttons move the shared table's cursor; the grid's current row and the
    // enabled state of Prior and Next follow it.
    click(window, QStringLiteral("BtnFirst"));
    EXPECT_EQ(DM->THotel_Statistics->text(QStringLiteral("DateInfo")), "06/28/2015");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_FALSE(child<QToolButton>(window, QStringLiteral("BtnPrior"))->isEnabled());
    click(window, QStringLiteral("BtnNext"));
    EXPECT_EQ(DM->THotel_Statistics->text(QStringLiteral("Occ")), "88.50");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    click(window, QStringLiteral("BtnLast"));
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // Close emits closed once and closes the table; after settle the window has been deleted, so
    // the QPointer is null.
    click(window, QStringLiteral("BtnClose"));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(DM->THotel_Statistics->active());
    settle();
    EXPECT_TRUE(shown.isNull());
}

TAVOLIN_ON_EVERY_ENGINE(Profile);
TAVOLIN_ON_EVERY_ENGINE(Statistics);
