/*
 * Tests the dialogs the task board opens: adding and changing a task, printing and mailing it, the
 * task report, the standing task list and the assigned-to picker. Stored results are checked in
 * both task tables through mainRow and boardRow. Printed output is checked through the text of the
 * PDFs the recording report engine writes, and mail through an SMTP server on loopback. Modal
 * dialogs are handled by registering onNextModal before the click that opens them, and pickNext is
 * called before each picker button. The fixed clock reads 30 June 2015, 09:05:07, and every
 * default date and insert stamp below comes from it.
 */
#include <algorithm>
#include <functional>

#include "PdfText.h"
#include "SmtpServer.h"
#include "TaskFixture.h"
#include "tasks/fMain_New_Task.h"
#include "tasks/fMain_Task_List.h"
#include "tasks/fMain_Task_Print_Email.h"
#include "tasks/fMain_Task_Reports.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Adds checks shared by the task dialog tests to the TaskTest fixture.
class TaskDialogs : public TaskTest {
protected:
    // The columns both tables must agree on.
    void expectSameTask(const QString& code) {
        // A failed ASSERT here ends only this helper, not the test that calls it.
        const QVariantMap m = mainRow(code);
        const QVariantMap t = boardRow(code);
        ASSERT_FALSE(m.isEmpty());
        ASSERT_FALSE(t.isEmpty());
        // Left is the main table's column, right the board table's; the names differ for
        // department, type and the assignee's ID and name.
        const std::pair<const char*, const char*> pairs[] = {{"Status", "Status"},
                                                             {"Level", "Level"},
                                                             {"ComplaintDepartment", "Department"},
                                                             {"ComplaintType", "Type"},
                                                             {"DueDate", "DueDate"},
                                                             {"DueTime", "DueTime"},
                                                             {"AssignedToID", "AssignedToUserID"},
                                                             {"AssignedToName", "AssignedToUserName"},
                                                             {"Description", "Description"}};
        for (const auto& [main, task] : pairs) EXPECT_EQ(m.value(main), t.value(task)) << main;
    }
    // The priority panel's background is its Window palette role, and its caption colour the
    // WindowText role.
    QColor panelColour(Tf_Main_New_Task* d) { return d->PPriority->palette().color(QPalette::Window); }
    QColor captionColour(Tf_Main_New_Task* d) { return d->PPriority->palette().color(QPalette::WindowText); }
};

TEST_P(TaskDialogs, NewTaskIsListedFoundSwitchedPrintedAndMailed) {
    SmtpServer server;
    // The account row points the system mail at the local server's port, with no user name or
    // password.
    db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                {{"Host", "127.0.0.1"}, {"Port", server.port()}, {"UserName", ""}, {"Password", ""}});
    ASSERT_NE(logInAs("FRONT"), nullptr);
    // The new-task dialog stays on top and disables the menu until it closes.
    click(menu, "SBNewItem");
    Tf_Main_New_Task* d = board->taskDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Add New Task");
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(menu->isEnabled());
    // Insert mode.
    EXPECT_EQ(d->LTaskID->text(), "N/A");
    EXPECT_EQ(d->BtnSave->text(), "Insert");
    EXPECT_TRUE(d->RBPending->isChecked());
    EXPECT_TRUE(d->RBHigh->isChecked());
    // A new task starts at High with a (255, 0, 0) panel, and both dates start at the clock's
    // 06/30/2015.
    EXPECT_EQ(panelColour(d), QColor(255, 0, 0));
    EXPECT_EQ(d->DTPDueDate->date(), QDate(2015, 6, 30));
    EXPECT_EQ(d->DTPDepartureDate->date(), QDate(2015, 6, 30));
    EXPECT_TRUE(d->CBNotSpecified->isChecked());
    // With Not Specified checked the due time is disabled; the membership number stays disabled
    // until a VIP level is picked.
    EXPECT_FALSE(d->DTPDueTime->isEnabled());
    EXPECT_FALSE(d->EMembershipNumber->isEnabled());
    EXPECT_FALSE(d->BtnPrint->isEnabled());

    // Nothing is stored without the department, type and assignee.
    click(d, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Please select a DEPARTMENT!");
    // Each pickNext comes before the button whose picker takes that entry.
    pickNext("Front Office");
    click(d, "SBDepartment");
    pickNext("BILLING ERROR");  // the department's own types, from its complaint category
    click(d, "SBType");
    pickNext("Hugo Berg");
    click(d, "SBAssignedTo");
    // Picking Hugo Berg fills the assignee ID with house's ID.
    EXPECT_EQ(d->EAssignedToID->text(), QString::number(house));
    EXPECT_EQ(d->LAssignedToEmail->text(), "hugo@home.test");  // no work address: the personal one
    pickNext("Gold");
    click(d, "SBVIPStatus");
    EXPECT_TRUE(d->EMembershipNumber->isEnabled());
    type(d, "EMembershipNumber", "88120");
    type(d, "EGuestName", "Laura Whitfield");
    type(d, "EReservation", "BX4471203");
    type(d, "ERoom", "512");
    type(d, "EPhone", "(617) 555-0404");
    type(d, "EEmail", "Laura.W@Mail.Test");
    // The address is lowercased as it is typed.
    EXPECT_EQ(d->EEmail->text(), "laura.w@mail.test");
    d->MDescription->setPlainText("Charged twice for parking; refund one night.");
    // Tab moves on from the description as from any field; Ctrl+Tab types a tab.
    d->MDescription->setFocus();
    QTest::keyClick(d->MDescription, Qt::Key_Tab);
    EXPECT_NE(d->focusWidget(), d->MDescription);
    EXPECT_EQ(d->MDescription->toPlainText(), "Charged twice for parking; refund one night.");
    // The cursor goes to the end so the Ctrl+Tab lands after the text; the text is then put back
    // for the save.
    d->MDescription->moveCursor(QTextCursor::End);
    QTest::keyClick(d->MDescription, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d->MDescription->toPlainText(), "Charged twice for parking; refund one night.\t");
    d->MDescription->setPlainText("Charged twice for parking; refund one night.");
    d->DTPDueDate->setDate(QDate(2015, 7, 1));
    // The click unchecks Not Specified, and that is what enables the due time.
    d->CBNotSpecified->click();
    EXPECT_TRUE(d->DTPDueTime->isEnabled());
    d->DTPDueTime->setTime(QTime(15, 30));
    QTest::mouseClick(d->RBMedium, Qt::LeftButton);
    EXPECT_EQ(panelColour(d), QColor(255, 255, 0));
    EXPECT_EQ(captionColour(d), QColor(Qt::black));
    // Cleared so that any message from the save would show; an empty record means the insert
    // raised nothing.
    services.dialogs.clear();
    click(d, "BtnSave");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();

    // After the insert the label holds the new code and the button reads Save, so a second click
    // would update this task.
    const QString code = d->LTaskID->text();
    ASSERT_NE(code, "N/A");
    EXPECT_EQ(d->BtnSave->text(), "Save");
    const QVariantMap m = mainRow(code);
    EXPECT_EQ(m.value("ComplaintDepartment"), "Front Office");
    EXPECT_EQ(m.value("ComplaintType"), "BILLING ERROR");
    EXPECT_EQ(m.value("AssignedToName"), "Hugo Berg");
    EXPECT_EQ(m.value("AssignedToEmail"), "hugo@home.test");
    EXPECT_EQ(m.value("Level"), "Medium");
    EXPECT_EQ(m.value("Status"), "Pending");
    // Dates and times are stored as text: 2015-07-01 at 15:30 becomes "07/01/2015" and "03:30 PM",
    // and the untouched departure date keeps the clock's day.
    EXPECT_EQ(m.value("DueDate"), "07/01/2015");
    EXPECT_EQ(m.value("DueTime"), "03:30 PM");
    EXPECT_EQ(m.value("MemberLevel"), "Gold");
    EXPECT_EQ(m.value("MembershipNumber"), "88120");
    EXPECT_EQ(m.value("DepartureDate"), "06/30/2015");
    EXPECT_EQ(m.value("Email"), "laura.w@mail.test");
    const QVariantMap t = boardRow(code);
    EXPECT_EQ(t.value("PropertyID"), "BOSHX");
    // The board row records who inserted the task and when: FRONT, on the clock's 06/30/2015 at
    // 09:05:07, stored as "09:05 AM".
    EXPECT_EQ(t.value("UserID"), QString::number(front));
    EXPECT_EQ(t.value("UserIDName"), "FRONT");
    EXPECT_EQ(t.value("DateInsert"), "06/30/2015");
    EXPECT_EQ(t.value("TimeInsert"), "09:05 AM");
    expectSameTask(code);
    EXPECT_EQ(listed(), QStringList{code});

    click(d, "BtnExit");
    // Closing the dialog re-enables the menu once pending events, deferred deletes included, are
    // processed.
    settle();
    EXPECT_TRUE(menu->isEnabled());

    // Found by its code.
    type(menu, "ESearchText", code);
    click(menu, "SBSearchTask");
    EXPECT_EQ(listed(), QStringList{code});
    // The second click is the Reset that leaves search mode.
    click(menu, "SBSearchTask");

    // Completed and back: both tables follow.
    select(code);
    // Each switch is answered Yes ahead of its click, and expectSameTask after each shows the two
    // tables kept in step.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(mainRow(code).value("Status"), "Completed");
    expectSameTask(code);
    EXPECT_TRUE(listed().isEmpty());
    clickRadio(board->RGStatus, 1);
    select(code);
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(menu, "SBChangeStatus");
    EXPECT_EQ(mainRow(code).value("Status"), "Pending");
    expectSameTask(code);
    clickRadio(board->RGStatus, 0);
    ASSERT_EQ(listed(), QStringList{code});

    // Printed.
    select(code);
    click(menu, "SBPrintEmail");
    Tf_Main_Task_Print_Email* p = board->printEmailDialog();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Print / E-mail Task");
    EXPECT_FALSE(menu->isEnabled());
    // The print dialog offers mail to the assignee's address and starts with an empty progress
    // bar.
    EXPECT_EQ(p->LTask->text(), "Task ID: " + code);
    EXPECT_TRUE(p->CBEmail->isChecked());
    EXPECT_EQ(p->EEmail->text(), "hugo@home.test");
    EXPECT_EQ(p->PB->value(), 0);
    click(p, "BtnPrint");
    // The print goes through the recording engine, so its output is a PDF read back as text; the
    // due date and time appear joined, and so does the insert stamp.
    ASSERT_FALSE(services.reports.outputs.isEmpty());
    EXPECT_EQ(services.reports.last().templateName, TaskPrintTemplate);
    const QString pdf = pdfText(services.reports.last().pdfFile).simplified();
    for (const QString& field :
         {QString("Task " + code), QString("Front Office"), QString("BILLING ERROR"), QString("Hugo Berg"),
          QString("07/01/2015 03:30 PM"), QString("Laura Whitfield"), QString("Gold"), QString("88120"),
          QString("BX4471203"), QString("512"), QString("laura.w@mail.test"),
          QString("Charged twice for parking; refund one night."), QString("Medium priority"),
          QString("06/30/2015 09:05 AM"), QString("FRONT")})
        EXPECT_TRUE(pdf.contains(field)) << field.toStdString() << "\n" << pdf.toStdString();

    // E-mailed as HTML.
    type(p, "EEmail", "Hugo.Berg@Hotel.Test");
    services.dialogs.clear();
    // The address was typed in mixed case, yet the recipient below is lowercased.
    click(p, "BtnEmail");
    EXPECT_EQ(p->PB->value(), 100);
    const auto got = server.messages();
    // Exactly one message must reach the server; if not, the last dialog text says why.
    ASSERT_EQ(got.size(), 1) << services.dialogs.last().toStdString();
    EXPECT_EQ(got[0].rcptTo, QStringList{"hugo.berg@hotel.test"});
    EXPECT_EQ(got[0].fromAddress, "fiona.ross@hotel.test");
    EXPECT_EQ(got[0].fromName, "FRONT");
    // Sent as HTML in US-ASCII. The body holds a table with the guest, the description, the due
    // stamp, and the member level and number joined by a dash.
    EXPECT_EQ(got[0].contentType, "text/html");
    EXPECT_EQ(got[0].charset.toLower(), "us-ascii");
    EXPECT_EQ(got[0].headers.value("Subject"),
              "Task " + code + " - Medium priority - Front Office / BILLING ERROR");
    for (const char* field : {"Laura Whitfield", "Charged twice for parking; refund one night.", "BX4471203",
                              "07/01/2015 03:30 PM", "Hugo Berg", "Gold - 88120", "<table"})
        EXPECT_TRUE(got[0].body.contains(QLatin1String(field))) << field;
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Task " + code + " was e-mailed to hugo.berg@hotel.test."});
    click(p, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isEnabled());

    // A refused send stops where it failed and says why.
    server.stop();
    select(code);
    click(menu, "SBPrintEmail");
    p = board->printEmailDialog();
    ASSERT_NE(p, nullptr);
    services.dialogs.clear();
    click(p, "BtnEmail");
    // One message: what was not sent and to whom, the reason, and a note that the stored task was
    // left alone; the progress bar goes back to 0.
    EXPECT_EQ(services.dialogs.shown().size(), 1);
    // What was not sent, the server's words (not a bare library text) and what was kept.
    const QString said = services.dialogs.last();
    EXPECT_TRUE(said.startsWith("Task " + code + " was not e-mailed to " + p->EEmail->text() +
                                ": the e-mail could not be sent: "))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith("The task itself is saved as it was.")) << said.toStdString();
    EXPECT_EQ(p->PB->value(), 0);
    click(p, "BtnExit");
}

TEST_P(TaskDialogs, ViewModifyShowsTheRecordAndSaveWritesBothRows) {
    // plain is a completed Low Housekeeping task for house, with no due time or membership. vip is
    // a pending Medium Front Office task with a 10:00 AM due time and a Platinum membership.
    const QString plain = addTask("BOSHX", "Completed", "Low", "Housekeeping", house,
                                  {{"AssignedToName", "Hugo Berg"},
                                   {"AssignedToEmail", ""},
                                   {"DueTime", ""},
                                   {"GuestName", "Peter Olsen"},
                                   {"Description", "Towels"},
                                   {".UserIDName", "HOUSE"}});
    const QString vip = addTask("BOSHX", "Pending", "Medium", "Front Office", front,
                                {{"AssignedToName", "Fiona Ross"},
                                 {"AssignedToEmail", "fiona.ross@hotel.test"},
                                 {"DueTime", "10:00 AM"},
                                 {"MemberLevel", "Platinum"},
                                 {"MembershipNumber", "41988120"},
                                 {"DepartureDate", "07/02/2015"}});
    ASSERT_NE(logInAs("FRONT"), nullptr);

    const struct {
        QString code;
        int statusView;
        bool completed;
        bool member;
        bool timeGiven;
        // level is a pointer to member, so one loop can check a different radio button per case
        // through d->*c.level.
        QRadioButton* Tf_Main_New_Task::*level;
        QColor panel, captions;
    } cases[] = {
        {plain, 1, true, false, false, &Tf_Main_New_Task::RBLow, QColor(0, 128, 0), QColor(Qt::white)},
        {vip, 0, false, true, true, &Tf_Main_New_Task::RBMedium, QColor(255, 255, 0), QColor(Qt::black)},
    };
    for (const auto& c : cases) {
        // Each case first opens the status view that lists it: 1 for the completed plain task, 0
        // for vip.
        clickRadio(board->RGStatus, c.statusView);
        select(c.code);
        click(menu, "SBViewModify");
        Tf_Main_New_Task* d = board->taskDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_EQ(d->LTaskID->text(), c.code);
        EXPECT_EQ(d->BtnSave->text(), "Save");
        EXPECT_EQ(d->RBCompleted->isChecked(), c.completed);
        EXPECT_EQ(d->EMembershipNumber->isEnabled(), c.member);
        EXPECT_EQ(d->EMembershipNumber->text(), c.member ? "41988120" : "");
        EXPECT_EQ(d->CBNotSpecified->isChecked(), !c.timeGiven);
        EXPECT_EQ(d->DTPDueTime->isEnabled(), c.timeGiven);
        if (c.timeGiven) {
            EXPECT_EQ(d->DTPDueTime->time(), QTime(10, 0));
        }
        EXPECT_TRUE((d->*c.level)->isChecked());
        // Low shows a (0, 128, 0) panel with white captions; Medium shows (255, 255, 0) with
        // black.
        EXPECT_EQ(panelColour(d), c.panel);
        EXPECT_EQ(captionColour(d), c.captions);
        click(d, "BtnExit");
        settle();
        EXPECT_TRUE(menu->isEnabled());
    }

    // Changes reach both rows; "Not Specified" stores no time.
    clickRadio(board->RGStatus, 0);
    select(vip);
    click(menu, "SBViewModify");
    Tf_Main_New_Task* d = board->taskDialog();
    ASSERT_NE(d, nullptr);
    // vip was given no guest name, so the field is empty; its departure date is read back from
    // "07/02/2015".
    EXPECT_EQ(d->EGuestName->text(), "");
    EXPECT_EQ(d->DTPDepartureDate->date(), QDate(2015, 7, 2));
    EXPECT_EQ(d->LAssignedToEmail->text(), "fiona.ross@hotel.test");
    // vip had a due time, so this click checks Not Specified, and the save stores an empty time.
    d->CBNotSpecified->click();
    QTest::mouseClick(d->RBHigh, Qt::LeftButton);
    EXPECT_EQ(panelColour(d), QColor(255, 0, 0));
    d->RBCompleted->click();
    d->MDescription->setPlainText("Moved to a quieter room.");
    click(d, "BtnSave");
    EXPECT_EQ(mainRow(vip).value("DueTime"), "");
    EXPECT_EQ(mainRow(vip).value("Level"), "High");
    EXPECT_EQ(mainRow(vip).value("Status"), "Completed");
    // The edit leaves the membership number alone, and it must survive the save.
    EXPECT_EQ(mainRow(vip).value("MembershipNumber"), "41988120");
    EXPECT_EQ(boardRow(vip).value("Description"), "Moved to a quieter room.");
    expectSameTask(vip);
    EXPECT_FALSE(listed().contains(vip));                    // it left the pending view
    EXPECT_EQ(mainRow(plain).value("Status"), "Completed");  // the other task is untouched
    click(d, "BtnExit");
}

TEST_P(TaskDialogs, TaskReportListsExactlyTheMatchingTasksInTheChosenOrder) {
    // One row per task: created and due dates, status, level, department, type, assignee (1 is
    // front, 2 is house), a unique description and the property.
    struct T {
        const char *created, *due, *status, *level, *department, *type;
        qint64 assignee;
        const char* description;
        const char* property;
    };
    // The descriptions are distinct and none is part of another, so each one's first position in
    // the PDF text gives its printed place.
    const T tasks[] = {
        {"06/10/2015", "07/05/2015", "Pending", "High", "Front Office", "ROOM NOT READY", 1, "Alpha-task",
         "BOSHX"},
        {"06/02/2015", "07/01/2015", "Completed", "Low", "Front Office", "BILLING ERROR", 2, "Bravo-task",
         "BOSHX"},
        {"06/20/2015", "06/21/2015", "Pending", "Medium", "Front Office", "BILLING ERROR", 1, "Charlie-task",
         "BOSHX"},
        {"05/31/2015", "06/01/2015", "Pending", "High", "Front Office", "ROOM NOT READY", 1, "Delta-task",
         "BOSHX"},
        {"07/01/2015", "07/02/2015", "Pending", "Low", "Front Office", "ROOM NOT READY", 1, "Echo-task",
         "BOSHX"},
        {"06/15/2015", "06/16/2015", "Pending", "High", "Housekeeping", "MISSING AMENITIES", 2,
         "Foxtrot-task", "BOSHX"},
        {"06/15/2015", "06/16/2015", "Pending", "High", "Front Office", "ROOM NOT READY", 1, "Golf-task",
         "NYCMT"},
        {"06/15/2014", "06/30/2015", "Pending", "Low", "Front Office", "BILLING ERROR", 1, "Hotel-task",
         "BOSHX"},
        {"06/30/2015", "06/30/2015", "Completed", "High", "Front Office", "ROOM NOT READY", 2, "India-task",
         "BOSHX"},
    };
    QMap<QString, QString> codeOf;
    for (const T& t : tasks) {
        const qint64 who = t.assignee == 1 ? front : house;
        // Keyed by description, so expectations can name tasks instead of generated codes.
        codeOf[QLatin1String(t.description)] = addTask(t.property, t.status, t.level, t.department, who,
                                                       {{"ComplaintType", t.type},
                                                        {"DueDate", t.due},
                                                        {"Description", t.description},
                                                        {".DateInsert", t.created},
                                                        {".DueDate", t.due},
                                                        {".Type", t.type},
                                                        {".Description", t.description}});
    }
    ASSERT_NE(logInAs("FRONT"), nullptr);

    auto run = [&](const std::function<void(Tf_Main_Task_Reports*)>& choose) {
        // Registered before the click, because the report dialog blocks SBReports until it closes;
        // inside, the choices are applied, then the dialog prints and exits.
        onNextModal([&](QWidget* w) {
            auto* r = qobject_cast<Tf_Main_Task_Reports*>(w);
            if (!r) {
                ADD_FAILURE() << "no reports dialog";
                return;
            }
            EXPECT_EQ(r->windowTitle(), "Task Reports");
            choose(r);
            click(r, "BtnPrint");
            click(r, "BtnExit");
        });
        // Taken before the click, since the modal action runs inside it; exactly one new output is
        // expected afterwards.
        const int before = int(services.reports.outputs.size());
        click(menu, "SBReports");
        EXPECT_EQ(services.reports.outputs.size(), before + 1);
    };
    // The descriptions in the order the PDF prints them.
    auto printed = [&] {
        const QString text = pdfText(services.reports.last().pdfFile, true);
        QList<std::pair<qsizetype, QString>> at;
        // Descriptions missing from the PDF are left out; sorting the offset pairs gives the
        // printed order.
        for (const QString& d : codeOf.keys())
            if (const qsizetype i = text.indexOf(d); i >= 0)
                at.append({i, d});
        std::sort(at.begin(), at.end());
        QStringList order;
        for (const auto& p : at) order << p.second;
        return order;
    };

    // Created in June, both statuses, Front Office, High and Low, by created date.
    run([&](Tf_Main_Task_Reports* r) {
        // Trace for June creation dates, Front Office, High and Low: Alpha (06/10), Bravo (06/02)
        // and India (06/30) pass. Charlie is Medium, Delta (05/31) and Echo (07/01) fall outside,
        // Foxtrot is Housekeeping, Golf is at NYCMT, and Hotel dates from 2014. By created date:
        // Bravo, Alpha, India.
        clickRadio(r->RGDates, 1);
        EXPECT_TRUE(r->DTPEnd->isVisibleTo(r));
        r->DTPStart->setDate(QDate(2015, 6, 1));
        r->DTPEnd->setDate(QDate(2015, 6, 30));
        pickNext("Front Office");
        click(r, "SBDepartment");
        r->CBMedium->setChecked(false);
        clickRadio(r->RGSort, 1);
    });
    EXPECT_EQ(services.reports.last().templateName, TaskReportTemplate);
    EXPECT_EQ(printed(), (QStringList{"Bravo-task", "Alpha-task", "India-task"}));
    QStringList codes;
    // The rows handed to the QTask dataset carry the same three codes, in the same order as the
    // print.
    for (const auto& row : services.reports.last().rows("QTask")) codes << row.value("IDCODE");
    EXPECT_EQ(codes, (QStringList{codeOf["Bravo-task"], codeOf["Alpha-task"], codeOf["India-task"]}));
    const QString pdf = pdfText(services.reports.last().pdfFile).simplified();
    EXPECT_TRUE(pdf.contains("Task Report"));
    EXPECT_TRUE(pdf.contains("Department: Front Office"));

    // Due from 06/16 to 07/05, pending only, one assignee, by due date; then by type after Clear All.
    run([&](Tf_Main_Task_Reports* r) {
        // Due 06/16 to 07/05, pending, assigned to Fiona Ross: Charlie (06/21), Hotel (06/30),
        // Echo (07/02) and Alpha (07/05) pass. Delta's 06/01 is too early, Golf is at NYCMT, and
        // Bravo, Foxtrot and India are house's.
        clickRadio(r->RGDates, 1);
        clickRadio(r->RGDateKind, 1);
        r->DTPStart->setDate(QDate(2015, 6, 16));
        r->DTPEnd->setDate(QDate(2015, 7, 5));
        r->CBCompleted->setChecked(false);
        pickNext("Fiona Ross");
        click(r, "SBUserID");
        clickRadio(r->RGSort, 0);
    });
    EXPECT_EQ(printed(), (QStringList{"Charlie-task", "Hotel-task", "Echo-task", "Alpha-task"}));
    run([&](Tf_Main_Task_Reports* r) {
        clickRadio(r->RGDates, 1);
        clickRadio(r->RGDateKind, 1);
        r->DTPStart->setDate(QDate(2015, 6, 16));
        r->DTPEnd->setDate(QDate(2015, 7, 5));
        pickNext("Fiona Ross");
        click(r, "SBUserID");
        // Clear All empties the assignee, but the due range still applies. Of the nine tasks,
        // Delta (due 06/01) and Golf (NYCMT) stay out, and completed tasks are included.
        click(r, "BtnClearAll");
        EXPECT_TRUE(r->EUserID->text().isEmpty());
        clickRadio(r->RGSort, 3);
    });
    // BILLING ERROR, MISSING AMENITIES, ROOM NOT READY; ties by code.
    EXPECT_EQ(printed(), (QStringList{"Bravo-task", "Charlie-task", "Hotel-task", "Foxtrot-task",
                                      "Alpha-task", "Echo-task", "India-task"}));

    // A single date; nothing chosen to print is refused.
    run([&](Tf_Main_Task_Reports* r) {
        // A single created date of 06/15/2015 matches Foxtrot and Golf; Golf is at NYCMT and
        // Hotel's 06/15 is in 2014, leaving Foxtrot.
        r->DTPStart->setDate(QDate(2015, 6, 15));
        clickRadio(r->RGSort, 2);
    });
    EXPECT_EQ(printed(), QStringList{"Foxtrot-task"});
    // With neither status checked, the print is refused with one message, and the output count
    // below stays unchanged.
    onNextModal([&](QWidget* w) {
        auto* r = qobject_cast<Tf_Main_Task_Reports*>(w);
        ASSERT_NE(r, nullptr);
        r->CBPending->setChecked(false);
        r->CBCompleted->setChecked(false);
        services.dialogs.clear();
        click(r, "BtnPrint");
        EXPECT_EQ(services.dialogs.shown(), QStringList{"Please select at least one STATUS!"});
        click(r, "BtnExit");
    });
    const auto before = services.reports.outputs.size();
    click(menu, "SBReports");
    EXPECT_EQ(services.reports.outputs.size(), before);
}

TEST_P(TaskDialogs, AddFromListKeepsStandingTasksPerPropertyAndStartsANewTaskFromOne) {
    // A standing task of NYCMT, which the BOSHX list must not show, hence the zero count below.
    db().insert(Database::Corporate, "TTask_List",
                {{"PropertyID", "NYCMT"}, {"Department", "Front Office"}, {"Description", "Not ours"}});
    ASSERT_NE(logInAs("FRONT"), nullptr);
    click(menu, "SBAddFromList");
    Tf_Main_Task_List* l = board->listDialog();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(l->list()->recordCount(), 0);

    pickNext("Engineering");
    click(l, "SBDepartment");
    pickNext("Hugo Berg");
    click(l, "SBAssignedTo");
    l->CBLevel->setCurrentText("Low");
    type(l, "EDescription", "Test the fire alarm panel");
    // Keep stores the entry for BOSHX with the department, level and assignee ID, then empties the
    // description for the next entry.
    click(l, "BtnKeep");
    ASSERT_EQ(l->list()->recordCount(), 1);
    const auto kept = db().rows(Database::Corporate, "TTask_List", Filter::eq("PropertyID", "BOSHX"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].value("Department"), "Engineering");
    EXPECT_EQ(kept[0].value("Level"), "Low");
    EXPECT_EQ(kept[0].value("AssignedToUserID"), QString::number(house));
    EXPECT_TRUE(l->EDescription->text().isEmpty());

    l->DBGList->selectViewRow(0);
    // Add Task closes the list dialog and opens a new task prefilled from the entry, still in
    // insert mode and due on the clock's day.
    click(l, "BtnAddTask");
    settle();
    EXPECT_EQ(board->listDialog(), nullptr);
    Tf_Main_New_Task* d = board->taskDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(d->LTaskID->text(), "N/A");
    EXPECT_EQ(d->EDepartment->text(), "Engineering");
    EXPECT_EQ(d->EAssignedToName->text(), "Hugo Berg");
    EXPECT_EQ(d->MDescription->toPlainText(), "Test the fire alarm panel");
    EXPECT_TRUE(d->RBLow->isChecked());
    EXPECT_EQ(d->DTPDueDate->date(), QDate(2015, 6, 30));
    pickNext("ROOM NOT READY");  // Engineering has no category of its own: every type is offered
    click(d, "SBType");
    // The insert carries the entry's department into both tables; the standing entry stays in the
    // list.
    click(d, "BtnSave");
    const QString code = d->LTaskID->text();
    ASSERT_NE(code, "N/A");
    EXPECT_EQ(boardRow(code).value("Department"), "Engineering");
    expectSameTask(code);
    EXPECT_EQ(listed(), QStringList{code});
    click(d, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isEnabled());

    // The standing task stays for next time; removing it asks first.
    click(menu, "SBAddFromList");
    l = board->listDialog();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->list()->recordCount(), 1);
    l->DBGList->selectViewRow(0);
    // Remove asks first; Yes deletes only the BOSHX entry and leaves NYCMT's.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(l, "BtnRemove");
    EXPECT_EQ(db().count(Database::Corporate, "TTask_List", Filter::eq("PropertyID", "BOSHX")), 0);
    EXPECT_EQ(db().count(Database::Corporate, "TTask_List"), 1);
    click(l, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isEnabled());
}

}  // namespace

// "Assigned To" offers every active user of the company, who run to thousands: one statement reads
// them, inactive users left out, and they are listed by name as people sort names.
TEST_P(TaskDialogs, AssignedToListsTheActiveUsersByNameFromOneStatement) {
    // Lower-case and accented first names and two Adamses exercise the name order; BOLD is
    // inactive and must not appear, and ZADAMS has only a personal address.
    const struct {
        const char *login, *first, *last, *status, *hotelEmail, *email;
    } users[] = {{"ZADAMS", "Zoe", "Adams", "True", "", "zoe@home.test"},
                 {"AZIMMER", "anna", "Zimmer", "True", "anna@hotel.test", ""},
                 {"EBLANC", "\u00c9mile", "Blanc", "True", "", ""},
                 {"BOLD", "Bob", "Old", "False", "bob@hotel.test", ""},
                 {"AADAMS", "Anna", "Adams", "True", "", ""}};
    for (const auto& u : users)
        db().addUser(QString::fromUtf8(u.login), QStringLiteral("PW"),
                     {{"UserName", QString::fromUtf8(u.first)}, {"UserLastName", QString::fromUtf8(u.last)},
                      {"UserStatus", QString::fromUtf8(u.status)}, {"UserDepartment", "Housekeeping"},
                      {"UserHotelEmail", QString::fromUtf8(u.hotelEmail)}, {"UserEmail", QString::fromUtf8(u.email)}});
    ASSERT_NE(logInAs("FRONT"), nullptr);
    // Fiona Ross and Hugo Berg are listed too. The expected order comes from
    // QString::localeAwareCompare, with stable_sort keeping equal names in their given order.
    QStringList expected{"Fiona Ross", "Hugo Berg", "Zoe Adams", "anna Zimmer", QString::fromUtf8("\u00c9mile Blanc"),
                         "Anna Adams"};
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    QStringList listed;
    // The picker is modal, so its rows are read and Zoe is chosen inside the onNextModal action,
    // before pickUser returns.
    onNextModal([&listed](QWidget* w) {
        auto* picker = qobject_cast<PickDialog*>(w);
        ASSERT_NE(picker, nullptr);
        for (int r = 0; r < picker->LVItems->rowCount(); ++r) listed << picker->LVItems->item(r, 0)->text();
        const auto zoe = picker->LVItems->findItems("Zoe Adams", Qt::MatchExactly);
        ASSERT_FALSE(zoe.isEmpty());
        // Columns 1 and 2 hold the login and the department.
        EXPECT_EQ(picker->LVItems->item(zoe.first()->row(), 1)->text(), "ZADAMS");
        EXPECT_EQ(picker->LVItems->item(zoe.first()->row(), 2)->text(), "Housekeeping");
        picker->LVItems->selectRow(zoe.first()->row());
        click(picker, QStringLiteral("BtnSelect"));
    });
    const auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    };
    const int before = statements();
    // Only pickUser runs between the two counts, so the whole list must come from a single
    // statement across the three connections.
    const std::optional<PickedUser> picked = pickUser(menu);
    EXPECT_EQ(statements() - before, 1);
    EXPECT_EQ(listed, expected);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->name, "Zoe Adams");
    EXPECT_EQ(picked->email, "zoe@home.test");  // no work address: the personal one
}

// Instantiates every TaskDialogs test once for each engine that testEngines() reports.
TAVOLIN_ON_EVERY_ENGINE(TaskDialogs);
