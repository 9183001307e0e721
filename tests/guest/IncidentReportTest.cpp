/*
 * Exercises the incident report window end to end. The fixture seeds report types, location types
 * and their locations, logs in a user who may open incident reports, opens the window from the
 * menu and keeps its editor panel. Tests press buttons by name, read the messages and questions
 * recorded by `services.dialogs`, and check the stored report and history rows in the property
 * database. The last test adds up statements on the three connections to show that a search and
 * the relisted list each cost one read, whatever the row counts.
 */
#include "GuestFixture.h"
#include "guest/IncidentReportEditor.h"
#include "guest/IncidentReportSearch.h"
#include "guest/fIncidentReport.h"
#include "data/RowWriter.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class IncidentReports : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        // The editor's type list offers these two; tests pick "Slip and Fall" to change a stored
        // "Theft".
        for (const char* t : {"Slip and Fall", "Theft"}) add("TIncidentReport_Type", {{"IRType", t}});
        for (const char* t : {"Lobby", "Pool"}) add("TLostFound_Location_Type", {{"LocationType", t}});
        // Lobby holds two locations and Pool holds one, so a detail list filtered by Pool shows
        // only "Deck".
        add("TLostFound_Location", {{"Location", "Front Entrance"}, {"LocationType", "Lobby"}});
        add("TLostFound_Location", {{"Location", "Bar"}, {"LocationType", "Lobby"}});
        add("TLostFound_Location", {{"Location", "Deck"}, {"LocationType", "Pool"}});
        // Only the incident report right is granted, so the window is reached through its menu
        // action alone.
        menu = logInAs({{"UserAccessIncidentReport", "True"}});
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        // The window is found among the visible top-level windows after the menu action has run
        // and events have settled.
        menu->IncidentReports1->trigger();
        settle();
        window = visibleWindow<Tf_IncidentReport>();
        // On failure the last dialog text tells why the window did not open.
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
        // The editor belongs to the window; the fixture keeps a plain pointer to it and never
        // deletes it.
        editor = window->Editor;
    }
    qint64 report(const QVariantMap& more = {}) {
        // A theft at the Bar (in the Lobby), police contacted but not reported, added by
        // NIGHTAUDIT with ID 9; keys in `more` replace these because QVariantMap::insert
        // overwrites.
        QVariantMap r{{"AddedDate", "06/01/2015"}, {"AddedTime", "10:00 AM"}, {"AddedByID", "9"},
                      {"AddedByName", "NIGHTAUDIT"}, {"IRType", "Theft"}, {"DateOfIncident", "05/31/2015"},
                      {"TimeOfIncident", "about 11 pm"}, {"IncidentLocationType", "Lobby"},
                      {"IncidentLocation", "Bar"}, {"IRDescription", "Wallet taken"}, {"IRVictim", "Guest"},
                      {"PoliceContacted", "Yes"}, {"PoliceContactedDate", "05/31/2015"},
                      {"PoliceContactedTime", "11:30 pm"}, {"PoliceContactedTelephone", "911"},
                      {"PoliceReported", "No"}, {"VictimLastName", "Lima"}, {"RegGuestSex", "Female"}};
        r.insert(more);
        // Written straight to the table, so no history row exists for it and the open list does
        // not show it until `reload`.
        return add("TIncidentReport", r);
    }
    void reload() {
        // Reads the list again so reports added straight to the database appear in the grid.
        window->ShowReports();
    }
    // Picks from a "..." list the row showing `text`.
    void pick(QToolButton* dots, DbGrid* list, const QString& heading, const QString& text) {
        // The "..." button shows the list; clicking the selected row copies the choice into the
        // editor and hides the list again.
        dots->click();
        // ASSERT_TRUE returns only from this helper, so the calling test carries on after a
        // failure here.
        ASSERT_TRUE(list->isVisible());
        selectRow(list, heading, text);
        list->clicked(list->currentIndex());
        EXPECT_FALSE(list->isVisible());
    }
    QStringList history(qint64 id) {
        QStringList out;
        // HistoryFileID is matched as text, so the numeric ID is turned into a string first.
        for (const auto& h : rows("TIncidentReport_History", Filter::eq("HistoryFileID", QString::number(id))))
            out << h.value("HistoryChange").toString();
        return out;
    }

    Tf_Menu* menu = nullptr;
    // QPointer reads as null once the window is destroyed, so a lost window fails the check
    // instead of crashing.
    QPointer<Tf_IncidentReport> window;
    IncidentReportEditor* editor = nullptr;
};

TEST_P(IncidentReports, NewReportChecksInOrderAndRecordsItsCreation) {
    EXPECT_EQ(window->windowTitle(), "Incident Reports");
    // No close button, and the frame fits a 1366 by 768 screen.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
    // 14:05 on the clock is what later shows as AddedTime "02:05 PM" and is the latest date the
    // calendar allows.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(14, 5)));
    click(window, "BtnNew");
    EXPECT_EQ(window->mode(), "New");
    EXPECT_EQ(window->Panels->currentWidget(), editor);
    // The police telephone stays disabled until the police-contacted box is checked.
    EXPECT_FALSE(editor->text("PoliceContactedTelephone")->isEnabled());

    // Each step fills one more required field, and Save is then refused with the message for the
    // next field still missing, so the steps must run in this order.
    const struct {
        std::function<void()> fill;
        const char* refusal;
    } steps[] = {
        {[] {}, "Please select the Incident Report Type."},
        {[&] { pick(editor->SBIRType, editor->DBGIRType, "Type", "Slip and Fall"); },
         "Please selct the date of the incident."},
        {[&] {
             editor->SBDateOfIncident->click();
             ASSERT_TRUE(editor->CalDateOfIncident->isVisible());
             // The incident date cannot be later than the clock's date.
             EXPECT_EQ(editor->CalDateOfIncident->maximumDate(), QDate(2015, 6, 30));
             editor->CalDateOfIncident->clicked(QDate(2015, 6, 29));
         },
         "Please enter the aproximate time of the incident."},
        {[&] { editor->text("TimeOfIncident")->setText("noon"); }, "Please select the incident location."},
        {[&] { pick(editor->SBLocation, editor->DBGLocation, "Location", "Pool"); },
         "Please select the incident location detail."},
        {[&] { pick(editor->SBLocationDetail, editor->DBGLocationDetail, "Location Detail", "Deck"); },
         "Please enter a description of the incident."},
        {[&] { editor->MDescription->setPlainText("Guest slipped on the wet deck"); },
         "Please select the type of Victim!"},
    };
    for (const auto& step : steps) {
        step.fill();
        // Cleared before each save so `shown()` holds only that save's message; a refusal leaves
        // the editor in front.
        services.dialogs.clear();
        click(editor, "BtnSave");
        EXPECT_EQ(services.dialogs.shown(), QStringList{QString::fromUtf8(step.refusal)});
        EXPECT_EQ(window->Panels->currentWidget(), editor);
    }
    // None of the refused saves wrote a row.
    EXPECT_TRUE(rows("TIncidentReport").isEmpty());
    EXPECT_EQ(editor->EDateOfIncident->text(), "06/29/2015");

    // The second page holds the victim and police fields; RBVictim1 stores "Guest" and checking
    // PoliceReported enables the officer field.
    editor->Pages->setCurrentIndex(1);
    click(editor, "RBVictim1");
    editor->CBPoliceReported->click();
    editor->text("PoliceReportedOfficer")->setText("Officer Kay");
    services.dialogs.clear();
    click(editor, "BtnSave");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Incident Report successfully created!"});
    EXPECT_EQ(window->Panels->currentWidget(), window->GBList);
    const auto stored = rows("TIncidentReport");
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap r = stored[0];
    // The Added fields come from the clock and the logged-in login name, not from the user's first
    // and last name; PoliceContacted is "No" because its box was never checked.
    const QVariantMap expected{{"IRType", "Slip and Fall"},   {"DateOfIncident", "06/29/2015"},
                               {"IncidentLocationType", "Pool"}, {"IncidentLocation", "Deck"},
                               {"IRVictim", "Guest"},          {"PoliceContacted", "No"},
                               {"PoliceReported", "Yes"},      {"PoliceReportedOfficer", "Officer Kay"},
                               {"AddedDate", "06/30/2015"},    {"AddedTime", "02:05 PM"},
                               {"AddedByID", QString::number(userId)}, {"AddedByName", "FRONTDESK"}};
    // Only the listed columns are compared; any others in the row are ignored.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(r.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    const auto h = rows("TIncidentReport_History");
    ASSERT_EQ(h.size(), 1);
    // The change text is compared exactly, trailing space included.
    EXPECT_EQ(h[0].value("HistoryChange").toString(), "Added New Incident Report Created ");
    EXPECT_EQ(h[0].value("HistoryFileID").toString(), r.value("ID").toString());
    EXPECT_EQ(h[0].value("HistoryID").toString(), QString::number(userId));
    EXPECT_EQ(h[0].value("HistoryName").toString(), "FRONTDESK");
    EXPECT_EQ(h[0].value("HistoryTime").toString(), "02:05 PM");
}

TEST_P(IncidentReports, ModifyRecordsTypeThenDateChangesAndNothingElse) {
    const qint64 id = report();
    reload();
    click(window, "BtnModify");
    EXPECT_EQ(window->mode(), "Mod");
    // LNumber shows the ID of the report being modified.
    EXPECT_EQ(editor->LNumber->text(), QString::number(id));
    // The police fields as the stored answers say.
    EXPECT_TRUE(editor->text("PoliceContactedTelephone")->isEnabled());
    EXPECT_FALSE(editor->text("PoliceReportedOfficer")->isEnabled());
    // A change to DIscoveredBy is saved but writes no history row.
    editor->text("DIscoveredBy")->setText("Night porter");
    click(editor, "BtnSave");
    EXPECT_TRUE(history(id).isEmpty());
    EXPECT_EQ(row("TIncidentReport", id).value("DIscoveredBy").toString(), "Night porter");

    services.dialogs.clear();
    click(window, "BtnModify");
    // Changing type and date gives two history rows, type first, each naming the old and the new
    // value.
    pick(editor->SBIRType, editor->DBGIRType, "Type", "Slip and Fall");
    editor->SBDateOfIncident->click();
    editor->CalDateOfIncident->clicked(QDate(2015, 5, 30));
    click(editor, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Incident Report successfully modified!");
    EXPECT_EQ(history(id), (QStringList{"Modified Report Type From: Theft to: Slip and Fall",
                                        "Modified Date of Incident From: 05/31/2015 to: 05/30/2015"}));

    // Cancel keeps the stored report.
    const QVariantMap before = row("TIncidentReport", id);
    // After Cancel the stored row equals the one read before, column by column.
    click(window, "BtnModify");
    editor->text("TimeOfIncident")->setText("changed");
    click(editor, "BtnCancel");
    EXPECT_EQ(row("TIncidentReport", id), before);
}

TEST_P(IncidentReports, PoliceBoxesAndLocationsKeepTheirFieldsInStep) {
    const qint64 id = report();
    reload();
    click(window, "BtnModify");
    // The same location keeps its detail; another one empties it.
    pick(editor->SBLocation, editor->DBGLocation, "Location", "Lobby");
    EXPECT_EQ(editor->EIncidentLocation->text(), "Bar");
    pick(editor->SBLocation, editor->DBGLocation, "Location", "Pool");
    EXPECT_EQ(editor->EIncidentLocation->text(), "");
    editor->SBLocationDetail->click();
    // The detail list holds only locations of the chosen type.
    EXPECT_EQ(column(editor->DBGLocationDetail, "Location Detail"), QStringList{"Deck"});
    // Clicking the current row of the one-row list picks "Deck".
    editor->DBGLocationDetail->clicked(editor->DBGLocationDetail->currentIndex());

    // Unchecking police-contacted empties its three fields and disables the date button, and Save
    // stores them empty with "No".
    editor->CBPoliceContacted->click();
    for (const char* c : {"PoliceContactedDate", "PoliceContactedTime", "PoliceContactedTelephone"})
        EXPECT_EQ(editor->text(c)->text(), "") << c;
    EXPECT_FALSE(editor->SBPoliceContactedDate->isEnabled());
    click(editor, "BtnSave");
    const QVariantMap r = row("TIncidentReport", id);
    EXPECT_EQ(r.value("PoliceContacted").toString(), "No");
    for (const char* c : {"PoliceContactedDate", "PoliceContactedTime", "PoliceContactedTelephone"})
        EXPECT_EQ(r.value(c).toString(), "") << c;
    EXPECT_EQ(r.value("IncidentLocation").toString(), "Deck");
    // Columns no field shows are kept.
    EXPECT_EQ(r.value("RegGuestSex").toString(), "Female");
    EXPECT_EQ(r.value("VictimLastName").toString(), "Lima");

    services.dialogs.clear();
    click(window, "BtnNew");
    // A new report refuses the detail list until a location type is chosen; Cancel then writes
    // nothing, leaving one report.
    editor->SBLocationDetail->click();
    EXPECT_EQ(services.dialogs.last(), "Please select an incident location first!");
    click(editor, "BtnCancel");
    EXPECT_EQ(rows("TIncidentReport").size(), 1);
}

TEST_P(IncidentReports, DeleteAsksAndKeepsTheHistory) {
    services.dialogs.clear();
    // With no report in the list, Modify and Delete are refused with a message.
    click(window, "BtnModify");
    EXPECT_EQ(services.dialogs.last(), "Please select an incident report to modify!");
    click(window, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please select an incident report to delete!");

    const qint64 id = report();
    // Added by hand because `report` writes no history; the test shows the delete keeps it.
    add("TIncidentReport_History", {{"HistoryChange", "Added New Incident Report Created "},
                                    {"HistoryFileID", QString::number(id)}});
    reload();
    // In the report list "Location" shows IncidentLocation and "Location Detail" shows
    // IncidentLocationType.
    EXPECT_EQ(column(window->DBGReports, "Location"), QStringList{"Bar"});
    EXPECT_EQ(column(window->DBGReports, "Location Detail"), QStringList{"Lobby"});
    // Answering No keeps the report; answering Yes deletes it after the confirmation question.
    services.dialogs.answer(Answer::No);
    click(window, "BtnDelete");
    EXPECT_EQ(rows("TIncidentReport").size(), 1);
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnDelete");
    EXPECT_EQ(services.dialogs.questions().last(), "Please confirm that you would like delete this Incident Report!");
    EXPECT_TRUE(rows("TIncidentReport").isEmpty());
    EXPECT_EQ(history(id).size(), 1);
}

TEST_P(IncidentReports, SearchFindsReportsByEachCriterion) {
    const qint64 theft = report();
    // The second report differs in type, added date, user, location, victim and guest from the
    // first.
    const qint64 fall = report({{"IRType", "Slip and Fall"}, {"AddedDate", "06/20/2015"}, {"AddedByID", "4"},
                                {"AddedByName", "FRONTDESK"}, {"IncidentLocationType", "Pool"},
                                {"IncidentLocation", "Deck"}, {"VictimFirstName", "Ana"}, {"VictimLastName", "Costa"},
                                {"RegGuestLastName", "O'Neil"}});
    reload();
    IncidentReportSearch* search = window->Search;
    // Both IDs in the order they were added, as the full list shows them.
    const QString both = QString::number(theft) + u',' + QString::number(fall);
    // `by` is the search-by button index: 0 number, 1 dates filed, 2 user, 3 type, 4 location, 5
    // victim, 6 guest; index 1 has no text field, hence the null entry below.
    const struct {
        int by;
        QString text;
        QString found;
    } cases[] = {
        {0, QString::number(fall), QString::number(fall)},
        {2, "frontdesk", QString::number(fall)},
        {2, "9", QString::number(theft)},
        {3, "theft", QString::number(theft)},
        {4, "deck", QString::number(fall)},
        {4, "Lobby", QString::number(theft)},
        {5, "cost", QString::number(fall)},
        {6, "o'neil", QString::number(fall)},
    };
    for (const auto& c : cases) {
        // Each search opens the panel again; a match hides it and fills the list.
        click(window, "BtnSearch");
        ASSERT_TRUE(search->isVisible());
        search->RGSearchBy->button(c.by)->click();
        QList<QLineEdit*> fields{search->ENumber, nullptr, search->EUser, search->EType, search->ELocation,
                                 search->EVictim, search->EGuest};
        fields[c.by]->setText(c.text);
        click(search, "BtnSearchReports");
        EXPECT_FALSE(search->isVisible()) << c.text.toStdString();
        EXPECT_EQ(column(window->DBGReports, "ID").join(u','), c.found) << c.text.toStdString();
    }
    // Dates filed: the range holds both ends.
    click(window, "BtnSearch");
    // The theft was added 06/01, before the range; the fall, added 06/20, matches because the
    // upper end is included.
    search->RGSearchBy->button(1)->click();
    search->DTPFrom->setDate(QDate(2015, 6, 2));
    search->DTPTo->setDate(QDate(2015, 6, 20));
    click(search, "BtnSearchReports");
    EXPECT_EQ(column(window->DBGReports, "ID").join(u','), QString::number(fall));

    // Refusals and no match leave the panel open; Cancel lists every report again.
    services.dialogs.clear();
    // A number that is not whole, blank text and no match are each refused by message with the
    // panel left open.
    const struct {
        int by;
        const char* text;
        const char* refusal;
    } refusals[] = {{0, "1 OR 1=1", "Please enter the incident report number as a whole number!"},
                    {3, " ", "Please enter what to search for!"},
                    {5, "Nobody", "No incident report matches the search!"}};
    click(window, "BtnSearch");
    for (const auto& r : refusals) {
        search->RGSearchBy->button(r.by)->click();
        QList<QLineEdit*> fields{search->ENumber, nullptr, search->EUser, search->EType, search->ELocation,
                                 search->EVictim, search->EGuest};
        fields[r.by]->setText(QString::fromUtf8(r.text));
        click(search, "BtnSearchReports");
        EXPECT_EQ(services.dialogs.last(), r.refusal);
        EXPECT_TRUE(search->isVisible());
    }
    // Cancel closes the panel and lists both reports again.
    click(search, "BtnSearchCancel");
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(column(window->DBGReports, "ID").join(u','), both);
}

TEST_P(IncidentReports, TheListReadsAPageAtATimeAndASavedReportStaysChosen) {
    QList<qint64> ids;
    // 250 reports, while the list reads only its first 200.
    for (int i = 0; i < 250; ++i) ids << report();
    reload();
    QAbstractItemModel* list = window->DBGReports->model();
    EXPECT_EQ(list->rowCount(), 200);
    // Found beyond the first page, modified, and still the chosen report when the list comes back.
    click(window, "BtnSearch");
    // The last report lies beyond the first page but is found by its number.
    window->Search->ENumber->setText(QString::number(ids.last()));
    click(window->Search, "BtnSearchReports");
    EXPECT_EQ(column(window->DBGReports, "ID"), QStringList{QString::number(ids.last())});
    click(window, "BtnModify");
    pick(editor->SBIRType, editor->DBGIRType, "Type", "Slip and Fall");
    click(editor, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Incident Report successfully modified!");
    // After the save the current record is still the modified report, and the relisted list holds
    // all 250 rows with it chosen at row 249.
    EXPECT_EQ(DM->TIncidentReport->text("ID"), QString::number(ids.last()));
    EXPECT_EQ(list->rowCount(), 250);
    EXPECT_EQ(window->DBGReports->currentIndex().row(), 249);
    EXPECT_EQ(history(ids.last()), QStringList{"Modified Report Type From: Theft to: Slip and Fall"});
}

// A search, and the list shown again, read the reports once, however many reports and history rows
// there are; the chosen report's history is read once, when the editor shows it.
TEST_P(IncidentReports, ASearchAndTheListReadEachGridOnce) {
    // Every statement on any of the three connections counts.
    auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    };
    const TableDef& reports = *Catalogue::instance().table(Database::Property, "TIncidentReport");
    const TableDef& histories = *Catalogue::instance().table(Database::Property, "TIncidentReport_History");
    int written = 0;
    int thefts = 0;
    // Two rounds: 3 reports, then 260 more, each report with three history rows.
    for (const int count : {3, 260}) {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i)
            rows << QVariantMap{{"IRType", i % 2 ? "Theft" : "Slip and Fall"}, {"AddedByID", "9"}};
        writeRows(*DM->HotelConnection, reports, rows, OnConflict::Skip);
        // The IDs the reports got (not consecutive on a cluster).
        QStringList ids;
        {
            // IDs are read back rather than assumed; `mid(written)` keeps only this round's, e.g.
            // IDs 4 onward in the second round.
            QSqlQuery& q = DM->HotelConnection->run({QStringLiteral("SELECT ID FROM TIncidentReport ORDER BY ID"), {}});
            while (q.next()) ids << q.value(0).toString();
            q.finish();
        }
        ids = ids.mid(written);
        rows.clear();
        for (int i = 0; i < 3 * count; ++i)
            rows << QVariantMap{{"HistoryFileID", ids.value(i / 3)}, {"HistoryChange", "Edited"}};
        writeRows(*DM->HotelConnection, histories, rows, OnConflict::Skip);
        written += count;
        // Odd rows are thefts: 3 / 2 = 1 in the first round, 260 / 2 = 130 in the second, so 131
        // in all and min(200, 131) = 131 rows listed.
        thefts += count / 2;

        int before = statements();
        click(window, "BtnSearch");
        window->Search->RGSearchBy->button(3)->click();
        window->Search->EType->setText("theft");
        click(window->Search, "BtnSearchReports");
        // The search reads the matching reports in one statement, with or without the 780 extra
        // history rows.
        EXPECT_EQ(statements() - before, 1) << count;
        EXPECT_FALSE(window->Search->isVisible());
        EXPECT_EQ(window->DBGReports->model()->rowCount(), std::min(200, thefts)) << count;
        // Another report chosen in the list reads nothing; its history is read with the editor.
        window->DBGReports->selectViewRow(1);
        settle();
        const QString chosen = DM->TIncidentReport->text("ID");
        // Choosing another row adds no statement to the search's one.
        EXPECT_EQ(statements() - before, 1) << count;
        click(window, "BtnModify");
        // Modify adds exactly one statement, the chosen report's three history rows.
        EXPECT_EQ(statements() - before, 2) << count;
        EXPECT_EQ(editor->DBGHistory->model()->rowCount(), 3) << count;
        EXPECT_EQ(DM->TIncidentReport_History->text("HistoryFileID"), chosen) << count;
        click(editor, "BtnCancel");
        // The search is run again so that Cancel has a filtered list to replace.
        click(window, "BtnSearch");
        window->Search->RGSearchBy->button(3)->click();
        window->Search->EType->setText("theft");
        click(window->Search, "BtnSearchReports");

        before = statements();
        click(window->Search, "BtnSearchCancel");
        EXPECT_EQ(statements() - before, 1) << count;
    }
}

// The parameterized tests above run once for each parameter this macro supplies.
TAVOLIN_ON_EVERY_ENGINE(IncidentReports);

}  // namespace
}  // namespace tavolin::test
