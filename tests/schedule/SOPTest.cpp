/*
 * Drives the SOP window through its widgets as a logged-in manager and checks the TSOP rows it
 * stores, what it shows, the dialogs it raises and the report it prints. The SOP fixture builds on
 * ScheduleTest. openSOPs logs in with the SOP right and opens the window from the menu, addSOP
 * seeds rows, fill sets the four texts and expectBrowsing checks the browsing or editing state of
 * the controls. Dialog answers, the clock and reports all go through the fixture's services, so
 * each test sets an answer before the click that asks for it.
 */
#include <QClipboard>
#include <QDir>

#include "ScheduleFixture.h"
#include "data/RowWriter.h"
#include "schedule/fSOP.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class SOP : public ScheduleTest {
protected:
    // Returns nullptr when the login fails, since logInAs has already recorded the failure.
    // Otherwise it fires the menu's SOPs1 action, lets events run and keeps the window in a
    // QPointer, so later use of a closed and deleted window sees null.
    Tf_SOP* openSOPs() {
        if (!logInAs(true, {{"UserDepartment", "Front Office"}}, {{"UserAccessSOP", "True"}}))
            return nullptr;
        menu->SOPs1->trigger();
        settle();
        sop = visibleWindow<Tf_SOP>();
        return sop.data();
    }
    // Writes a row straight into the property database and returns its ID. Objective, standard and
    // procedure are built from the name, so "Check-in" stores "Why Check-in", "How well Check-in"
    // and "Steps of Check-in", which the tests then look for on screen and in the printed PDF. The
    // effective date is stored as given, so a caller can store text that is not a date.
    qint64 addSOP(const char* name, const char* department, const char* all = "False",
                  const char* effective = "01/15/2015") {
        return add("TSOP", {{"SOPName", name}, {"Objective", QStringLiteral("Why %1").arg(name)},
                            {"Standard", QStringLiteral("How well %1").arg(name)},
                            {"Procedure", QStringLiteral("Steps of %1").arg(name)}, {"EffectiveDate", effective},
                            {"Department", department}, {"AllDepartments", all}, {"AddedUserID", "7"},
                            {"AddedUserIDName", "FOUNDER"}, {"AddedDate", "01/02/2015"}, {"AddedTime", "08:00 AM"}});
    }
    // Needs openSOPs to have succeeded, since it dereferences sop. It sets the widgets directly,
    // with no key events.
    void fill(const QString& name, const QString& objective, const QString& standard, const QString& procedure) {
        sop->DBESOPName->setText(name);
        sop->DBMObjective->setPlainText(objective);
        sop->DBMStandard->setPlainText(standard);
        sop->DBMProcedure->setPlainText(procedure);
    }
    // browsing true means list mode: Add/Edit captions, the list group enabled, the new-SOP group
    // disabled, the name edit and date picker hidden, and Delete, Print and Exit usable. false
    // means edit mode, with Save/Cancel captions and everything else inverted.
    void expectBrowsing(bool browsing) {
        EXPECT_EQ(sop->BtnAdd->text(), browsing ? "Add" : "Save");
        EXPECT_EQ(sop->BtnEdit->text(), browsing ? "Edit" : "Cancel");
        EXPECT_EQ(sop->GBSOP->isEnabled(), browsing);
        EXPECT_EQ(sop->GBNewSOP->isEnabled(), !browsing);
        EXPECT_EQ(sop->DBESOPName->isVisible(), !browsing);
        EXPECT_EQ(sop->DTPEffectiveDate->isVisible(), !browsing);
        for (QPushButton* b : {sop->BtnDelete, sop->BtnPrint, sop->BtnExit}) EXPECT_EQ(b->isEnabled(), browsing);
        // Locked, the SOP is drawn in the colours of typed text, not in a disabled grey.
        const std::pair<QWidget*, QPalette::ColorRole> drawnWith[] = {
            {sop->DBMObjective, QPalette::Text},   {sop->DBMObjective, QPalette::Base},
            {sop->DBMStandard, QPalette::Text},    {sop->DBMProcedure, QPalette::Text},
            {sop->DBTSOPName, QPalette::WindowText}, {sop->DBTAddedUserIDName, QPalette::WindowText}};
        for (const auto& [w, role] : drawnWith) {
            // A disabled widget is painted from the Disabled colour group, so that group must
            // carry the Active colour. For an enabled widget the check compares Active with itself
            // and always holds.
            const QPalette::ColorGroup drawn = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
            EXPECT_EQ(w->palette().color(drawn, role), w->palette().color(QPalette::Active, role))
                << w->objectName().toStdString() << " " << int(role);
        }
    }

    // Guarded pointer, so it reads as null once the window is deleted.
    QPointer<Tf_SOP> sop;
};

TEST_P(SOP, AddingChecksTheFourTextsInOrderAndStampsTheNewRowOnce) {
    addSOP("Check-in", "Front Office");
    ASSERT_NE(openSOPs(), nullptr);
    EXPECT_EQ(sop->windowTitle(), "SOP - Standard Operating Procedures");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_LE(sop->frameGeometry().width(), 1366);
    EXPECT_LE(sop->frameGeometry().height(), 768);
    EXPECT_EQ(sop->SBStatus->panel(2), "MANAGER");
    expectBrowsing(true);
    EXPECT_EQ(sop->LSOPTitle->text(), "Check-in");
    EXPECT_EQ(sop->DBMObjective->toPlainText(), "Why Check-in");

    click(sop, "BtnAdd");
    expectBrowsing(false);
    // The picker starts on the clock's date, 03/05/2015, which the fixture sets in SetUp.
    EXPECT_EQ(sop->DTPEffectiveDate->date(), QDate(2015, 3, 5));
    EXPECT_EQ(sop->DBTAddedUserIDName->text(), "MANAGER");
    // Each case leaves one text missing, and a standard of a single space counts as missing. The
    // second case leaves three texts empty yet expects only the objective's message, so the fields
    // are checked in the order name, objective, standard, procedure, and only the first gap is
    // reported.
    const struct {
        const char* name;
        const char* objective;
        const char* standard;
        const char* procedure;
        const char* refusal;
    } refusals[] = {
        {"", "o", "s", "p", "Enter an SOP Name!"},
        {"Key cards", "", "", "", "Enter an OBJECTIVE"},
        {"Key cards", "o", " ", "p", "Enter the Standard Procedure description"},
        {"Key cards", "o", "s", "", "Enter the Standard Operation Procedure - SOP!"},
    };
    for (const auto& r : refusals) {
        services.dialogs.clear();
        fill(r.name, r.objective, r.standard, r.procedure);
        click(sop, "BtnAdd");
        EXPECT_EQ(services.dialogs.shown(), QStringList{r.refusal});
        EXPECT_EQ(sop->BtnAdd->text(), "Save");
        // A refused save writes nothing, so only the seeded row is present and the window stays in
        // edit mode.
        EXPECT_EQ(rows("TSOP").size(), 1);
    }
    fill("Key cards", "Guests get in", "Two cards a room", "Encode, hand over");
    sop->DTPEffectiveDate->setDate(QDate(2015, 4, 1));
    click(sop, "BtnAdd");
    expectBrowsing(true);
    const auto stored = rows("TSOP");
    ASSERT_EQ(stored.size(), 2);
    const QVariantMap added = stored[1];
    EXPECT_EQ(added.value("SOPName").toString(), "Key cards");
    EXPECT_EQ(added.value("EffectiveDate").toString(), "04/01/2015");
    EXPECT_EQ(added.value("AllDepartments").toString(), "False");
    // No department was chosen, so the department is stored empty, with AllDepartments "False".
    EXPECT_EQ(added.value("Department").toString(), "");
    EXPECT_EQ(added.value("AddedUserID").toString(), QString::number(userId));
    EXPECT_EQ(added.value("AddedUserIDName").toString(), "MANAGER");
    // The stamp comes from the clock's 03/05/2015 09:05:07 and is stored as "03/05/2015" and
    // "09:05 AM", with the seconds dropped.
    EXPECT_EQ(added.value("AddedDate").toString(), "03/05/2015");
    EXPECT_EQ(added.value("AddedTime").toString(), "09:05 AM");
    EXPECT_EQ(column(sop->DBGSOP, 1), (QStringList{"Check-in", "Key cards"}));
    EXPECT_EQ(sop->LSOPTitle->text(), "Key cards");

    // Editing keeps the stamp; the picker shows the stored date.
    services.clock.set(QDateTime(QDate(2015, 6, 1), QTime(14, 0)));
    click(sop, "BtnEdit");
    EXPECT_EQ(sop->DTPEffectiveDate->date(), QDate(2015, 4, 1));
    sop->DBESOPName->setText("Key cards and locks");
    click(sop, "BtnAdd");
    // The row is read back by the ID of the added row. Together with the unchanged count of two,
    // this shows that Save in edit mode updates the row in place.
    const QVariantMap edited = row("TSOP", added.value("ID").toLongLong());
    EXPECT_EQ(edited.value("SOPName").toString(), "Key cards and locks");
    EXPECT_EQ(edited.value("AddedDate").toString(), "03/05/2015");
    EXPECT_EQ(edited.value("AddedTime").toString(), "09:05 AM");
    EXPECT_EQ(rows("TSOP").size(), 2);
}

TEST_P(SOP, CancelAndTheTitleBarDiscardWhatWasTyped) {
    // The effective date "someday" cannot be read as a date.
    const qint64 id = addSOP("Check-in", "Front Office", "False", "someday");
    ASSERT_NE(openSOPs(), nullptr);
    click(sop, "BtnAdd");
    fill("Draft", "o", "s", "p");
    // In edit mode the Edit button reads Cancel. Pressing it drops the draft, stores no row and
    // returns to the seeded SOP.
    click(sop, "BtnEdit");
    expectBrowsing(true);
    EXPECT_EQ(rows("TSOP").size(), 1);
    EXPECT_EQ(sop->LSOPTitle->text(), "Check-in");

    // A stored effective date that is no date: the picker shows today.
    click(sop, "BtnEdit");
    EXPECT_EQ(sop->DTPEffectiveDate->date(), QDate(2015, 3, 5));
    sop->DBMObjective->setPlainText("Changed");
    // Closing from the title bar in edit mode saves nothing: the objective and the unreadable date
    // stay as stored, and the menu shows again.
    sop->close();
    settle();
    EXPECT_EQ(row("TSOP", id).value("Objective").toString(), "Why Check-in");
    EXPECT_EQ(row("TSOP", id).value("EffectiveDate").toString(), "someday");
    EXPECT_TRUE(menu->isVisible());
}

TEST_P(SOP, ChoosingADepartmentClearsAllDepartments) {
    // Seeded with AllDepartments "True", so the test can watch a department choice clear it.
    addSOP("Check-in", "Front Office", "True");
    ASSERT_NE(openSOPs(), nullptr);
    EXPECT_FALSE(sop->Button1->isEnabled()) << "only while editing";
    click(sop, "BtnEdit");
    EXPECT_TRUE(sop->DBCBAllDepartments->isChecked());
    // Button1 opens the department grid, which lists the two departments seeded by the fixture.
    click(sop, "Button1");
    ASSERT_TRUE(sop->DBGDepartments->isVisible());
    EXPECT_EQ(column(sop->DBGDepartments, 0), (QStringList{"Front Office", "Housekeeping"}));
    // Row 1 of the grid is "Housekeeping".
    clickCell(sop->DBGDepartments, 1, 0);
    EXPECT_FALSE(sop->DBGDepartments->isVisible());
    EXPECT_EQ(sop->DBEDepartment->text(), "Housekeeping");
    EXPECT_FALSE(sop->DBCBAllDepartments->isChecked());
    click(sop, "BtnAdd");
    // The table holds one row, so value(0) is the edited SOP.
    const QVariantMap stored = rows("TSOP").value(0);
    EXPECT_EQ(stored.value("Department").toString(), "Housekeeping");
    EXPECT_EQ(stored.value("AllDepartments").toString(), "False");

    // Deletes every department, since all IDs are above 0, through the central connection, so that
    // the picker has nothing to offer next time.
    deleteRows(*DM->TavolinConnection, "TDepartments", Filter::compare("ID", Filter::Op::Gt, 0));
    click(sop, "BtnEdit");
    click(sop, "Button1");
    EXPECT_EQ(services.dialogs.last(), "There are no departments available");
    EXPECT_FALSE(sop->DBGDepartments->isVisible());
}

TEST_P(SOP, DeleteAsksFirstAndNothingChosenIsRefused) {
    addSOP("Check-in", "Front Office");
    addSOP("Lost keys", "Front Office");
    ASSERT_NE(openSOPs(), nullptr);
    // View row 1 is "Lost keys". Answers are queued before each click because the confirmation is
    // asked during the click.
    sop->DBGSOP->selectViewRow(1);
    services.dialogs.answer(Answer::No);
    click(sop, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this SOP!");
    EXPECT_EQ(rows("TSOP").size(), 2);
    services.dialogs.answer(Answer::Yes);
    click(sop, "BtnDelete");
    // The second row is gone. The next Yes then deletes "Check-in", the only row left.
    EXPECT_EQ(column(sop->DBGSOP, 1), QStringList{"Check-in"});
    services.dialogs.answer(Answer::Yes);
    click(sop, "BtnDelete");
    EXPECT_TRUE(rows("TSOP").isEmpty());

    services.dialogs.clear();
    // With the list empty, each command refuses with its own message, in click order. Edit does
    // not enter edit mode, so Add keeps its caption.
    for (const char* command : {"BtnDelete", "BtnPrint", "BtnEdit"}) click(sop, command);
    EXPECT_EQ(services.dialogs.shown(), (QStringList{"Please select an SOP to delete!", "Select an SOP to print!",
                                                     "Please select an SOP to edit!"}));
    EXPECT_EQ(sop->BtnAdd->text(), "Add");
    // A refused print leaves the TSOP dataset unfiltered and shows no report.
    EXPECT_FALSE(DM->TSOP->filtered());
    EXPECT_TRUE(services.reports.shownTemplates().isEmpty());
}

TEST_P(SOP, PrintHoldsTheSOPAndTheHotelAndLeavesTheListWhole) {
    addSOP("Check-in", "Front Office");
    addSOP("Lost keys", "Front Office", "False", "02/20/2015");
    addSOP("Fire drill", "Housekeeping");
    ASSERT_NE(openSOPs(), nullptr);
    // "Lost keys" has its own effective date, 02/20/2015, so finding that date in the PDF shows
    // the chosen row was printed.
    sop->DBGSOP->selectViewRow(1);
    click(sop, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\SOP.fr3"});
    // simplified() turns line breaks and runs of spaces into single spaces, so phrases broken
    // across printed lines still match.
    const QString text = pdfText(services.reports.last().pdfFile).simplified();
    for (const char* part : {"Harborview Suites Boston", "Lost keys", "Why Lost keys", "How well Lost keys",
                             "Steps of Lost keys", "02/20/2015"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
    // Only the chosen SOP is printed. Afterwards the dataset is not left filtered, the list still
    // has all three rows and the chosen row stays current.
    EXPECT_FALSE(text.contains("Fire drill"));
    EXPECT_FALSE(DM->TSOP->filtered());
    EXPECT_EQ(sop->DBGSOP->model()->rowCount(), 3);
    EXPECT_EQ(sop->LSOPTitle->text(), "Lost keys");
    // With TAVOLIN_SCREENSHOTS=<folder> the window is saved there as a picture (docs/screenshots).
    if (const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(sop->grab().save(QDir(folder).filePath(QStringLiteral("sop.png"))));
    }
    // Exit closes the window and brings the menu back.
    click(sop, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

// Texts pasted beyond what their columns hold are cut as they go in, the user is told once for each, and
// Save stores what the fields show, on either engine.
TEST_P(SOP, PastedTextsBeyondTheirColumnsAreCutAndStoredAsShown) {
    // No SOP is seeded. The paste cases need a window in add mode whose other texts are already
    // valid, so that the final Save passes every check.
    ASSERT_NE(openSOPs(), nullptr);
    click(sop, "BtnAdd");
    fill("Key cards", "Guests get in", "Two cards a room", "Encode, hand over");
    // Procedure is cut at 65,535 characters. The SOP name, pasted as euro signs, is cut at 21,845,
    // and 21,845 euro signs of three UTF-8 bytes each make 65,535 bytes.
    const struct {
        QWidget* field;
        const char* column;
        QString pasted;
        QString kept;
        const char* told;
    } cases[] = {
        {sop->DBMProcedure, "Procedure", QString(100000, u'x'), QString(65535, u'x'),
         "The text was too long for this field and was cut to 65,535 characters."},
        {sop->DBESOPName, "SOPName", QStringLiteral("\u20ac").repeated(30000), QStringLiteral("\u20ac").repeated(21845),
         "The text was too long for this field and was cut to 21,845 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The field is either a line edit or a plain text edit. It is cleared first so that the
        // paste replaces fill's text instead of adding to it.
        if (auto* line = qobject_cast<QLineEdit*>(c.field))
            line->clear();
        else
            static_cast<QPlainTextEdit*>(c.field)->clear();
        services.dialogs.clear();
        // The text goes through the real clipboard and Ctrl+V, so it enters by the widget's own
        // paste path and not by setText.
        QGuiApplication::clipboard()->setText(c.pasted);
        c.field->setFocus();
        QTest::keyClick(c.field, Qt::Key_V, Qt::ControlModifier);
        settle();
        // Exactly one message per paste.
        EXPECT_EQ(services.dialogs.shown(), QStringList{QString::fromUtf8(c.told)});
    }
    services.dialogs.clear();
    // Save raises no dialog, because the cut texts fit their columns.
    click(sop, "BtnAdd");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.shown().join(u'\n').toStdString();
    const auto stored = rows("TSOP");
    ASSERT_EQ(stored.size(), 1);
    // The comparison sits inside EXPECT_TRUE so that a failure prints the stored length and not
    // tens of thousands of characters.
    for (const auto& c : cases)
        EXPECT_TRUE(stored[0].value(QLatin1String(c.column)).toString() == c.kept)
            << c.column << ": " << stored[0].value(QLatin1String(c.column)).toString().size() << " units";
}

TAVOLIN_ON_EVERY_ENGINE(SOP);

}  // namespace
}  // namespace tavolin::test
