/*
 * Drives the rate tool manager window through the dashboard's settings button on an opened revenue
 * fixture, and checks what it shows and saves. The helpers open the window and find it among the
 * top-level widgets, select a property in its list, fill its line edits in form order, and read
 * back the central TUserRevenueFilesLocation rows. The settings are kept per property, user and
 * workstation. A save is refused with one dialog when a field is unusable, and otherwise inserts
 * or edits this workstation's row. While the window is open the dashboard is disabled and its
 * timer stopped, and closing the window gives both back.
 */
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "../revenue/RevenueFixture.h"
#include "rates/fRevenue_Load_Rates.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class RateToolManager : public RevenueTest {
protected:
    // Every test starts from an opened fixture; the ASSERT stops the test at once if the fixture
    // cannot open.
    void SetUp() override {
        RevenueTest::SetUp();
        ASSERT_TRUE(open());
    }
    // Clicks the dashboard's settings button and lets pending events run before looking for the
    // window. It returns nullptr when no window opened, as in the offline case.
    Tf_Revenue_Load_Rates* openManager() {
        click(dashboard, "SBSettingsExcel");
        settle();
        return managerWindow();
    }
    // Only a visible instance counts, so after Exit this returns nullptr even if the widget object
    // still exists.
    static Tf_Revenue_Load_Rates* managerWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<Tf_Revenue_Load_Rates*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
    // Selects a property of the list as a click would.
    void choose(Tf_Revenue_Load_Rates* m, const QString& code) {
        // Matches the code against column 0 of each row. Setting the current index fires the same
        // selection change a click does, which loads that property's settings into the form. If no
        // row matches, it records a non-fatal failure and leaves the selection as it was.
        QAbstractItemModel* model = m->DBGProperties->model();
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i, 0).data().toString() == code) {
                m->DBGProperties->setCurrentIndex(model->index(i, 0));
                return;
            }
        ADD_FAILURE() << "no property " << code.toStdString();
    }
    // Returns every row for the property, whatever its workstation or user, so tests can count the
    // inserts.
    QList<QVariantMap> settingsOf(const QString& code) {
        return db().rows(Database::Central, "TUserRevenueFilesLocation", Filter::eq("Property", code));
    }
    // The values follow form order: location, file name, tab, column Jan 1, row Jan 1, row rate,
    // house restriction row. There are at most seven values, and any edit past the given values
    // keeps its text.
    void fill(Tf_Revenue_Load_Rates* m, const QStringList& values) {
        QLineEdit* edits[] = {m->EFileLocation, m->EFileName, m->ETabName, m->EColJan1,
                              m->ERowJan1,      m->ERowRate,  m->EHouseRestrictionRow};
        for (int i = 0; i < values.size(); ++i) edits[i]->setText(values[i]);
    }
};

// Opened over the dashboard, the manager closes with it.
TEST_P(RateToolManager, GoesWithTheDashboard) {
    // The QPointer turns null if the window is deleted, so the check below accepts the window
    // either being destroyed or just being hidden.
    QPointer<Tf_Revenue_Load_Rates> manager = openManager();
    ASSERT_TRUE(manager);
    dashboard->close();
    settle();
    EXPECT_TRUE(!manager || !manager->isVisible());
}

TEST_P(RateToolManager, ShowsAndSavesEachPropertysWorkbookForThisWorkstation) {
    // The ComputerID this workstation's rows are expected under (checked on the saved row below).
    // The "BACK…" row belongs to a different workstation.
    const QString here = "FRONT11A2B-3C4D";
    // Boston's settings as a Windows workstation stored them, and New York's on another workstation.
    db().insert(Database::Central, "TUserRevenueFilesLocation",
                {{"UserID", QString::number(userId)}, {"Property", "BOSHX"}, {"ComputerID", here},
                 {"FileLocation", "C:\\Rates\\2015"}, {"FileName", "boston"}, {"FileExt", "xlsm"},
                 {"TabName", "Rates"}, {"ColJan1", "1"}, {"RowJan1", "3"}, {"RowRate2", "2"},
                 {"HouseRestrictionRow", "4"}, {"UseHouseRestriction", "True"}});
    // New York's only row is on the other workstation and holds just a location, name and
    // extension.
    db().insert(Database::Central, "TUserRevenueFilesLocation",
                {{"UserID", QString::number(userId)}, {"Property", "NYCMT"}, {"ComputerID", "BACK21A2B-3C4D"},
                 {"FileLocation", "/srv/rates"}, {"FileName", "newyork"}, {"FileExt", "xlsx"}});

    Tf_Revenue_Load_Rates* m = openManager();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "Rate Tool Manager");
    // The window stays on top and has no close button, so Exit is the only way out. The dashboard
    // stays disabled with its timer stopped until then (see the checks after Exit).
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(m->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dashboard->isEnabled());
    EXPECT_FALSE(dashboard->Timer->isActive());
    EXPECT_EQ(m->EColJan1->toolTip(), "Ex.: Column A = 0");
    // The window must fit a 1366×768 screen.
    const QRect screen(0, 0, 1366, 768);
    EXPECT_LE(m->width(), screen.width());
    EXPECT_LE(m->height(), screen.height());
    EXPECT_EQ(m->DBGProperties->model()->headerData(0, Qt::Horizontal).toString(), "Hotel ID");
    EXPECT_EQ(m->DBGProperties->model()->headerData(1, Qt::Horizontal).toString(), "Hotel Name");

    choose(m, "BOSHX");
    // The Windows path is shown unchanged, whatever platform the test runs on.
    EXPECT_EQ(m->EFileLocation->text(), "C:\\Rates\\2015");  // shown as stored
    EXPECT_EQ(m->EFileName->text(), "boston");
    EXPECT_EQ(m->EColJan1->text(), "1");
    EXPECT_EQ(m->ERowJan1->text(), "3");
    EXPECT_EQ(m->ERowRate->text(), "2");
    EXPECT_EQ(m->EHouseRestrictionRow->text(), "4");
    EXPECT_EQ(m->ETabName->text(), "Rates");
    // The stored "True" checks the restriction box, and the stored "xlsm" selects its radio
    // button.
    EXPECT_TRUE(m->CBActive->isChecked());
    EXPECT_TRUE(m->RBXlsm->isChecked());

    // New York has settings on another workstation only: nothing is shown here. A key moves too.
    m->DBGProperties->setFocus();
    // Row numbers are taken from the list itself, so the key and wheel directions below follow the
    // list's order. The ASSERT after one key press checks that the two rows are neighbours.
    choose(m, "BOSHX");
    const int boston = m->DBGProperties->currentIndex().row();
    choose(m, "NYCMT");
    const int newYork = m->DBGProperties->currentIndex().row();
    choose(m, "BOSHX");
    // The key goes to the list, which has the focus, and moves the selection by one row.
    QTest::keyClick(m->DBGProperties, newYork > boston ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(m->DBGProperties->currentIndex().row(), newYork);
    // The wheel moves back to Boston, and its settings show.
    QWheelEvent wheel(QPointF(10, 10), m->DBGProperties->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, newYork > boston ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m->DBGProperties->viewport(), &wheel);
    ASSERT_EQ(m->DBGProperties->currentIndex().row(), boston);
    EXPECT_EQ(m->EFileName->text(), "boston");
    QTest::keyClick(m->DBGProperties, newYork > boston ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(m->DBGProperties->currentIndex().row(), newYork);
    // With no row for this workstation, every field is cleared and neither extension button stays
    // checked.
    EXPECT_EQ(m->EFileLocation->text(), "");
    EXPECT_EQ(m->EFileName->text(), "");
    EXPECT_FALSE(m->CBActive->isChecked());
    EXPECT_FALSE(m->RBXlsx->isChecked() || m->RBXlsm->isChecked());

    // Settings the load could not use are refused, and nothing is written.
    const struct {
        // Each entry is the seven form values, the restriction checkbox, whether to pick xlsx, and
        // the one dialog text expected.
        QStringList values;
        bool active;
        bool xlsx;
        const char* message;
    } bad[] = {
        {{"/srv/rates", "newyork", "Rates", "-1", "3", "2", ""}, false, true,
         "Column Jan 1 must be a whole number of 0 or more (column A = 0)."},
        {{"/srv/rates", "newyork", "Rates", "A", "3", "2", ""}, false, true,
         "Column Jan 1 must be a whole number of 0 or more (column A = 0)."},
        {{"/srv/rates", "newyork", "Rates", "1", "0", "2", ""}, false, true, "Row Jan 1 must be a whole number of 1 or more."},
        {{"/srv/rates", "newyork", "Rates", "1", "3", "2.5", ""}, false, true, "Row Rate must be a whole number of 1 or more."},
        {{"/srv/rates", "newyork", "Rates", "1", "3", "2", ""}, true, true,
         "House Restriction Row must be a whole number of 1 or more."},
        {{"/srv/rates", "newyork.xlsx", "Rates", "1", "3", "2", ""}, false, true,
         "Please enter the File Name without its extension."},
        {{"/srv/rates", "newyork", "Rates", "1", "3", "2", ""}, false, false, "Please choose the File Extension."},
    };
    // Each refused save must show exactly its message and leave New York with its single row from
    // the other workstation.
    for (const auto& b : bad) {
        fill(m, b.values);
        m->CBActive->setChecked(b.active);
        // When xlsx is false, no radio is set, because reselecting below clears both. The last
        // case therefore saves with no extension.
        if (b.xlsx)
            m->RBXlsx->setChecked(true);
        services.dialogs.clear();
        click(m, "BtnSave");
        EXPECT_EQ(services.dialogs.shown(), QStringList{QString::fromUtf8(b.message)});
        EXPECT_EQ(settingsOf("NYCMT").size(), 1);
        // Going to Boston and back reloads New York's empty form, so no case inherits the checkbox
        // or radio button of the one before.
        choose(m, "BOSHX");
        choose(m, "NYCMT");
    }

    // Column 0 is accepted (column A = 0), and an empty restriction row passes while the
    // restriction box is unchecked.
    fill(m, {"/srv/rates", "newyork", "Rates 2015", "0", "3", "2", ""});
    m->RBXlsx->setChecked(true);
    services.dialogs.clear();
    click(m, "BtnSave");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Successfully updated!"});
    // The new row comes second, after the other workstation's row inserted at the start.
    auto rows = settingsOf("NYCMT");
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap saved = rows[1];
    EXPECT_EQ(saved["UserID"], QString::number(userId));
    EXPECT_EQ(saved["ComputerID"], here);
    EXPECT_EQ(saved["FileLocation"], "/srv/rates");
    EXPECT_EQ(saved["FileName"], "newyork");
    EXPECT_EQ(saved["FileExt"], "xlsx");
    EXPECT_EQ(saved["TabName"], "Rates 2015");
    EXPECT_EQ(saved["ColJan1"], "0");
    EXPECT_EQ(saved["RowJan1"], "3");
    EXPECT_EQ(saved["RowRate2"], "2");
    EXPECT_EQ(saved["HouseRestrictionRow"], "");
    // The unchecked box is stored as the text "False".
    EXPECT_EQ(saved["UseHouseRestriction"], "False");
    EXPECT_EQ(rows[0]["FileName"], "newyork");  // the other workstation's row is its own
    EXPECT_EQ(rows[0]["ComputerID"], "BACK21A2B-3C4D");

    // Saved again: the row is edited. An empty name unmaps the property and needs nothing else.
    fill(m, {"/srv/rates", "", "", "", "", "", ""});
    click(m, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Successfully updated!");
    rows = settingsOf("NYCMT");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]["FileName"], "");
    EXPECT_EQ(rows[1]["FileExt"], "xlsx");

    // Exit closes the window and gives back the dashboard and its timer.
    click(m, "BtnExit");
    settle();
    EXPECT_FALSE(managerWindow());
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_TRUE(dashboard->Timer->isActive());

    // On the other workstation, its own settings.
    services.workstation.name = "BACK2";
    m = openManager();
    ASSERT_TRUE(m);
    choose(m, "NYCMT");
    EXPECT_EQ(m->EFileLocation->text(), "/srv/rates");
    EXPECT_EQ(m->EFileName->text(), "newyork");
    choose(m, "BOSHX");
    EXPECT_EQ(m->EFileName->text(), "");
    click(m, "BtnExit");
    settle();

    // Offline the window does not open.
    services.network.online = false;
    services.dialogs.clear();
    click(dashboard, "SBSettingsExcel");
    EXPECT_EQ(services.dialogs.last(), NoInternet);
    EXPECT_FALSE(managerWindow());
    EXPECT_TRUE(dashboard->isEnabled());
}

TAVOLIN_ON_EVERY_ENGINE(RateToolManager);

}  // namespace
