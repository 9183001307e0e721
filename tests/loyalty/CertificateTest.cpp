/*
 * Exercises the certificate window on each database engine. It covers issuing with its e-mailed
 * PDF, printing, validation and cancellation, failed sends and a send whose Emailed mark was lost,
 * expiry on opening, redeem, void, search, details, delete, the hidden rights fields, and the
 * statement cost of opening. Tests seed rows through addCertificate or writeRows, drive widgets
 * with click and type, and read results back from the certificate table, the report recorder, the
 * test SMTP server and the dialog recorder. That recorder keeps messages across clicks, so tests
 * clear it before the click they check and queue answers before a click that asks.
 */
#include <QDir>
#include <QFile>

#include "CertificateFixture.h"
#include "ModuleCounts.h"
#include "data/RowWriter.h"
#include "loyalty/CertificateRules.h"
#include "mail/MailSender.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// Empty subclass that gives the common tests their own suite name; CertificateRights below differs
// only in its SetUp.
class Certificates : public CertificateTest {};

// The number joins the user id, two-digit year, hour, month, minute, day and second. For user 12
// at 2015-06-30 14:05:09 that is 12, 15, 14, 06, 05, 30, 09. The second case shows that midnight
// and single-digit months keep their leading zeros: 3, 09, 00, 01, 00, 02, 00.
TEST(CertificateNumber, RunsUserYearHourMonthMinuteDaySecondTogether) {
    EXPECT_EQ(certificates::certificateNumber("12", QDateTime(QDate(2015, 6, 30), QTime(14, 5, 9))),
              "12151406053009");
    EXPECT_EQ(certificates::certificateNumber("3", QDateTime(QDate(2009, 1, 2), QTime(0, 0, 0))),
              "3090001000200");
}

// Expiration must be a positive whole number of days that fits an int, with surrounding spaces
// allowed. Zero, negatives, fractions, words, empty text and 99999999999 are refused. A value must
// be a plain amount with at most two decimals and is returned with exactly two: 49.9 becomes
// 49.90, while 12.345, 1e3 and -10 are refused.
TEST(CertificateTypeEntries, ExpirationIsAWholeNumberOfDaysAndValueAnAmount) {
    const struct {
        const char* text;
        std::optional<int> days;
    } expirations[] = {{"180", 180},          {" 1 ", 1},
                       {"0", std::nullopt},   {"-5", std::nullopt},
                       {"1.5", std::nullopt}, {"ten", std::nullopt},
                       {"", std::nullopt},    {"99999999999", std::nullopt}};
    for (const auto& c : expirations)
        EXPECT_EQ(certificates::parseStandardExpiration(c.text), c.days) << c.text;
    const struct {
        const char* text;
        std::optional<QString> value;
    } values[] = {{"150", QString("150.00")}, {"49.9", QString("49.90")}, {"1 Night", std::nullopt},
                  {"-10", std::nullopt},      {"12.345", std::nullopt},   {"1e3", std::nullopt}};
    for (const auto& c : values) EXPECT_EQ(certificates::parseValue(c.text), c.value) << c.text;
}

TEST_P(Certificates, IssuedCertificateIsEmailedAsAPdfFromTheClerksMailbox) {
    openWindow();
    EXPECT_EQ(window->windowTitle(), "Certificate");
    EXPECT_EQ(window->SBStatus->panel(0), "User ID:");
    EXPECT_EQ(window->SBStatus->panel(2), "CLERK");
    // The main window stays in sight while the certificates are open.
    EXPECT_TRUE(menu->isVisible());

    click(window, "SBCreateNew");
    // The clock stands at 2015-06-30 09:05:07, so the number is the clerk's id followed by 15, 09,
    // 06, 05, 30 and 07.
    const QString number = QString::number(clerkId) + "150906053007";
    CertificateNewPanel* p = window->NewPanel;
    EXPECT_EQ(window->Pages->currentWidget(), p);
    EXPECT_EQ(p->ENewCertificateNumber->text(), number);
    // The number's row is taken at once, holding nothing else.
    auto rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["CertificateNumber"], number);
    EXPECT_EQ(rows[0]["Status"].toString(), "");

    click(p, "SBSelectCertificate");
    ASSERT_TRUE(p->GBTypePicker->isVisible());
    // Only the active type is offered.
    EXPECT_EQ(p->DBGTypePicker->model()->rowCount(), 1);
    clickRow(p->DBGTypePicker, 0);
    EXPECT_FALSE(p->GBTypePicker->isVisible());
    EXPECT_EQ(p->ESelectedCertificate->text(), "Dinner for Two");
    EXPECT_EQ(p->LTypeValue->text(), "150.00");
    EXPECT_EQ(p->MTypePolicy->toPlainText(), "Not redeemable for cash.");
    EXPECT_EQ(p->DTPExpiration->date(), QDate(2015, 12, 27));
    // Names are typed in lower case and the e-mail in mixed case. The fields upper-case names and
    // lower-case the e-mail, and the stored row must show the same.
    type(p, "EFirstName", "emily");
    type(p, "ELastName", "carter");
    type(p, "EEmail", "Emily.Carter@Guest.TEST");
    EXPECT_EQ(p->EFirstName->text(), "EMILY");
    EXPECT_EQ(p->EEmail->text(), "emily.carter@guest.test");
    p->MFreeText->setPlainText("With our apologies for the wait.");
    // Cleared so that any error dialog raised by Create shows up in the check below.
    services.dialogs.clear();
    click(p, "BtnCreate");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();

    rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap c = rows[0];
    // Lists every column Create writes. It includes the type's policy, blackout dates, description
    // and subject copied onto the certificate, plus the issue stamps taken from the clock and the
    // signed-in clerk.
    const std::pair<const char*, QString> stored[] = {
        {"CertificateNumber", number},
        {"Status", "Active"},
        {"GuestName", "EMILY"},
        {"GuestLastName", "CARTER"},
        {"GuestEmail", "emily.carter@guest.test"},
        {"CertificateName", "Dinner for Two"},
        {"Value", "150.00"},
        {"Policy", "Not redeemable for cash."},
        {"BlackoutDates", "December 24 - December 26"},
        {"Description", "Dinner for Two at the hotel."},
        {"EmailSubject", "Dinner for Two - Harborview"},
        {"FreeText", "With our apologies for the wait."},
        {"ExpirationDate", "12/27/2015"},
        {"DateIssued", "06/30/2015"},
        {"TimeIssued", "09:05 AM"},
        {"UserID", QString::number(clerkId)},
        {"UserName", "CLERK"},
        {"Emailed", "Yes"},
    };
    for (const auto& [column, value] : stored) EXPECT_EQ(c[column].toString(), value) << column;

    // The test SMTP server received exactly one message, sent without TLS and authenticated as the
    // front desk mailbox. Its CRLF body carries the greeting, a signature and the property's
    // address.
    const QList<ReceivedMail> mail = smtp->messages();
    ASSERT_EQ(mail.size(), 1);
    const ReceivedMail& m = mail[0];
    EXPECT_EQ(m.tls, "none");
    EXPECT_EQ(m.authUser, "frontdesk@harbor.test");
    EXPECT_EQ(m.fromAddress, "frontdesk@harbor.test");
    EXPECT_EQ(m.fromName, "Harborview Suites Boston");
    EXPECT_EQ(m.rcptTo, QStringList{"emily.carter@guest.test"});
    EXPECT_EQ(m.headers.value("Subject"), "Dinner for Two - Harborview");
    EXPECT_EQ(
        m.body,
        "\r\nDear Guest,\r\n\r\nPlease enjoy your certificate.\r\n\r\nCarla Mendes\r\nFront Desk Agent\r\n"
        "Harborview Suites Boston\r\n1 Harbor Way Suite 5 Boston - MA - 02110 - USA\r\n"
        "617-555-0100 - 617-555-0101\r\n");
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].fileName, "Certificate.pdf");
    EXPECT_EQ(m.attachments[0].contentType, "application/pdf");
    // The attachment's bytes are written to a file so pdfText can extract its text and find this
    // number and guest.
    const QString pdf = QDir(services.tempFolder()).filePath("received.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(m.attachments[0].data);
    f.close();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(number)) << text.toStdString();
    EXPECT_TRUE(text.contains("EMILY CARTER")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dinner for Two")) << text.toStdString();
    // Written in the temporary folder, not beside the program; nothing previewed without Print.
    EXPECT_TRUE(QFile::exists(QDir(services.tempFolder()).filePath("Certificate.pdf")));
    ASSERT_EQ(services.reports.outputs.size(), 1);
    EXPECT_EQ(services.reports.last().kind, RecordingReportEngine::Kind::Pdf);

    // Back on the list, which shows the new certificate among the active ones.
    EXPECT_EQ(window->Pages->currentWidget(), window->GBCertificateList);
    EXPECT_EQ(window->selectedView(), "Active");
    EXPECT_EQ(listedIds(), QStringList{c["ID"].toString()});
    // The new-certificate panel is emptied for the next certificate once the list is back.
    EXPECT_TRUE(p->EFirstName->text().isEmpty());
    EXPECT_TRUE(window->SBVoid->isEnabled());
}

TEST_P(Certificates, PrintShowsTheCertificateAndNoEmailLeavesEmailedNo) {
    openWindow();
    // fillNewCertificate leaves the panel ready for Create; the two boxes are then set so the
    // certificate is shown on screen but not mailed.
    fillNewCertificate("noah", "king", "noah@guest.test");
    CertificateNewPanel* p = window->NewPanel;
    p->CBEmailCertificate->setChecked(false);
    p->CBPrintCertificate->setChecked(true);
    click(p, "BtnCreate");
    EXPECT_TRUE(smtp->messages().isEmpty());
    const auto rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Emailed"].toString(), "No");
    // Print goes through Certificate.fr3 with the certificate row and the system dataset, and that
    // output's PDF carries the upper-cased guest name.
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"Certificate.fr3"});
    const auto& shown = services.reports.last();
    ASSERT_EQ(shown.rows("frxDBCertificate").size(), 1);
    EXPECT_EQ(shown.rows("frxDBCertificate")[0]["GuestLastName"], "KING");
    EXPECT_TRUE(shown.hasDataset("frxDBSystem"));
    EXPECT_TRUE(pdfText(shown.pdfFile).contains("NOAH KING"));
    // The print box is unticked for the next certificate.
    EXPECT_FALSE(p->CBPrintCertificate->isChecked());
}

TEST_P(Certificates, CreateChecksInOrderAndCancelOrClosingLeavesNoRow) {
    openWindow();
    click(window, "SBCreateNew");
    CertificateNewPanel* p = window->NewPanel;
    // Each step supplies what the previous message asked for, so the array order is the order in
    // which Create checks: type, first name, last name, e-mail, then an expiration before today
    // (06/29 against 06/30/2015). Focus is expected on the field at fault, except for the type,
    // which has no focus field.
    const struct {
        std::function<void()> before;
        const char* message;
        QWidget* focus;
    } steps[] = {
        {[] {}, "Please Select a Certificate form the List", nullptr},
        {[&] {
             click(p, "SBSelectCertificate");
             clickRow(p->DBGTypePicker, 0);
         },
         "Please enter Name", p->EFirstName},
        {[&] { type(p, "EFirstName", "ana"); }, "Please enter guest Last Name!", p->ELastName},
        {[&] { type(p, "ELastName", "lima"); }, "Please enter an email address!", p->EEmail},
        {[&] {
             type(p, "EEmail", "ana@guest.test");
             p->DTPExpiration->setDate(QDate(2015, 6, 29));
         },
         "The expiration date cannot be before today!", p->DTPExpiration},
    };
    for (const auto& step : steps) {
        step.before();
        // Cleared each round so exactly one message, this step's, is expected.
        services.dialogs.clear();
        click(p, "BtnCreate");
        EXPECT_EQ(services.dialogs.shown(), QStringList{step.message});
        if (step.focus) {
            EXPECT_TRUE(step.focus->hasFocus()) << step.message;
        }
        // Nothing written: the row still holds the number alone.
        const auto rows = certificates();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["Status"].toString(), "") << step.message;
    }
    EXPECT_TRUE(smtp->messages().isEmpty());

    // Cancel deletes the reserved row, so a number reserved by opening the panel does not linger.
    click(p, "BtnCancel");
    EXPECT_EQ(certificates().size(), 0);
    EXPECT_EQ(window->Pages->currentWidget(), window->GBCertificateList);
    EXPECT_TRUE(p->EFirstName->text().isEmpty());
    EXPECT_TRUE(window->SBCreateNew->isEnabled());

    // Closing the window with the panel open gives the number's row back too.
    click(window, "SBCreateNew");
    EXPECT_EQ(certificates().size(), 1);
    // settle lets the close and its cleanup finish before the table is read again.
    window->close();
    settle();
    EXPECT_EQ(certificates().size(), 0);
    EXPECT_TRUE(menu->isVisible() && menu->isEnabled());
}

TEST_P(Certificates, AFailedSendLeavesEmailedNoAndCreateTriesAgain) {
    openWindow();
    // Sending to this address fails and the error text is shown. The certificate is still issued
    // Active, but Emailed stays No and the panel remains open.
    fillNewCertificate("ana", "lima", "refused@guest.test");
    services.dialogs.clear();
    click(window->NewPanel, "BtnCreate");
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().startsWith("The certificate e-mail could not be sent: "))
        << services.dialogs.last().toStdString();
    auto rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Status"].toString(), "Active");
    EXPECT_EQ(rows[0]["Emailed"].toString(), "No");
    // The panel stays for another try.
    EXPECT_EQ(window->Pages->currentWidget(), window->NewPanel);

    // A second Create with a corrected address updates the stored GuestEmail and sends. The server
    // holds one message, so the refused attempt was never received.
    type(window->NewPanel, "EEmail", "ana.lima@guest.test");
    services.dialogs.clear();
    click(window->NewPanel, "BtnCreate");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Emailed"].toString(), "Yes");
    EXPECT_EQ(rows[0]["GuestEmail"].toString(), "ana.lima@guest.test");
    ASSERT_EQ(smtp->messages().size(), 1);
    EXPECT_EQ(smtp->messages()[0].rcptTo, QStringList{"ana.lima@guest.test"});
}

// Sends through the real sender, then runs `after` once: a fault between the send and the mark.
class SendThenFault final : public MailSender {
public:
    // Takes ownership of the sender it wraps, plus the one-shot callback to run after a send.
    SendThenFault(std::unique_ptr<MailSender> real, std::function<void()> after)
        : real_(std::move(real)), after_(std::move(after)) {}
    // std::exchange empties after_ before the callback is invoked, so the fault runs after the
    // first send only and later sends just pass through.
    void send(const MailAccount& account, const MailMessage& message) override {
        real_->send(account, message);
        if (after_)
            std::exchange(after_, {})();
    }

private:
    std::unique_ptr<MailSender> real_;
    // Empty once it has run; an empty function means no fault remains to inject.
    std::function<void()> after_;
};

// The server took the e-mail but the mark was lost: pressing Create again does not send it twice; once
// the claim has lapsed (the workstation might have died before the send) it may go again.
TEST_P(Certificates, ASendWhoseMarkWasLostIsNotSentAgainUntilItsClaimLapses) {
    openWindow();
    fillNewCertificate("ana", "lima", "ana.lima@guest.test");
    // A second connection to the property database, separate from the window's own. It renames the
    // table right after the send, so writing the Emailed mark fails.
    Connection fault(QStringLiteral("fault"), Database::Property, db().settings());
    fault.setDatabase(db().propertyDatabase());
    Services& sv = services.services();
    // The services' sender is wrapped in place, and the wrapped one still does the real send.
    sv.mail = std::make_unique<SendThenFault>(std::move(sv.mail), [&] {
        fault.execute(QStringLiteral("ALTER TABLE TCertificate RENAME TO TCertificateAway"));
    });
    services.dialogs.clear();
    click(window->NewPanel, "BtnCreate");
    ASSERT_EQ(smtp->messages().size(), 1);
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    // The table is restored before anything reads it. The certificate was sent once, yet Emailed
    // still reads No.
    fault.execute(QStringLiteral("ALTER TABLE TCertificateAway RENAME TO TCertificate"));
    EXPECT_EQ(certificates().value(0)["Emailed"].toString(), "No");
    EXPECT_EQ(window->Pages->currentWidget(), window->NewPanel);

    // At 0 minutes the clock is 09:05:07 again, inside the claim taken by the first send, so
    // Create refuses to resend and names 09:20 AM. At 15 minutes it is 09:20:07 and the claim has
    // lapsed, so a second message goes out and Emailed becomes Yes. The empty message expects no
    // dialog.
    const struct {
        int minutes;  // after the send
        int sent;
        const char* message;
        const char* emailed;
    } tries[] = {
        {0, 1,
         "The certificate was not e-mailed again: its e-mail is being sent, or its last sending was cut off "
         "before it was recorded. If the guest has not received it, press Create again after 09:20 AM.",
         "No"},
        {15, 2, "", "Yes"},
    };
    for (const auto& c : tries) {
        services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(9, 5, 7)).addSecs(60 * c.minutes));
        services.dialogs.clear();
        click(window->NewPanel, "BtnCreate");
        EXPECT_EQ(services.dialogs.last(), c.message) << c.minutes;
        EXPECT_EQ(smtp->messages().size(), c.sent) << c.minutes;
        EXPECT_EQ(certificates().value(0)["Emailed"].toString(), c.emailed) << c.minutes;
    }
    // Retries never add a row.
    EXPECT_EQ(certificates().size(), 1);
}

TEST_P(Certificates, AStalePdfNeverReachesTheNextGuest) {
    // An earlier guest's certificate is still in the temporary folder when this one cannot be written.
    const QString stale = QDir(services.tempFolder()).filePath("Certificate.pdf");
    QFile old(stale);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Content that the freshly written PDF must replace.
    old.write("%PDF-1.4 earlier guest");
    old.close();
    openWindow();
    fillNewCertificate("ana", "lima", "ana@guest.test");
    // The server is gone, so the send fails after the PDF was written afresh.
    smtp->stop();
    click(window->NewPanel, "BtnCreate");
    QFile now(stale);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    // The file was rewritten for this guest before the failed send, so the earlier guest's text is
    // gone.
    EXPECT_FALSE(now.readAll().contains("earlier guest"));
    EXPECT_EQ(certificates()[0]["Emailed"].toString(), "No");
}

TEST_P(Certificates, NothingIsSentWhenThePdfCannotBeWritten) {
    // The temporary folder lies below a file, so no PDF can be written there.
    QFile blocker(QDir(services.tempFolder()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    services.services().tempFolder = blocker.fileName() + "/certificates";
    openWindow();
    fillNewCertificate("ana", "lima", "ana@guest.test");
    services.dialogs.clear();
    click(window->NewPanel, "BtnCreate");
    // The certificate is still issued and the panel stays, but no send is attempted without the
    // PDF.
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"The certificate could not be written as a PDF, so it was not e-mailed. "
                          "The certificate is issued; e-mail it again with Create."});
    EXPECT_TRUE(smtp->messages().isEmpty());
    const auto rows = certificates();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["Status"].toString(), "Active");
    EXPECT_EQ(rows[0]["Emailed"].toString(), "No");
    EXPECT_EQ(window->Pages->currentWidget(), window->NewPanel);
}

TEST_P(Certificates, OpeningExpiresWhatIsDueTodayOrEarlierComparedAsDates) {
    // Expiry compares dates, not MM/DD/YYYY text. As text, 12/31/2014 sorts after 06/30/2015, yet
    // it is earlier and expires. As text, 01/15/2016 sorts before it, yet it is later and stays.
    // Only Active rows expire, and one with no date is left alone.
    const struct {
        const char* expiration;
        const char* status;
        const char* after;
    } cases[] = {
        {"06/30/2015", "Active", "Expired"},                               // expires on the day it is opened
        {"06/23/2015", "Active", "Expired"},                               // nobody opened it for a week
        {"12/31/2014", "Active", "Expired"},                               // last year, a later text
        {"07/01/2015", "Active", "Active"},                                // the day before its expiry
        {"01/15/2016", "Active", "Active"},                                // next year, an earlier text
        {"06/30/2015", "Redeemed", "Redeemed"},                            // final states stay
        {"06/01/2015", "Voided", "Voided"},     {"", "Active", "Active"},  // no date to expire by
    };
    QList<qint64> ids;
    int n = 0;
    // Numbers 1000 to 1007, one per case, keep the rows apart; ids line up with cases by index.
    for (const auto& c : cases) ids << addCertificate(QString::number(1000 + n++), c.status, c.expiration);
    openWindow();
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(certificate(ids[i])["Status"].toString(), cases[i].after)
            << cases[i].expiration << cases[i].status;
    // The list opens on the active ones.
    EXPECT_EQ(window->selectedView(), "Active");
    // Only cases 3, 4 and 7 are still Active after opening, and the Active view lists exactly
    // those.
    EXPECT_EQ(listedIds(),
              (QStringList{QString::number(ids[3]), QString::number(ids[4]), QString::number(ids[7])}));
}

TEST_P(Certificates, RedeemAndVoidRefuseWhatIsNotActive) {
    addCertificate("2001", "Redeemed", "12/31/2015");
    addCertificate("2002", "Voided", "12/31/2015");
    addCertificate("2003", "Expired", "06/01/2015");
    openWindow();
    // Nothing selected.
    for (const char* command : {"SBRedeem", "SBVoid"}) {
        services.dialogs.clear();
        click(window, command);
        EXPECT_EQ(services.dialogs.shown(),
                  QStringList{QString("Please select a certificate to %1!")
                                  .arg(command == QString("SBRedeem") ? "redeem" : "void")});
    }
    const struct {
        const char* view;
        const char* message;
    } refused[] = {{"Redeemed", "This certificate was already redeemed!"},
                   {"Voided", "This certificate was voided!"},
                   {"Expired", "This certificate is expired!"}};
    // Each view holds its one seeded certificate. Redeem and Void both refuse it with that
    // status's own message and open no panel.
    for (const auto& r : refused) {
        click(window, QString("RGStatus") + r.view);
        ASSERT_EQ(window->DBGCertificates->model()->rowCount(), 1) << r.view;
        window->DBGCertificates->selectViewRow(0);
        for (const char* command : {"SBRedeem", "SBVoid"}) {
            services.dialogs.clear();
            click(window, command);
            EXPECT_EQ(services.dialogs.shown(), QStringList{r.message}) << command << " " << r.view;
        }
        EXPECT_FALSE(window->GBRedeem->isVisible());
        EXPECT_FALSE(window->GBVoid->isVisible());
    }
    // The refusals changed no status.
    EXPECT_EQ(certificates(Filter::eq("Status", "Redeemed")).size(), 1);
    EXPECT_EQ(certificates(Filter::eq("Status", "Voided")).size(), 1);

    // A number another workstation is still issuing, found by a search, is no certificate yet.
    addCertificate("2004", "", "");
    window->CBSearch->setCurrentText("Certificate Number");
    type(window, "ECertificateNumber", "2004");
    click(window, "BtnSearch");
    // An empty Status, the state of a reserved number, is refused with its own message rather than
    // treated as a final status.
    window->DBGCertificates->selectViewRow(0);
    for (const char* command : {"SBRedeem", "SBVoid"}) {
        services.dialogs.clear();
        click(window, command);
        EXPECT_EQ(services.dialogs.shown(), QStringList{"This certificate is not active!"}) << command;
    }
}

TEST_P(Certificates, RedeemTakesTheChosenOfTwoCertificatesMadeInTheSameSecond) {
    openWindow();
    // Both are created in the same second by the same clerk, so they share a number; e-mail is
    // off, so no send is involved.
    for (const char* guest : {"first", "second"}) {
        fillNewCertificate(guest, "guest", "same@guest.test");
        window->NewPanel->CBEmailCertificate->setChecked(false);
        click(window->NewPanel, "BtnCreate");
    }
    auto rows = certificates();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["CertificateNumber"], rows[1]["CertificateNumber"]);
    // Rows are picked by ID because the number no longer tells them apart.
    const qint64 second = rows[1]["ID"].toLongLong();

    selectCertificate(second);
    // The answer is queued before the click that asks; No leaves the redeem panel closed.
    services.dialogs.answer(Answer::No);
    click(window, "SBRedeem");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Please confirm that you would like REDEEM this Certificate!"});
    EXPECT_FALSE(window->GBRedeem->isVisible());

    services.dialogs.clear();
    services.dialogs.answer(Answer::Yes);
    click(window, "SBRedeem");
    // LRedeemName shows the second guest, so the panel took the selected row and not the first one
    // with that number.
    ASSERT_TRUE(window->GBRedeem->isVisible());
    EXPECT_EQ(window->LRedeemName->text(), "SECOND");
    // Everything else waits for the redemption.
    for (QWidget* w :
         std::initializer_list<QWidget*>{window->DBGCertificates, window->RGStatus, window->BtnSearch,
                                         window->SBCreateNew, window->SBVoid, window->SBRedeem})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // An empty reservation number is refused and focus moves to its field; the number typed next
    // is upper-cased.
    services.dialogs.clear();
    click(window, "BtnRedeem");
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Please inform the reservation number redeeming this certificate!"});
    EXPECT_TRUE(window->EReservationNumber->hasFocus());
    type(window, "EReservationNumber", "ab1234");
    EXPECT_EQ(window->EReservationNumber->text(), "AB1234");
    click(window, "BtnRedeem");

    // Only the selected certificate changed. The first stays Active, and the redemption is stamped
    // with the clock and the clerk.
    rows = certificates();
    EXPECT_EQ(rows[0]["Status"].toString(), "Active");
    const QVariantMap r = certificate(second);
    EXPECT_EQ(r["Status"].toString(), "Redeemed");
    EXPECT_EQ(r["ReservationNumRedeemed"].toString(), "AB1234");
    EXPECT_EQ(r["DateRedeemed"].toString(), "06/30/2015");
    EXPECT_EQ(r["TimeRedeemed"].toString(), "09:05 AM");
    EXPECT_EQ(r["UserIDRedeemed"].toString(), QString::number(clerkId));
    EXPECT_EQ(r["UserNameRedeemed"].toString(), "CLERK");
    // The adjustment slip of the redeemed certificate alone.
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"CertificateAdjustment.fr3"});
    const auto slip = services.reports.last().rows("frxDBCertificate");
    ASSERT_EQ(slip.size(), 1);
    EXPECT_EQ(slip[0]["ID"], QString::number(second));
    EXPECT_TRUE(pdfText(services.reports.last().pdfFile).contains("AB1234"));
    // Back on the list with the rights applied again.
    EXPECT_FALSE(window->GBRedeem->isVisible());
    EXPECT_TRUE(window->SBCreateNew->isEnabled() && window->SBVoid->isEnabled() &&
                window->DBGCertificates->isEnabled());
    // The list, still on Active, now holds only the first certificate.
    EXPECT_EQ(listedIds(), QStringList{rows[0]["ID"].toString()});
}

TEST_P(Certificates, VoidNeedsAReasonAndStampsWhoVoidedIt) {
    const qint64 id = addCertificate("3001", "Active", "12/31/2015");
    openWindow();
    selectCertificate(id);
    // Yes opens the void panel with focus in the reason box.
    services.dialogs.answer(Answer::Yes);
    click(window, "SBVoid");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Please confirm that you would like VOID this Certificate!"});
    ASSERT_TRUE(window->GBVoid->isVisible());
    EXPECT_TRUE(window->MReasonVoided->hasFocus());
    // Void without a reason is refused and leaves the status unchanged.
    services.dialogs.clear();
    click(window, "BtnVoid");
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Please inform the reason for voiding this certificate!"});
    EXPECT_EQ(certificate(id)["Status"].toString(), "Active");
    window->MReasonVoided->setPlainText("Guest's stay was cancelled.");
    click(window, "BtnVoid");
    const QVariantMap v = certificate(id);
    EXPECT_EQ(v["Status"].toString(), "Voided");
    EXPECT_EQ(v["ReasonVoided"].toString(), "Guest's stay was cancelled.");
    EXPECT_EQ(v["DateVoided"].toString(), "06/30/2015");
    EXPECT_EQ(v["TimeVoided"].toString(), "09:05 AM");
    EXPECT_EQ(v["UserNameVoided"].toString(), "CLERK");
    // After voiding, the reason box is cleared and the Active list is empty, since the only
    // certificate is now Voided.
    EXPECT_TRUE(window->MReasonVoided->toPlainText().isEmpty());
    EXPECT_TRUE(listedIds().isEmpty());
}

TEST_P(Certificates, SearchFindsAnEmailTypedInCapitalsAndNothingFoundReturnsToActive) {
    const qint64 emily = addCertificate("4001", "Redeemed", "12/31/2015");
    addCertificate("4002", "Active", "12/31/2015",
                   {{"GuestName", "NOAH"}, {"GuestLastName", "KING"}, {"GuestEmail", "noah@guest.test"}});
    openWindow();
    // Search with nothing typed is refused with a message.
    services.dialogs.clear();
    click(window, "BtnSearch");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please enter a search criteria!"});

    // The search field upper-cases what is typed, so the e-mail search must ignore case to find
    // the lower-case stored address. The result leaves no status view selected.
    window->CBSearch->setCurrentText("Email");
    type(window, "ECertificateNumber", "Emily.Carter@Guest.Test");
    EXPECT_EQ(window->ECertificateNumber->text(), "EMILY.CARTER@GUEST.TEST");
    click(window, "BtnSearch");
    EXPECT_EQ(window->selectedView(), "");
    EXPECT_EQ(listedIds(), QStringList{QString::number(emily)});

    // The other criteria match exactly.
    window->CBSearch->setCurrentText("Last Name");
    type(window, "ECertificateNumber", "KIN");
    services.dialogs.clear();
    click(window, "BtnSearch");
    // KIN is only a prefix of KING, so nothing matches. The empty result falls back to the Active
    // view, which lists 4002.
    EXPECT_EQ(services.dialogs.shown(), QStringList{"No Certificate found under the selected criteria!"});
    EXPECT_EQ(window->selectedView(), "Active");
    EXPECT_EQ(listedIds().size(), 1);
    // Certificate Number matches the whole number and finds a certificate of any status, here the
    // Redeemed one.
    window->CBSearch->setCurrentText("Certificate Number");
    type(window, "ECertificateNumber", "4001");
    click(window, "BtnSearch");
    EXPECT_EQ(listedIds(), QStringList{QString::number(emily)});
}

TEST_P(Certificates, DetailsShowTheStampsAndDeleteRemovesAnyStatusOnYes) {
    const qint64 id = addCertificate("5001", "Redeemed", "12/31/2015",
                                     {{"DateRedeemed", "06/15/2015"},
                                      {"TimeRedeemed", "07:30 PM"},
                                      {"UserIDRedeemed", "9"},
                                      {"UserNameRedeemed", "NIGHT"},
                                      {"ReservationNumRedeemed", "RES77"},
                                      {"Policy", "Not redeemable for cash."},
                                      {"EmailGreeting", "Dear Guest,"}});
    openWindow();
    click(window, "RGStatusRedeemed");
    selectCertificate(id);
    // Return on the grid opens the details of the selected row; settle lets the panel appear.
    QTest::keyClick(window->DBGCertificates, Qt::Key_Return);
    settle();
    ASSERT_TRUE(window->GBDetails->isVisible());
    EXPECT_EQ(window->detail("CERTIFICATE STATUS:")->text(), "Redeemed");
    EXPECT_EQ(window->detail("Certificate Number:")->text(), "5001");
    EXPECT_EQ(window->detail("Emailed:")->text(), "Yes");
    EXPECT_EQ(window->detail("Redeemed User Name:")->text(), "NIGHT");
    EXPECT_EQ(window->detail("Redeemed Time:")->text(), "07:30 PM");
    EXPECT_EQ(window->detail("Issued Date:")->text(), "06/01/2015");
    EXPECT_EQ(window->detail("Redeemed (Res#:)")->text(), "RES77");
    EXPECT_EQ(window->MDetailsText->toPlainText(), "Not redeemable for cash.");
    // The text box shows the stored Policy by default and the EmailGreeting once E-Mail is chosen.
    window->CBDetailsText->setCurrentText("E-Mail");
    EXPECT_EQ(window->MDetailsText->toPlainText(), "Dear Guest,");
    // Only Delete (and Exit) stay available.
    EXPECT_FALSE(window->SBRedeem->isEnabled());
    EXPECT_FALSE(window->DBGCertificates->isEnabled());
    EXPECT_TRUE(window->SBDeleteCertificate->isEnabled());

    // No keeps the row. Yes deletes it even though it is Redeemed and closes the details, after
    // which Delete has no selection and says so.
    services.dialogs.answer(Answer::No);
    click(window, "SBDeleteCertificate");
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"Please confirm that you would like delete this Certificate!"});
    EXPECT_EQ(certificates().size(), 1);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBDeleteCertificate");
    EXPECT_EQ(certificates().size(), 0);
    EXPECT_FALSE(window->GBDetails->isVisible());
    services.dialogs.clear();
    click(window, "SBDeleteCertificate");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please select a certificate to delete"});
}

class CertificateRights : public CertificateTest {
protected:
    // Starts the fixture with these user settings, from which the rights checked below are
    // derived.
    void SetUp() override {
        setUpWith({{"UserAccessCertificate", "True"},
                   {"UserIssueCertificate", "True"},
                   {"UserVoidCertificate", "False"},
                   {"UserCreateCertificate", "Yes"}});
    }
};

TEST_P(CertificateRights, EachRightGoesToItsHiddenFieldAndComesBackAfterEveryPanel) {
    openWindow();
    // Each right is copied into a hidden field as Y or N, and its button is enabled only for Y;
    // Redeem and Exit are enabled whatever the fields say.
    const struct {
        QLineEdit* field;
        QToolButton* button;
        const char* value;
    } rights[] = {
        {window->EIssue, window->SBCreateNew, "Y"},          {window->EVoid, window->SBVoid, "N"},
        {window->ECertificate, window->SBCertificates, "N"}, {window->EReports, window->SBReports, "N"},
        {window->EDelete, window->SBDeleteCertificate, "N"},
    };
    // Checked after opening and again after each panel closes, because opening a panel disables
    // buttons and closing it must restore them from the fields.
    auto expectRights = [&](const char* when) {
        for (const auto& r : rights) {
            EXPECT_EQ(r.field->text(), r.value) << when << " " << r.field->objectName().toStdString();
            EXPECT_FALSE(r.field->isVisible());
            EXPECT_EQ(r.button->isEnabled(), QString(r.value) == "Y")
                << when << " " << r.button->objectName().toStdString();
        }
        EXPECT_TRUE(window->SBRedeem->isEnabled()) << when;
        EXPECT_TRUE(window->SBExit->isEnabled()) << when;
    };
    expectRights("opened");
    click(window, "SBCreateNew");
    // Redeem, enabled at rest, is disabled while the new-certificate panel is open.
    EXPECT_FALSE(window->SBRedeem->isEnabled());
    click(window->NewPanel, "BtnCancel");
    expectRights("after a cancelled certificate");
    const qint64 id = addCertificate("6001", "Active", "12/31/2015");
    click(window, "RGStatusActive");
    selectCertificate(id);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBRedeem");
    click(window, "BtnRedeemCancel");
    expectRights("after a cancelled redemption");
}

// Years of certificates: the list shows a page of the newest, so opening the window and choosing a view
// send as many statements, one exchange each, with a few certificates as with many, and no connect.
TEST_P(Certificates, OpeningAndViewsCostTheSameWhateverTheYears) {
    // Statements and exchanges of the opening, then of each view chosen; the rows the list then shows.
    auto measure = [&] {
        QList<int> counts;
        // Connections are counted too, since opening and switching views must reuse the existing
        // connection.
        const int connectsBefore = connectsMade();
        int s = statementsRun(), e = exchangesMade();
        openWindow();
        counts << statementsRun() - s << exchangesMade() - e << window->DBGCertificates->model()->rowCount();
        // Each view click is settled before counting so its query is included; the four clicks end
        // on view 0.
        for (int view : {1, 2, 3, 0}) {
            s = statementsRun();
            e = exchangesMade();
            window->StatusGroup->button(view)->click();
            settle();
            counts << statementsRun() - s << exchangesMade() - e
                   << window->DBGCertificates->model()->rowCount();
        }
        EXPECT_EQ(connectsMade(), connectsBefore);
        // Closed after each measurement so the next one opens the window from scratch.
        window->close();
        settle();
        return counts;
    };
    // Of each status the same number, as many at one as at ten years would be.
    auto addYears = [&](int each) {
        // Statuses cycle, so 4*each rows give exactly each rows per status. All expire on
        // 12/31/2015, after the clock's day, so the expiry pass changes none of them.
        const char* statuses[] = {"Active", "Redeemed", "Voided", "Expired"};
        QList<QVariantMap> rows;
        for (int i = 0; i < 4 * each; ++i)
            rows << QVariantMap{{"CertificateNumber", QStringLiteral("N%1").arg(i)},
                                {"Status", statuses[i % 4]},
                                {"GuestLastName", "CARTER"},
                                {"ExpirationDate", "12/31/2015"},
                                {"DateIssued", "06/01/2015"}};
        // OnConflict::Skip leaves any row already present untouched.
        writeRows(*DM->HotelConnection, *Catalogue::instance().table(Database::Property, "TCertificate"), rows,
                  OnConflict::Skip);
    };
    addYears(3);
    const QList<int> few = measure();
    // Another 250 of each on top of the first 3 gives 253 per status.
    addYears(250);
    const QList<int> many = measure();
    // The expiry pass and the list's page; then one read per view.
    EXPECT_EQ(few, (QList<int>{2, 2, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3}));
    // With 253 per status the row count stops at 200, the list's page, while statement and
    // exchange counts equal the few case.
    EXPECT_EQ(many, (QList<int>{2, 2, 200, 1, 1, 200, 1, 1, 200, 1, 1, 200, 1, 1, 200}));
}

// Instantiates both parameterized suites; without these lines none of their TEST_P cases would
// run.
TAVOLIN_ON_EVERY_ENGINE(Certificates);
TAVOLIN_ON_EVERY_ENGINE(CertificateRights);

}  // namespace
}  // namespace tavolin::test
