/*
 * Drives the associate SOP and associate report windows, reached from the users window, and checks
 * what they show, the rows they write to TUser_SOP and the reports they produce. Before each test
 * the AssociateRecords fixture adds three users and three SOPs. openIssued and openReports open
 * the users window for a login, click one button and return the window that became visible, or
 * nullptr when the users window did not open. Each test clicks through a window and then checks
 * three things: the dialog texts recorded by services.dialogs, the templates and PDF text recorded
 * by services.reports, and the rows read back from the tables. TAVOLIN_ON_EVERY_ENGINE
 * instantiates these parameterized tests.
 */
#include "ScheduleFixture.h"

#include <QProgressBar>
#include <QTest>
#include <algorithm>

#include "reports/ReportPreview.h"

#include "data/TableObject.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "schedule/fUser_Reports.h"
#include "schedule/fUser_SOP.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class AssociateRecords : public ScheduleTest {
protected:
    // Grace Kim and Oliver Ng share Front Office and Hana Sato is in Housekeeping, all homed at
    // BOSHX; the reports below decide which SOPs and events to list from these departments.
    void SetUp() override {
        ScheduleTest::SetUp();
        kim = db().addUser("GKIM", "PW", {{"UserName", "Grace"}, {"UserLastName", "Kim"},
                                          {"UserDepartment", "Front Office"}, {"UserHomeProperty", "BOSHX"}},
                           {}, {"BOSHX"});
        ng = db().addUser("ONG", "PW", {{"UserName", "Oliver"}, {"UserLastName", "Ng"},
                                        {"UserDepartment", "Front Office"}, {"UserHomeProperty", "BOSHX"}},
                          {}, {"BOSHX"});
        sato = db().addUser("HSATO", "PW", {{"UserName", "Hana"}, {"UserLastName", "Sato"},
                                            {"UserDepartment", "Housekeeping"}, {"UserHomeProperty", "BOSHX"}},
                            {}, {"BOSHX"});
        // Only the fire drill has AllDepartments set to True, which is why it shows in the Front
        // Office list as well as under Housekeeping, where linen count also belongs.
        for (auto [name, department, all] : {std::tuple{"Check-in", "Front Office", "False"},
                                             std::tuple{"Fire drill", "Housekeeping", "True"},
                                             std::tuple{"Linen count", "Housekeeping", "False"}})
            sops << add("TSOP", {{"SOPName", name}, {"Objective", QStringLiteral("Why %1").arg(name)},
                                {"Standard", QStringLiteral("How well %1").arg(name)},
                                {"Procedure", QStringLiteral("Steps of %1").arg(name)}, {"EffectiveDate", "01/15/2015"},
                                {"Department", department}, {"AllDepartments", all}});
    }
    // Opens the SOP list of GKIM through BtnSOPs; returns nullptr when openUsers fails, otherwise
    // whatever Tf_User_SOP window is visible once events settle.
    Tf_User_SOP* openIssued() {
        if (!openUsers(QStringLiteral("GKIM")))
            return nullptr;
        click(users, QStringLiteral("BtnSOPs"));
        settle();
        return visibleWindow<Tf_User_SOP>();
    }
    // Same path as openIssued, but for any login and through BtnReports.
    Tf_User_Reports* openReports(const QString& login) {
        if (!openUsers(login))
            return nullptr;
        click(users, QStringLiteral("BtnReports"));
        settle();
        return visibleWindow<Tf_User_Reports>();
    }
    // The name written is Grace for kim and Oliver for every other ID, and the department is
    // always Front Office, so this is meant for kim and ng only; the comment, e.g. "Late on
    // 12/14/2015", is the text the report tests look for in the PDF.
    void attendance(qint64 user, const char* day, const char* type) {
        add("TAttendance", {{"UserID", QString::number(user)}, {"IncidentDate", day}, {"FileType", type},
                            {"UserName", user == kim ? "Grace" : "Oliver"}, {"UserDepartment", "Front Office"},
                            {"IncidentComments", QStringLiteral("%1 on %2").arg(type, day)}});
    }

    // Row IDs returned by addUser; zero until SetUp runs.
    qint64 kim = 0;
    // The SOPs' IDs: check-in, fire drill, linen count.
    QList<qint64> sops;
    qint64 ng = 0;
    qint64 sato = 0;
};

TEST_P(AssociateRecords, IssuingListsTheDepartmentsSOPsAndWritesOneRow) {
    Tf_User_SOP* list = openIssued();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "User's SOP");
    // While the SOP window is open the users window stays disabled; BtnExit at the end enables it
    // again.
    EXPECT_FALSE(users->isEnabled());
    EXPECT_EQ(list->DBGUserSOP->model()->rowCount(), 0);
    click(list, "BtnIssue");
    settle();
    Tf_User_SOP_Issue* issue = list->issueWindow();
    ASSERT_TRUE(issue && issue->isVisible());
    EXPECT_EQ(issue->windowTitle(), "Issue New SOP to selected associate");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(issue->EDepartment->text(), "Front Office");
    // Front Office sees its own Check-in plus the all-departments fire drill, not Housekeeping's
    // linen count; CBViewAll drops the department filter and shows all three.
    EXPECT_EQ(column(issue->DBGSOPs, 1), (QStringList{"Check-in", "Fire drill"}));
    issue->CBViewAll->setChecked(true);
    EXPECT_EQ(column(issue->DBGSOPs, 1), (QStringList{"Check-in", "Fire drill", "Linen count"}));
    issue->CBViewAll->setChecked(false);
    // Button1 drops down the department grid, and row 1 of it is Housekeeping with this data.
    click(issue, "Button1");
    ASSERT_TRUE(issue->DBGDepartments->isVisible());
    clickCell(issue->DBGDepartments, 1, 0);
    EXPECT_EQ(issue->EDepartment->text(), "Housekeeping");
    EXPECT_EQ(column(issue->DBGSOPs, 1), (QStringList{"Fire drill", "Linen count"}));

    // With nothing selected BtnSelect only warns and writes no row.
    issue->DBGSOPs->clearSelection();
    click(issue, "BtnSelect");
    EXPECT_EQ(services.dialogs.last(), "Please select an SOP to issue!");
    EXPECT_TRUE(rows("TUser_SOP").isEmpty());

    // The fixed clock is what gives IssuedDate 03/06/2015 and, in 12-hour form, IssuedTime 04:45
    // PM.
    services.clock.set(QDateTime(QDate(2015, 3, 6), QTime(16, 45)));
    // View row 1 of the Housekeeping list is Linen count, whose ID is sops[2].
    issue->DBGSOPs->selectViewRow(1);
    click(issue, "BtnSelect");
    settle();
    // Selecting closes the issue window and gives control back to the list.
    EXPECT_FALSE(list->issueWindow());
    EXPECT_TRUE(list->isEnabled());
    const auto issued = rows("TUser_SOP");
    ASSERT_EQ(issued.size(), 1);
    // IssuedByID and IssuedByIDName come from the fixture's logged-in user, not from the associate
    // the SOP is issued to.
    const QVariantMap expected{{"UserID", QString::number(kim)},
                               {"SOPID", QString::number(sops.value(2))},
                               {"SOPName", "Linen count"},
                               {"IssuedDate", "03/06/2015"},
                               {"IssuedTime", "04:45 PM"},
                               {"IssuedByID", QString::number(userId)},
                               {"IssuedByIDName", "MANAGER"}};
    // Every field is compared as text, with its key printed on a failure.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(issued[0].value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(column(list->DBGUserSOP, 2), QStringList{"Linen count"});
    EXPECT_EQ(list->DBTIssuedByIDName->text(), "MANAGER");
    EXPECT_EQ(list->DBTIssuedTime->text(), "04:45 PM");

    // Printed as the SOP stands.
    click(list, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\SOP.fr3"});
    const QString text = pdfText(services.reports.last().pdfFile).simplified();
    for (const char* part : {"Harborview Suites Boston", "Linen count", "Why Linen count", "How well Linen count",
                             "Steps of Linen count", "01/15/2015"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // Printing one SOP must leave the TSOP table unfiltered afterwards.
    EXPECT_FALSE(DM->TSOP->filtered());

    // Answering No to the confirmation keeps the row; answering Yes then deletes it.
    services.dialogs.answer(Answer::No);
    click(list, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this SOP from the associate's record!");
    EXPECT_EQ(rows("TUser_SOP").size(), 1);
    services.dialogs.answer(Answer::Yes);
    click(list, "BtnDelete");
    EXPECT_TRUE(rows("TUser_SOP").isEmpty());
    // With the list now empty both buttons only warn, one dialog each, in the order they were
    // clicked.
    services.dialogs.clear();
    click(list, "BtnPrint");
    click(list, "BtnDelete");
    EXPECT_EQ(services.dialogs.shown(), (QStringList{"Select an SOP to print!", "Please select an SOP to delete!"}));
    click(list, "BtnExit");
    settle();
    EXPECT_TRUE(users->isEnabled());
}

TEST_P(AssociateRecords, AttendanceReportOfOneAssociateOverAYearEnd) {
    attendance(kim, "12/14/2015", "Late");       // before the range
    attendance(kim, "12/28/2015", "Call Out");
    attendance(kim, "01/04/2016", "No Show");
    attendance(kim, "1/9/2016", "Late");         // as an older version typed it: no date, not listed
    attendance(kim, "01/20/2016", "Late");       // after the range
    attendance(ng, "12/30/2015", "Late");        // another associate
    Tf_User_Reports* r = openReports("GKIM");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(users->isEnabled());
    // The range 12/20/2015 to 01/10/2016 crosses the year end: of kim's five events only
    // 12/28/2015 and 01/04/2016 fall inside and have a proper date, giving Records: 2.
    r->RBRange->setChecked(true);
    r->DTPFrom->setDate(QDate(2015, 12, 20));
    r->DTPTo->setDate(QDate(2016, 1, 10));
    click(r, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\UserAttendanceRPT.fr3"});
    const QString text = pdfText(services.reports.last().pdfFile).simplified();
    for (const char* part : {"Harborview Suites Boston", "Associate: GKIM - Grace Kim · 12/20/2015 - 01/10/2016",
                             "Call Out on 12/28/2015", "No Show on 01/04/2016", "Records: 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    // Events outside the range and ng's event must not appear anywhere in the text.
    for (const char* absent : {"12/14/2015", "01/20/2016", "12/30/2015"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;

    // The whole department, every date.
    r->RBDepartment->setChecked(true);
    // Department and all dates take in both associates: kim's five rows plus ng's one gives 6, so
    // the row dated 1/9/2016 counts in this total.
    r->RBAllDates->setChecked(true);
    click(r, "BtnPrint");
    const QString department = pdfText(services.reports.last().pdfFile).simplified();
    EXPECT_TRUE(department.contains("Department: Front Office · All Dates"));
    EXPECT_TRUE(department.contains("Records: 6"));
}

TEST_P(AssociateRecords, TheBarFollowsThePagesWhileTheReportIsMade) {
    // This makes 320 daily events from 01/01/2015, two in three for kim and the rest for ng,
    // alternating Late and No Show; across all associates that is enough for at least eight pages.
    for (int i = 0; i < 320; ++i) {
        const QByteArray day = dateText(QDate(2015, 1, 1).addDays(i)).toLatin1();
        attendance(i % 3 ? kim : ng, day.constData(), i % 2 ? "Late" : "No Show");
    }
    Tf_User_Reports* r = openReports("GKIM");
    ASSERT_NE(r, nullptr);
    r->RBAll->setChecked(true);
    r->RBAllDates->setChecked(true);
    // What the bar shows each time it is painted: its value and its maximum.
    struct Painted : QObject {
        QProgressBar* bar = nullptr;
        QList<std::pair<int, int>> seen;
        // Records each paint and returns false so the bar still paints normally.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen.append({bar->value(), bar->maximum()});
            return false;
        }
    } painted;
    painted.bar = r->PBPrinting;
    // The filter is on only around the click, so only paints made while the report is built are
    // seen.
    r->PBPrinting->installEventFilter(&painted);
    click(r, "BtnPrint");
    r->PBPrinting->removeEventFilter(&painted);

    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\UserAttendanceRPT.fr3"});
    const int pages = services.reports.last().pages;
    ASSERT_GE(pages, 8);
    EXPECT_TRUE(pdfText(services.reports.last().pdfFile).simplified().contains("Records: 320"));
    ASSERT_FALSE(painted.seen.isEmpty());
    // Shown busy first, then page after page up to the last one.
    EXPECT_EQ(painted.seen.first().second, 0);
    QList<int> values;
    // Only paints with a real range are collected, and each must count out of the report's page
    // total.
    for (const auto& [value, maximum] : painted.seen)
        if (maximum > 0) {
            EXPECT_EQ(maximum, pages);
            values << value;
        }
    // There is at least one paint per page, and the values never go down, running from 0 up to the
    // total.
    ASSERT_GE(values.size(), pages);
    EXPECT_TRUE(std::is_sorted(values.cbegin(), values.cend()));
    EXPECT_EQ(values.first(), 0);
    EXPECT_EQ(values.last(), pages);
    // The bar is hidden again once the report is done.
    EXPECT_FALSE(r->PBPrinting->isVisible());
}

// In the program's preview, the first page shows at once and the bar keeps moving while the rest of a
// long report is laid out, up to every page.
TEST_P(AssociateRecords, TheBarMovesWhileThePreviewLaysOutTheRest) {
    // 2400 rows make the report long enough that its layout spans many events while the preview is
    // already open.
    constexpr int Events = 2400;
    // The report engine factory is swapped for the program's PreviewReportEngine over the same
    // template folders; the recording factory is put back after the click.
    auto& reports = services.services().reports;
    const auto recording = reports;
    reports = [folders = services.reports.templateFolders()] { return std::make_unique<PreviewReportEngine>(folders); };
    Tf_User_Reports* r = openReports("GKIM");
    ASSERT_NE(r, nullptr);
    {
        // Written in one transaction: row by row with a commit each would take a minute.
        Transaction writes(DM->HotelConnection);
        // The rows go through the connection the transaction was opened on, so the one commit
        // after the loop covers all of them.
        TableObject events(QStringLiteral("TAttendance"), QStringLiteral("TAttendance"), DM->HotelConnection);
        events.open();
        for (int i = 0; i < Events; ++i) {
            const QString day = dateText(QDate(2015, 1, 1).addDays(i));
            const QString type = i % 2 ? QStringLiteral("Late") : QStringLiteral("No Show");
            events.insert();
            for (const auto& [column, value] : {std::pair{"UserID", QString::number(i % 3 ? kim : ng)},
                                                {"IncidentDate", day},
                                                {"FileType", type},
                                                {"UserName", QString::fromLatin1(i % 3 ? "Grace" : "Oliver")},
                                                {"UserDepartment", QStringLiteral("Front Office")},
                                                {"IncidentComments", QStringLiteral("%1 on %2").arg(type, day)}})
                events.set(QLatin1String(column), value);
            events.post();
        }
        events.close();
        writes.commit();
    }
    r->RBAll->setChecked(true);
    r->RBAllDates->setChecked(true);
    // What the bar shows each time it is painted, and what the preview had done by then.
    struct Seen {
        int value, maximum;
        bool laidOut;
        qsizetype pagesPainted;
    };
    struct Painted : QObject {
        QProgressBar* bar = nullptr;
        QList<Seen> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Paint) return false;
            // The preview is looked up at each paint to record whether layout had ended and how
            // many pages it had painted; before the preview opens these are false and 0.
            const auto* preview = visibleWindow<ReportPreview>();
            seen.append({bar->value(), bar->maximum(), preview && preview->laidOut(), preview ? preview->paintedPages().size() : 0});
            return false;
        }
    } painted;
    painted.bar = r->PBPrinting;
    r->PBPrinting->installEventFilter(&painted);
    int pages = 0;
    // When the preview comes up as a modal window, waits up to 30 seconds for its layout to end,
    // takes its page count and closes it with reject.
    onNextModal([&pages](QWidget* modal) {
        auto* preview = qobject_cast<ReportPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([preview] { return preview->laidOut(); }, 30000));
        settle();
        pages = preview->pageCount();
        preview->reject();
    });
    click(r, "BtnPrint");
    r->PBPrinting->removeEventFilter(&painted);
    reports = recording;

    ASSERT_GE(pages, 60);
    // While the rest is laid out, with the first page already painted, the bar rises row after row.
    QList<int> laying;
    for (const Seen& s : painted.seen)
        if (s.maximum == Events) {
            EXPECT_FALSE(s.laidOut);
            EXPECT_GE(s.pagesPainted, 1);
            laying << s.value;
        }
    ASSERT_GE(laying.size(), 3);
    EXPECT_TRUE(std::is_sorted(laying.cbegin(), laying.cend()));
    EXPECT_LT(laying.first(), laying.last());
    // A value that rises but stays below 2400 shows these paints happened during layout, not only
    // at its end.
    EXPECT_LT(laying.last(), Events);
    // Then every page is done.
    ASSERT_FALSE(painted.seen.isEmpty());
    // The final paint has switched to pages, with value and maximum both equal to the preview's
    // page count.
    EXPECT_EQ(painted.seen.last().value, pages);
    EXPECT_EQ(painted.seen.last().maximum, pages);
    EXPECT_FALSE(r->PBPrinting->isVisible());
}

// However many events there are, and however long their comments, the report reads them in the same
// statements, and every comment is printed whole.
TEST_P(AssociateRecords, TheAttendanceReportRunsTheSameStatementsForManyEventsAsForFew) {
    // Sums the statements of all three connections, so an extra query on any of them shows in the
    // difference.
    const auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    };
    // Odd indexes belong to kim, and every fourth index starting at 1 gets the long comment, so 1,
    // 201 and 397 all carry it.
    const auto event = [this](int i) {
        const QString day = dateText(QDate(2015, 1, 1).addDays(i));
        QString comment = QStringLiteral("Called in at %1").arg(i);
        if (i % 4 == 1)
            comment += QStringLiteral(", the bus from the airport was late again and the shift lead was told before seven");
        add("TAttendance", {{"UserID", QString::number(i % 2 ? kim : ng)}, {"IncidentDate", day}, {"FileType", "Late"},
                            {"UserName", i % 2 ? "Grace" : "Oliver"}, {"UserDepartment", "Front Office"},
                            {"IncidentComments", comment}});
    };
    for (int i = 0; i < 3; ++i) event(i);
    Tf_User_Reports* r = openReports("GKIM");
    ASSERT_NE(r, nullptr);
    r->RBAll->setChecked(true);
    r->RBAllDates->setChecked(true);
    int ran[2] = {0, 0};
    // Prints once with 3 events and once with 400; the two counts must be equal and above zero, so
    // the statements run do not grow with the rows.
    for (const int many : {0, 1}) {
        if (many)
            for (int i = 3; i < 400; ++i) event(i);
        const int before = statements();
        click(r, "BtnPrint");
        ran[many] = statements() - before;
    }
    EXPECT_GT(ran[0], 0);
    EXPECT_EQ(ran[1], ran[0]);
    const QString pdf = services.reports.last().pdfFile;
    EXPECT_GE(services.reports.last().pages, 10);
    const QString text = pdfText(pdf, true).simplified();
    EXPECT_TRUE(text.contains("Records: 400"));
    // The long comments checked lie at the start, middle and end of the 400 rows, so none may be
    // cut on any page.
    for (int i : {1, 201, 397})
        EXPECT_TRUE(text.contains(QStringLiteral("Called in at %1, the bus from the airport was late again and the shift lead "
                                                 "was told before seven").arg(i)))
            << i;
}

TEST_P(AssociateRecords, SOPReportBadRangesAndDisciplinaryActions) {
    // One SOP row for kim in Front Office and one for sato in Housekeeping, so the department
    // report lists only Check-in.
    add("TUser_SOP", {{"UserID", QString::number(kim)}, {"SOPID", "1"}, {"SOPName", "Check-in"},
                      {"IssuedDate", "02/01/2015"}, {"IssuedByIDName", "BOSS"}});
    add("TUser_SOP", {{"UserID", QString::number(sato)}, {"SOPID", "3"}, {"SOPName", "Linen count"},
                      {"IssuedDate", "02/02/2015"}, {"IssuedByIDName", "BOSS"}});
    Tf_User_Reports* r = openReports("GKIM");
    ASSERT_NE(r, nullptr);
    // No disciplinary rows exist, so this choice only warns.
    r->RBDisciplinary->setChecked(true);
    click(r, "BtnPrint");
    EXPECT_EQ(services.dialogs.last(), "There are no disciplinary actions recorded in the system.");
    r->RBSOP->setChecked(true);
    r->RBRange->setChecked(true);
    // A From date after the To date is refused before any report is shown.
    r->DTPFrom->setDate(QDate(2015, 3, 1));
    r->DTPTo->setDate(QDate(2015, 2, 1));
    click(r, "BtnPrint");
    EXPECT_EQ(services.dialogs.last(), "The To date cannot be before the From date!");
    EXPECT_TRUE(services.reports.shownTemplates().isEmpty());

    // All associates over all dates take in both rows, giving SOPs issued: 2.
    r->RBAll->setChecked(true);
    r->RBAllDates->setChecked(true);
    click(r, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\UserSOPRPT.fr3"});
    const QString everyone = pdfText(services.reports.last().pdfFile).simplified();
    EXPECT_TRUE(everyone.contains("Check-in"));
    EXPECT_TRUE(everyone.contains("Linen count"));
    EXPECT_TRUE(everyone.contains("SOPs issued: 2"));
    // Department keeps all dates and narrows the rows to GKIM's Front Office.
    r->RBDepartment->setChecked(true);
    click(r, "BtnPrint");
    const QString department = pdfText(services.reports.last().pdfFile).simplified();
    EXPECT_TRUE(department.contains("Check-in"));
    EXPECT_FALSE(department.contains("Linen count"));
    // BtnCancel closes the reports window, which enables the users window again.
    click(r, "BtnCancel");
    settle();
    EXPECT_TRUE(users->isEnabled());
}

TAVOLIN_ON_EVERY_ENGINE(AssociateRecords);

}  // namespace
}  // namespace tavolin::test
