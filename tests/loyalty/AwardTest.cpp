/*
 * Drives the awards-tracking window end to end through the Awards fixture. Each test seeds request
 * rows with addRequest or writeRows and opens the window from the main menu. It then clicks
 * commands, types into filters and answers scripted dialogs, checking the dialog texts, the listed
 * IDs, the stored rows and the messages the loopback SMTP server received. Submission runs as a
 * job, so tests that submit call waitForJob before reading results. Fixture variants change the
 * mail security setting or withhold the submit right. The last test counts statements, exchanges
 * and connects to show that paging keeps the cost flat as rows grow.
 */
#include <QFont>
#include <QHeaderView>
#include <QScreen>
#include <QTcpServer>

#include "AwardFixture.h"
#include "ModuleCounts.h"
#include "PdfText.h"
#include "data/Catalogue.h"
#include "data/RowWriter.h"
#include "loyalty/fAward_Details.h"
#include "host/LoginState.h"
#include "loyalty/AwardRules.h"
#include "mail/MailSender.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// Uses AwardTest's setup unchanged; the empty subclass only gives the parameterized tests their
// own suite name for the instantiation at the end.
class Awards : public AwardTest {};

// The real sender, but the third message goes to a port where no server listens.
class ThirdRefused final : public MailSender {
public:
    // Asks the OS for a free loopback port by listening on port 0. The probe is destroyed when the
    // constructor returns, so the port is closed and a connect to it is refused rather than left
    // waiting.
    explicit ThirdRefused(std::unique_ptr<MailSender> real) : real_(std::move(real)) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort_ = probe.serverPort();
    }
    // Counts every send, and only the third gets a copy of the account with the port replaced.
    // Sends one, two, four and on reach the real server with the account untouched.
    void send(const MailAccount& account, const MailMessage& message) override {
        MailAccount to = account;
        if (++sends_ == 3)
            to.port = closedPort_;
        real_->send(to, message);
    }

private:
    // Owns the wrapped sender, which is moved out of the services so this decorator takes its
    // place for the rest of the test.
    std::unique_ptr<MailSender> real_;
    int sends_ = 0;
    int closedPort_ = 0;
};

// An urgent flag overrides the green-choice subject and falls back to the courtesy wording with an
// urgent prefix. Any other description gives the plain courtesy subject.
TEST(AwardRules, UrgentThenGreenChoiceThenCourtesySubject) {
    awards::Request r;
    r.ComplaintDescription = "MAKE A GREEN CHOICE";
    EXPECT_EQ(awards::requestSubject(r, "BOSHX"), "MAGC Starpoints from Property: BOSHX");
    r.UrgentRequest = "URGENT REQUEST";
    EXPECT_EQ(awards::requestSubject(r, "BOSHX"), "URGENT REQUEST - Courtesy Starpoints from Property: BOSHX");
    // Resets the request so the urgent flag from the previous case does not carry over into the
    // last one.
    r = {};
    r.ComplaintDescription = "LONG CHECK-IN";
    EXPECT_EQ(awards::requestSubject(r, "BOSHX"), "Courtesy Starpoints from Property: BOSHX");
}

// Seeds four waiting requests and one request of each other status, so the first tab lists four
// and each other tab lists one.
TEST_P(Awards, TabsListTheirStatusAndTheFilterNarrowsByPrefixes) {
    const qint64 john = addRequest("JOHN", "SMITH", "NOT SUBMITTED");
    const qint64 joan = addRequest("JOANNA", "SMALL", "NOT SUBMITTED", {{"AwardsNumber", "99887"}});
    addRequest("JOHN", "BAKER", "NOT SUBMITTED");
    addRequest("MARY", "SMITH", "NOT SUBMITTED");
    const qint64 sent = addRequest("JOHN", "SMITH", "SUBMITTED");
    const qint64 done = addRequest("LEO", "KIM", "RECEIVED");
    openWindow();
    EXPECT_EQ(window->windowTitle(), "Awards Tracking ");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->Tabs->currentIndex(), 0);
    // The current tab's caption is red and the others keep their own colour; switching tabs moves
    // the red to the new current tab.
    EXPECT_EQ(window->Tabs->tabTextColor(0), QColor(Qt::red));
    EXPECT_EQ(window->Tabs->tabTextColor(1), QColor(89, 70, 121));
    EXPECT_EQ(listed().size(), 4);
    window->Tabs->setCurrentIndex(1);
    EXPECT_EQ(listed(), QList<qint64>{sent});
    EXPECT_EQ(window->Tabs->tabTextColor(1), QColor(Qt::red));
    window->Tabs->setCurrentIndex(2);
    EXPECT_EQ(listed(), QList<qint64>{done});
    window->Tabs->setCurrentIndex(0);

    // Filters are upper-cased as typed and match by prefix. SM keeps both SMITH and SMALL; adding
    // JO on the first name drops MARY SMITH; the request-number prefix 998 then leaves only the
    // row stored with 99887.
    type(window, "EFilterLastName", "sm");
    EXPECT_EQ(window->EFilterLastName->text(), "SM");
    type(window, "EFilterName", "jo");
    EXPECT_EQ(listed(), (QList<qint64>{john, joan}));
    type(window, "EFilterSPGNumber", "998");
    EXPECT_EQ(listed(), QList<qint64>{joan});
    click(window, "BtnResetFilter");
    EXPECT_EQ(window->EFilterName->text(), "");
    EXPECT_EQ(listed().size(), 4);

    // Offline: the list stays as it is.
    services.network.online = false;
    // Clears the recorded dialogs so last() reflects only what the offline filter step shows.
    services.dialogs.clear();
    type(window, "EFilterName", "MA");
    EXPECT_EQ(services.dialogs.last(), "No internet connection detected - Verify your internet connection!");
    EXPECT_EQ(listed().size(), 4);
    click(window, "SBAddNew");
    EXPECT_EQ(services.dialogs.last(), "Unable to proceed - NO INTERNET CONNECTION DETECTED!");
    EXPECT_FALSE(visibleWindow<Tf_Award_NewEdit>());
    services.network.online = true;

    // The window fits the screen; Exit gives the main window back.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
    (void)screen;
    // Exit closes the awards window, and the main menu, hidden while it was open, is visible again
    // once the event loop settles.
    click(window, "SBExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

TEST_P(Awards, RefusalsOfDeleteSubmitAndProcessedComeInOrder) {
    const qint64 waiting = addRequest("JOHN", "SMITH", "NOT SUBMITTED");
    const qint64 sent = addRequest("ANA", "LIMA", "SUBMITTED");
    const qint64 done = addRequest("LEO", "KIM", "RECEIVED");
    openWindow();
    // Each case picks a tab and either clears the selection or selects one request, then expects
    // exactly one refusal dialog for the command clicked.
    const struct {
        int tab;
        qint64 id;  // 0: no row selected
        const char* command;
        const char* refusal;
    } cases[] = {
        {0, 0, "SBDeleteSelected", "Please select an entry to delete."},
        {0, 0, "SBSubmitSelected", "Please select an entry to submit!"},
        {0, 0, "SBSubmitAll", "Please select an entry to submit!"},
        {0, 0, "SBCheckProcessed", "Please select an item to check as processed!"},
        {0, 0, "SBViewDetails", "Please select an entry to View."},
        {1, sent, "SBDeleteSelected", "This request has already been processed or submitted and cannot be deleted!"},
        {1, sent, "SBSubmitSelected", "This request was already SUBMITTED!"},
        {1, sent, "SBSubmitAll", "These items were already SUBMITTED!"},
        {2, done, "SBDeleteSelected", "This request has already been processed or submitted and cannot be deleted!"},
        {2, done, "SBSubmitSelected", "This request was already PROCESSED!"},
        {2, done, "SBSubmitAll", "These items were already PROCESSED!"},
        {2, done, "SBCheckProcessed", "This item was already checked as PROCESSED!"},
        {0, waiting, "SBCheckProcessed",
         "Please submit selected item for processing before checking it as processed!!!"},
    };
    for (const auto& c : cases) {
        window->Tabs->setCurrentIndex(c.tab);
        if (c.id)
            select(c.id);
        else
            window->DBGAwards->clearSelection();
        services.dialogs.clear();
        click(window, c.command);
        // Compares the whole list of dialogs shown, so a refusal followed by any further prompt or
        // confirmation fails the case.
        EXPECT_EQ(services.dialogs.shown(), QStringList{c.refusal}) << c.command << " " << c.id;
    }
    // None of the refused commands changed a status or sent any mail.
    EXPECT_EQ(request(waiting)["SubmitEmail"].toString(), "NOT SUBMITTED");
    EXPECT_EQ(request(sent)["SubmitEmail"].toString(), "SUBMITTED");
    EXPECT_EQ(request(done)["SubmitEmail"].toString(), "RECEIVED");
    EXPECT_TRUE(smtp->messages().isEmpty());

    // Delete asks, and removes the waiting request on Yes only.
    window->Tabs->setCurrentIndex(0);
    select(waiting);
    // Answered No, the confirmation shows but the row survives. Only the second click, answered
    // Yes, deletes it and empties the waiting tab, which held no other row.
    services.dialogs.answer(Answer::No);
    click(window, "SBDeleteSelected");
    EXPECT_EQ(services.dialogs.last(), "Would you like to delete the selected request?!");
    EXPECT_FALSE(request(waiting).isEmpty());
    services.dialogs.answer(Answer::Yes);
    click(window, "SBDeleteSelected");
    EXPECT_TRUE(request(waiting).isEmpty());
    EXPECT_TRUE(listed().isEmpty());

    // Processed: stamped with the user on Yes.
    window->Tabs->setCurrentIndex(1);
    select(sent);
    // The clock is frozen so the stamp can be compared: a 16:45 time is stored as 04:45 PM, and
    // the date is stored in MM/dd/yyyy form.
    services.clock.set(QDateTime(QDate(2015, 7, 3), QTime(16, 45, 0)));
    services.dialogs.answer(Answer::Yes);
    click(window, "SBCheckProcessed");
    EXPECT_EQ(services.dialogs.last(), "ATTENTION: By selecting this option you are reporting that you received "
                                       "confirmation that this request was processed!");
    const QVariantMap r = request(sent);
    EXPECT_EQ(r["SubmitEmail"].toString(), "RECEIVED");
    EXPECT_EQ(r["ReceivedDate"].toString(), "07/03/2015");
    EXPECT_EQ(r["ReceivedTime"].toString(), "04:45 PM");
    EXPECT_EQ(r["ReceivedUserName"].toString(), "MANAGER");
    EXPECT_EQ(r["ReceivedUserID"].toString(), QString::number(userId));
}

TEST_P(Awards, SubmitAllSendsEachListedRequestLineForLineOverImplicitTls) {
    const qint64 urgent = addRequest("JOHN", "SMITH", "NOT SUBMITTED",
                                     {{"UrgentRequest", "URGENT REQUEST"}, {"AmountPoints", "2500"}});
    const qint64 green = addRequest("ANA", "LIMA", "NOT SUBMITTED",
                                    {{"AwardsNumber", "5551"},
                                     {"AmountPoints", "1000"},
                                     {"CompaintReceivedMethod", "Make a Green Choice"},
                                     {"MAGCDate", "06/30/2015"},
                                     {"MAGCCards", "2"},
                                     {"ComplaintType", "MAKE A GREEN CHOICE"},
                                     {"ComplaintDescription", "MAKE A GREEN CHOICE"},
                                     {"Description", "07/01/2015 - 500 Make a Green Choice Points\n"
                                                     "07/02/2015 - 500 Make a Green Choice Points\n"}});
    openWindow();
    select(urgent);
    // Records the progress caption each time the bar moves above zero, giving one entry per
    // request processed.
    QStringList progress;
    QObject::connect(window->PBProgress, &QProgressBar::valueChanged, window,
            [&](int v) {
                                if (v > 0)
                                    progress << window->LProgress->text();
                            });
    services.dialogs.answer(Answer::Yes);
    // Freezing the clock makes both requests carry the same submitted date and time.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(8, 15, 0)));
    click(window, "SBSubmitAll");
    EXPECT_EQ(services.dialogs.last(),
              "ATTENTION: Please confirm you would like to submit ALL items? This action cannot be resversed!!!");
    // Blocked while it runs, and the window cannot be closed.
    EXPECT_TRUE(window->submitting());
    EXPECT_TRUE(window->GBProgress->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{window->DBGAwards, window->Tabs, window->EFilterName,
                                                      window->SBAddNew, window->SBExit})
        EXPECT_FALSE(w->isEnabled());
    // A close attempt while the job runs is refused, and the window stays visible.
    window->close();
    EXPECT_TRUE(window->isVisible());
    waitForJob();
    // Two requests were listed, so progress reads 1 of 2 and then 2 of 2. Afterwards the progress
    // box hides, the grid is enabled again and both rows have left the waiting tab.
    EXPECT_EQ(progress, (QStringList{"Processing 1 of 2...", "Processing 2 of 2..."}));
    EXPECT_FALSE(window->GBProgress->isVisible());
    EXPECT_TRUE(window->DBGAwards->isEnabled());
    EXPECT_EQ(services.dialogs.last(), "All Requests successfully Submitted!");
    EXPECT_TRUE(listed().isEmpty());

    const auto mails = smtp->messages();
    ASSERT_EQ(mails.size(), 2);
    // The signature joins the user's name and title, the hotel name, address lines, phone and fax
    // with CRLF line ends, as the fixture's settings supply them.
    const QString signature = "Cordially,\r\n\r\nCarla Mendes\r\nFront Office Manager\r\n\r\n"
                              "Harborview Suites Boston\r\n1 Harbor Way Suite 5 Boston - MA - 02110\r\n"
                              "Phone: 617-555-0100  Fax: 617-555-0101";
    // The mail goes over implicit TLS and authenticates as the system account. It is sent from the
    // logged-in user's address and name to the two configured recipients.
    EXPECT_EQ(mails[0].tls, "implicit");
    EXPECT_EQ(mails[0].authUser, "points@corp.test");
    EXPECT_EQ(mails[0].fromAddress, "carla@harbor.test");
    EXPECT_EQ(mails[0].fromName, "Carla Mendes");
    EXPECT_EQ(mails[0].rcptTo, (QStringList{"starpoints@chain.test", "dof@harbor.test"}));
    EXPECT_EQ(mails[0].headers["Subject"], "URGENT REQUEST - Courtesy Starpoints from Property: BOSHX");
    // The urgent request has no green-choice fields, so its body opens with the points line. The
    // account number and the nature of request come from addRequest's defaults, not from this
    // test.
    EXPECT_EQ(mails[0].body.trimmed(),
              "Please Add 2500 SPG Points to account number: 41234567\r\n\r\n"
              "Guest Name: JOHN SMITH\r\n\r\nProperty ID: BOSHX\r\n\r\n"
              "Nature of Request:\r\nFRONT DESK > LONG CHECK-IN\r\n\r\n" +
                  signature);
    EXPECT_EQ(mails[1].headers["Subject"], "MAGC Starpoints from Property: BOSHX");
    // The green-choice request opens with the opt-in line and arrival date instead. It ends with
    // its Description lines, converted from LF to CRLF, under the eligible-dates heading.
    EXPECT_EQ(mails[1].body.trimmed(),
              "THIS GUEST OPTED IN FOR THE MAKE A GREEN CHOICE PROGRAM\r\n\r\nGuest arrival Date: 06/30/2015\r\n\r\n"
              "Please Add 1000 SPG Points to account number: 5551\r\n\r\n"
              "Guest Name: ANA LIMA\r\n\r\nProperty ID: BOSHX\r\n\r\n"
              "Summary of MAGC Eligible Dates:\r\n07/01/2015 - 500 Make a Green Choice Points\r\n"
              "07/02/2015 - 500 Make a Green Choice Points\r\n\r\n" +
                  signature);
    for (qint64 id : {urgent, green}) {
        const QVariantMap r = request(id);
        EXPECT_EQ(r["SubmitEmail"].toString(), "SUBMITTED");
        EXPECT_EQ(r["SubmittedDate"].toString(), "07/01/2015");
        EXPECT_EQ(r["SubmittedTime"].toString(), "08:15 AM");
        EXPECT_EQ(r["SubmittedUserName"].toString(), "MANAGER");
        EXPECT_EQ(r["SubmittedUserID"].toString(), QString::number(userId));
    }
}

TEST_P(Awards, SubmitAllOnAFilteredListSubmitsOnlyTheListedRows) {
    QList<qint64> smiths;
    // Three SMITH rows, then a BAKER row the filter excludes and a SMYTHE row it includes.
    for (const char* first : {"JOHN", "JOANNA", "JOE"}) smiths << addRequest(first, "SMITH", "NOT SUBMITTED");
    const qint64 other = addRequest("JOHN", "BAKER", "NOT SUBMITTED");
    // Sent meanwhile by another workstation: not sent again.
    const qint64 elsewhere = addRequest("JOHN", "SMYTHE", "NOT SUBMITTED");
    openWindow();
    // SM matches the three SMITH rows and SMYTHE, so four rows are listed while BAKER is out.
    type(window, "EFilterLastName", "SM");
    ASSERT_EQ(listed().size(), 4);
    select(smiths[0]);
    // Marks one listed row as submitted after the window read the list, as another workstation
    // would.
    updateRows(*DM->HotelConnection, "TAwards", Filter::eq("ID", elsewhere),
               {{"SubmitEmail", "SUBMITTED"}, {"SubmittedUserName", "FRONT2"}});
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitAll");
    waitForJob();
    EXPECT_EQ(services.dialogs.last(), "All Requests successfully Submitted!");
    // Three mails only: the row changed elsewhere is skipped, and the other user's stamp on it is
    // left intact.
    EXPECT_EQ(smtp->messages().size(), 3);
    for (qint64 id : smiths) EXPECT_EQ(request(id)["SubmitEmail"].toString(), "SUBMITTED");
    EXPECT_EQ(request(other)["SubmitEmail"].toString(), "NOT SUBMITTED");
    EXPECT_EQ(request(elsewhere)["SubmittedUserName"].toString(), "FRONT2");
}

TEST_P(Awards, AFailingSendStopsThereAndKeepsWhatWasSubmitted) {
    QList<qint64> ids;
    for (const char* first : {"A", "B", "C", "D", "E"}) ids << addRequest(first, "SMITH", "NOT SUBMITTED");
    openWindow();
    select(ids[0]);
    // The third request finds no server: its connection is refused.
    services.services().mail = std::make_unique<ThirdRefused>(std::move(services.services().mail));
    int turns = 0;
    // A zero-interval timer fires once per event-loop turn.
    QTimer ticker;
    // Counted only while the submission is under way: a send run on this thread would turn it not once.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (window->submitting()) ++turns;
    });
    ticker.start(0);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitAll");
    waitForJob();
    // Stopped before the checks so that later settling adds no more turns.
    ticker.stop();
    // The event loop kept turning while the mail went out.
    EXPECT_GT(turns, 0);
    const QString shown = services.dialogs.last();
    // The failure message names the third guest, then the sender's error text, which is not
    // compared. It ends with a summary saying two of the five requests went through.
    EXPECT_TRUE(shown.startsWith("The points request of C SMITH could not be e-mailed: ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\n2 of 5 requests were submitted; the others stay NOT SUBMITTED.")) << shown.toStdString();
    EXPECT_FALSE(services.dialogs.shown().contains("All Requests successfully Submitted!"));
    // Submission stops at the failure. Rows before it are SUBMITTED, the failing one and those
    // after it stay waiting, and those three remain listed with the commands enabled again.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(request(ids[i])["SubmitEmail"].toString(), i < 2 ? "SUBMITTED" : "NOT SUBMITTED") << i;
    EXPECT_FALSE(window->GBProgress->isVisible());
    EXPECT_TRUE(window->SBSubmitAll->isEnabled());
    EXPECT_EQ(listed(), (QList<qint64>{ids[2], ids[3], ids[4]}));
}

TEST_P(Awards, WithoutAddressesNothingIsSentAndTheRequestIsSubmitted) {
    // Empties the recipient list; Filter::ne on ID 0 matches every row with a nonzero ID.
    deleteRows(*DM->HotelConnection, "TAwards_Email_List", Filter::ne("ID", 0));
    const qint64 id = addRequest("JOHN", "SMITH", "NOT SUBMITTED");
    openWindow();
    select(id);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitSelected");
    // The confirmation is read from questions(), because last() will later hold the success
    // message.
    EXPECT_EQ(services.dialogs.questions().last(),
              "ATTENTION: Please confirm you would like to submit the selected item? This action cannot be "
              "resversed!!!");
    waitForJob();
    EXPECT_EQ(services.dialogs.last(), "Request successfully Submitted!");
    EXPECT_TRUE(smtp->messages().isEmpty());
    EXPECT_EQ(request(id)["SubmitEmail"].toString(), "SUBMITTED");
}

TEST_P(Awards, ALongListIsReadByPagesYetSortedFilteredAndSubmittedWhole) {
    // 450 waiting requests, their names and points in another order than their numbers.
    constexpr int Count = 450;
    QList<QVariantMap> rows;
    // Last names come from i*7 mod 450 and points from (i*13 mod 450 + 1)*10. Since 7 and 13 share
    // no factor with 450, names cover LAST000 to LAST449 and points 10 to 4500, each once, in an
    // order unlike insertion. For example, i=1 gives LAST007 and 140 points.
    for (int i = 0; i < Count; ++i)
        rows << QVariantMap{{"AwardDate", QDate(2014, 12, 1).addDays(i % 60).toString("MM/dd/yyyy")},
                            {"GuestName", "GUEST"},
                            {"GuestLastName", QStringLiteral("LAST%1").arg(i * 7 % Count, 3, 10, QChar(u'0'))},
                            {"AwardsNumber", QString::number(41000000 + i)},
                            {"AmountPoints", QString::number((i * 13 % Count + 1) * 10)},
                            {"SubmitEmail", "NOT SUBMITTED"}};
    writeRows(*DM->HotelConnection, *Catalogue::instance().table(Database::Property, "TAwards"), rows,
              OnConflict::Skip);
    // With no recipients, the final Submit All exercises the job without sending mail.
    deleteRows(*DM->HotelConnection, "TAwards_Email_List", Filter::ne("ID", 0));
    openWindow();
    DbGrid* grid = window->DBGAwards;
    QAbstractItemModel* view = grid->model();
    // One page is read; scrolling to its end reads the next.
    EXPECT_EQ(view->rowCount(), 200);
    grid->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->rowCount() == 400; })) << view->rowCount();

    // Clicks four pixels inside a section's heading, at the header's vertical middle, as a user
    // sorts.
    auto heading = [&](int section) {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 4, h->height() / 2));
    };
    // Reads up to count cells of one column from the top of the view, stopping early if fewer rows
    // are loaded.
    auto column = [&](int column, int count) {
        QStringList texts;
        for (int r = 0; r < count && r < view->rowCount(); ++r) texts << view->index(r, column).data().toString();
        return texts;
    };
    // Every request is in order, not only those read: last names as text, points as figures,
    // the same heading again turns the order round.
    const struct {
        int section;
        QStringList first;
    } sorts[] = {
        {5, {"LAST000", "LAST001", "LAST002"}},
        {5, {"LAST449", "LAST448", "LAST447"}},
        {8, {"10", "20", "30"}},
        {8, {"4500", "4490", "4480"}},
        {1, {"12/01/2014", "12/01/2014", "12/01/2014"}},
    };
    for (const auto& sort : sorts) {
        heading(sort.section);
        EXPECT_EQ(column(sort.section, 3), sort.first) << sort.section;
        EXPECT_EQ(view->rowCount(), 200) << sort.section;
    }
    // The heading of the sorted column is shown in bold.
    EXPECT_TRUE(grid->tableModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // Sorts by last name again, ascending, so the filtered rows can be compared in order.
    heading(5);

    // The filter narrows every request of the tab, in the order chosen.
    type(window, "EFilterLastName", "LAST44");
    // LAST44 as a prefix matches only LAST440 to LAST449, so asking for 20 rows yields those ten.
    EXPECT_EQ(column(5, 20), (QStringList{"LAST440", "LAST441", "LAST442", "LAST443", "LAST444", "LAST445", "LAST446",
                                          "LAST447", "LAST448", "LAST449"}));
    click(window, "BtnResetFilter");
    EXPECT_EQ(view->rowCount(), 200);

    // Submit All sends every listed request, also those not read yet.
    grid->selectViewRow(0);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitAll");
    waitForJob();
    EXPECT_EQ(services.dialogs.last(), "All Requests successfully Submitted!");
    // All 450 rows are submitted although only 200 were loaded, and the waiting tab ends up empty.
    EXPECT_EQ(db().count(Database::Property, "TAwards", Filter::eq("SubmitEmail", "SUBMITTED")), Count);
    EXPECT_EQ(view->rowCount(), 0);
}

TEST_P(Awards, DetailsShowTheRequestAndPrintItsTicket) {
    const qint64 id = addRequest("JOHN", "SMITH", "SUBMITTED",
                                 {{"CompaintReceivedMethod", "Customer Service File"},
                                  {"CSFNum", "CSF-88"},
                                  {"SubmittedDate", "06/30/2015"},
                                  {"SubmittedTime", "08:00 AM"},
                                  {"SubmittedUserID", "9"},
                                  {"SubmittedUserName", "AUDIT"}});
    openWindow();
    window->Tabs->setCurrentIndex(1);
    select(id);
    click(window, "SBViewDetails");
    settle();
    auto* d = visibleWindow<Tf_Award_Details>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Request Details");
    EXPECT_EQ(d->LBanner->text(), "SUBMITTED");
    EXPECT_EQ(d->LGuestName->text(), "JOHN SMITH");
    EXPECT_EQ(d->LPointsPrice->text(), "US$ 0.004");
    EXPECT_EQ(d->LTotalCost->text(), "US$ 8");
    // A request received as a Customer Service File shows its CSF number in the extra field under
    // that caption.
    EXPECT_EQ(d->LExtraCaption->text(), "CSF File:");
    EXPECT_EQ(d->LExtra->text(), "CSF-88");
    // The history joins the request stamp from addRequest's defaults with the submit stamp given
    // here. Each stamp reads date, time, user ID and user name.
    EXPECT_EQ(d->LHistory->text(),
              "[REQUESTED: 06/29/2015 04:10 PM - 7 NIGHT]     [SUBMITTED: 06/30/2015 08:00 AM - 9 AUDIT]");
    // Printing produces one ticket whose single data row carries the guest name and CSF number
    // into the PDF text.
    click(d, "BtnPrint");
    settle();
    ASSERT_EQ(services.reports.outputs.size(), 1);
    const auto& ticket = services.reports.last();
    EXPECT_EQ(ticket.templateName, "AwardTicketRPT.fr3");
    ASSERT_EQ(ticket.rows("DBFRAwards").size(), 1);
    const QString text = pdfText(ticket.pdfFile);
    EXPECT_TRUE(text.contains("JOHN SMITH")) << text.toStdString();
    EXPECT_TRUE(text.contains("CSF-88")) << text.toStdString();
    click(d, "BtnExit");
    settle();
    EXPECT_TRUE(window->isEnabled());

    // The period report: the listed requests saved within the dates, compared as dates.
    addRequest("ANA", "LIMA", "SUBMITTED", {{"AwardDate", "12/31/2014"}});
    click(window, "SBReports");
    settle();
    auto* r = visibleWindow<Tf_Award_Reports>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->LBDepartment->count(), 2);
    // With From later than every request nothing qualifies, so only the refusal shows. Moving From
    // earlier brings in the JOHN request but still not the older ANA one.
    r->DTPFrom->setDate(QDate(2015, 7, 1));
    services.dialogs.clear();
    click(r, "BtnPrint");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"There are no items to print!"});
    r->DTPFrom->setDate(QDate(2015, 1, 1));
    click(r, "BtnPrint");
    ASSERT_EQ(services.reports.outputs.size(), 2);
    EXPECT_EQ(services.reports.last().templateName, "Reports\\AwardRPT.fr3");
    const auto rows = services.reports.last().rows("DBFRAwards");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["GuestName"], "JOHN");
    click(r, "BtnExit");
    settle();
    EXPECT_TRUE(window->isEnabled());
}

// The system account without "SSL" sends in plain text.
class AwardsPlain : public AwardTest {
protected:
    // The server runs in STARTTLS mode but the system account's setting is satNone, so the mail
    // goes out unencrypted.
    void SetUp() override {
        setUpWith({{"UserAccessAwards", "True"}, {"UserSubmitAwardsPoints", "True"}}, SmtpServer::Mode::StartTls,
                  "satNone");
    }
};

TEST_P(AwardsPlain, SatNoneSendsPlain) {
    const qint64 id = addRequest("JOHN", "SMITH", "NOT SUBMITTED");
    openWindow();
    select(id);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitSelected");
    waitForJob();
    const auto mails = smtp->messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].tls, "none");
    EXPECT_EQ(mails[0].headers["Subject"], "Courtesy Starpoints from Property: BOSHX");
}

// Users who may not submit see neither the submit commands nor Check as Processed.
class AwardsWithoutSubmit : public AwardTest {
protected:
    // Grants access to awards without the submit right.
    void SetUp() override { setUpWith({{"UserAccessAwards", "True"}}); }
};

TEST_P(AwardsWithoutSubmit, SubmitCommandsAreHidden) {
    openWindow();
    EXPECT_FALSE(window->SBSubmitSelected->isVisible());
    EXPECT_FALSE(window->SBSubmitAll->isVisible());
    EXPECT_FALSE(window->SBCheckProcessed->isVisible());
    EXPECT_TRUE(window->SBAddNew->isVisible());
}

// Years of requests: the list shows a page, so the opening, each tab, a key typed into a filter and a
// heading click each send one statement in one exchange, with a few requests as with many, and no
// connect.
TEST_P(Awards, OpeningTabsFilterAndHeadingCostTheSameWhateverTheYears) {
    // Statements and exchanges of each step; the rows the list then shows.
    auto measure = [&] {
        QList<int> counts;
        const int connectsBefore = connectsMade();
        // Each step adds three numbers to counts: statements run, exchanges made and rows then in
        // the grid.
        auto step = [&](const std::function<void()>& f) {
            const int s = statementsRun(), e = exchangesMade();
            f();
            settle();
            counts << statementsRun() - s << exchangesMade() - e << window->DBGAwards->model()->rowCount();
        };
        // The window pointer is reassigned so the later steps and TearDown act on this opening.
        step([&] { menu->PointsRequest1->trigger(); window = visibleWindow<Tf_Award>(); });
        if (!window) {
            ADD_FAILURE() << "no window";
            return counts;
        }
        step([&] { window->Tabs->setCurrentIndex(1); });
        step([&] { window->Tabs->setCurrentIndex(2); });
        step([&] { QTest::keyClick(window->EFilterLastName, Qt::Key_F); });
        step([&] {
            QHeaderView* header = window->DBGAwards->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 4, header->height() / 2));
        });
        // No new connection was made across all five steps.
        EXPECT_EQ(connectsMade(), connectsBefore);
        window->close();
        settle();
        return counts;
    };
    // Of each status the same number, as many at one as at ten years would be.
    auto addYears = [&](int each) {
        // Writes three rows per count, cycling through the three statuses, so each tab holds
        // exactly each rows.
        const QString statuses[] = {awards::NotSubmitted, awards::Submitted, awards::Received};
        QList<QVariantMap> rows;
        for (int i = 0; i < 3 * each; ++i)
            rows << QVariantMap{{"AwardDate", QStringLiteral("06/%1/2015").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                                {"GuestName", "ANA"},
                                {"GuestLastName", QStringLiteral("FAMILY%1").arg(i)},
                                {"SubmitEmail", statuses[i % 3]}};
        writeRows(*DM->HotelConnection, *Catalogue::instance().table(Database::Property, "TAwards"), rows,
                  OnConflict::Skip);
    };
    // With three per status, each step lists 3 rows. With 250 per status the list exceeds a page
    // and each step shows 200 rows, while statements and exchanges stay at one per step.
    addYears(3);
    const QList<int> few = measure();
    addYears(250);
    const QList<int> many = measure();
    EXPECT_EQ(few, (QList<int>{1, 1, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3}));
    EXPECT_EQ(many, (QList<int>{1, 1, 200, 1, 1, 200, 1, 1, 200, 1, 1, 200, 1, 1, 200}));
}

TAVOLIN_ON_EVERY_ENGINE(Awards);
TAVOLIN_ON_EVERY_ENGINE(AwardsPlain);
TAVOLIN_ON_EVERY_ENGINE(AwardsWithoutSubmit);

}  // namespace
}  // namespace tavolin::test
