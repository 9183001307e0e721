/*
 * Drives the certificate reports panel end to end on each database engine. Certificates are seeded
 * with chosen statuses and dates, the panel is opened from the certificate window, a choice and a
 * period are set, and Print is pressed. The recording report engine in the shared services
 * captures each output's template, its datasets and a PDF whose text is extracted. Each test can
 * therefore check both which rows were handed to the report and what reached the printed page.
 * printedNumbers reads only the most recent output, so it must follow a Print that produced one.
 */
#include "CertificateFixture.h"
#include "loyalty/CertificateRules.h"

namespace tavolin::test {
namespace {

class CertificateReports : public CertificateTest {
protected:
    // Returns null rather than dereferencing when the window failed to open, so the caller's
    // ASSERT_TRUE stops the test cleanly. Otherwise the SBReports click is what brings the panel
    // up.
    CertificateReportsPanel* openReports() {
        openWindow();
        if (!window)
            return nullptr;
        click(window, "SBReports");
        return window->ReportsPanel;
    }
    // Certificate numbers of the last recorded report's frxDBCertificate dataset, in the order the
    // report received them. Callers that do not care about order sort the result.
    QStringList printedNumbers() {
        QStringList numbers;
        for (const auto& row : services.reports.last().rows("frxDBCertificate"))
            numbers << row["CertificateNumber"];
        return numbers;
    }
};

TEST_P(CertificateReports, APeriodAcrossTheYearEndTakesItsFirstAndLastDayAndNothingOutside) {
    // The period crosses the year end: From 12/15/2014 and To 01/15/2015. B-1215 and D-0115 sit on
    // the boundary days and C-1220 lies between them. A-1214 and E-0116 sit one day outside.
    // F-2013 shares C's month and day a year earlier, so comparing the text rather than the date
    // would let it in.
    const char* const issued[][2] = {{"A-1214", "12/14/2014"}, {"B-1215", "12/15/2014"},
                                     {"C-1220", "12/20/2014"}, {"D-0115", "01/15/2015"},
                                     {"E-0116", "01/16/2015"}, {"F-2013", "12/20/2013"}};
    for (const auto& c : issued) addCertificate(c[0], "Active", "12/31/2015", {{"DateIssued", c[1]}});
    CertificateReportsPanel* p = openReports();
    ASSERT_TRUE(p);
    EXPECT_EQ(window->Pages->currentWidget(), p);
    // Both pickers open on the fixture clock's day, 06/30/2015, and the last choice, All
    // Certificates, is preselected.
    EXPECT_EQ(p->DTPFrom->date(), QDate(2015, 6, 30));
    EXPECT_EQ(p->DTPTo->date(), QDate(2015, 6, 30));
    EXPECT_TRUE(p->ChoiceButtons.last()->isChecked());
    EXPECT_EQ(p->ChoiceButtons.last()->text(), "All Certificates");

    p->DTPFrom->setDate(QDate(2014, 12, 15));
    p->DTPTo->setDate(QDate(2015, 1, 15));
    click(p, "BtnPrint");
    // All Certificates prints through its own template and also receives the system dataset
    // alongside the certificates.
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"CertificateReportAll.fr3"});
    EXPECT_EQ(printedNumbers(), (QStringList{"B-1215", "C-1220", "D-0115"}));
    EXPECT_TRUE(services.reports.last().hasDataset("frxDBSystem"));
    const QString text = pdfText(services.reports.last().pdfFile);
    // The PDF text confirms the filter reached the printed page and not just the dataset.
    EXPECT_TRUE(text.contains("C-1220")) << text.toStdString();
    EXPECT_FALSE(text.contains("E-0116"));
    // The panel stays, and the list behind it keeps its view.
    EXPECT_EQ(window->Pages->currentWidget(), p);
    EXPECT_EQ(window->selectedView(), "Active");
}

TEST_P(CertificateReports, LongCertificateNumbersDoNotStopTheReport) {
    // Two issuers with three-digit ids: their numbers add up past what an exact amount holds.
    addCertificate("700150906053007", "Active", "12/31/2015", {{"DateIssued", "06/30/2015"}});
    // Both numbers share the same timestamp digits and differ only in the issuer prefix. No error
    // dialog may appear, and the total still comes to 300.00 for the two certificates.
    addCertificate("800150906053007", "Active", "12/31/2015", {{"DateIssued", "06/30/2015"}});
    CertificateReportsPanel* p = openReports();
    ASSERT_TRUE(p);
    // Cleared so that only a dialog raised by this Print can fail the check.
    services.dialogs.clear();
    click(p, "BtnPrint");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    ASSERT_EQ(services.reports.outputs.size(), 1);
    EXPECT_EQ(printedNumbers(), (QStringList{"700150906053007", "800150906053007"}));
    EXPECT_TRUE(pdfText(services.reports.last().pdfFile).contains("Total value: US$ 300.00"));
}

TEST_P(CertificateReports, AReportReadsOnlyTheColumnsItsTemplatePrints) {
    addCertificate("P-1", "Redeemed", "12/31/2015", {{"DateRedeemed", "06/30/2015"}, {"DateIssued", "06/30/2015"}});
    CertificateReportsPanel* p = openReports();
    ASSERT_TRUE(p);
    click(p, "BtnPrint");
    ASSERT_EQ(services.reports.outputs.size(), 1);
    const auto rows = services.reports.last().rows("frxDBCertificate");
    ASSERT_EQ(rows.size(), 1);
    // Every column the template prints must be filled for the one redeemed certificate, so an
    // empty value means the query dropped a printed column.
    for (const char* printed : {"CertificateNumber", "Status", "GuestName", "GuestLastName", "CertificateName",
                                "Value", "DateIssued", "ExpirationDate", "DateRedeemed"})
        EXPECT_FALSE(rows[0][printed].isEmpty()) << printed;
    // Ten years of certificates are thousands of rows: what the report does not print is not read.
    for (const char* unprinted : {"GuestEmail", "TimeIssued", "UserID", "UserName", "Emailed"})
        EXPECT_TRUE(rows[0][unprinted].isEmpty()) << unprinted;
    // The guest comes out as LAST, FIRST on the printed page.
    const QString text = pdfText(services.reports.last().pdfFile);
    for (const char* shown : {"P-1", "Redeemed", "CARTER, EMILY", "Dinner for Two", "150.00", "12/31/2015"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
}

TEST_P(CertificateReports, EachChoiceTakesItsStatusDateAndTemplate) {
    // Issued before the period, which is what "All Certificates" goes by.
    const QVariantMap earlier{{"DateIssued", "04/01/2015"}};
    // R-1 and R-2 differ only in redemption date. With From at 06/01/2015 and To left at
    // 06/30/2015, R-1 (06/29) falls inside and R-2 (05/01) outside, so the Redeemed choice must
    // filter by DateRedeemed.
    addCertificate("R-1", "Redeemed", "12/31/2015",
                   {{"DateRedeemed", "06/29/2015"}, {"DateIssued", "04/01/2015"}});
    addCertificate("R-2", "Redeemed", "12/31/2015",
                   {{"DateRedeemed", "05/01/2015"}, {"DateIssued", "04/01/2015"}});
    addCertificate("X-1", "Expired", "06/20/2015", earlier);
    addCertificate("A-1", "Active", "12/31/2015", {{"DateIssued", "06/25/2015"}});
    addCertificate("A-2", "Active", "12/31/2015",
                   {{"DateIssued", "06/25/2015"}, {"CertificateName", "Spa Credit"}});
    addCertificate("V-1", "Voided", "12/31/2015",
                   {{"DateVoided", "06/28/2015"}, {"DateIssued", "06/25/2015"}});
    CertificateReportsPanel* p = openReports();
    ASSERT_TRUE(p);
    p->DTPFrom->setDate(QDate(2015, 6, 1));
    // Choices are checked by index with their template and expected numbers. All goes by
    // DateIssued: R-1, R-2 and X-1, issued 04/01/2015, are missing from its row, while A-1, A-2
    // and V-1, issued 06/25/2015, appear. Voided finds V-1 by its 06/28 DateVoided.
    const struct {
        int choice;
        const char* templateName;
        QStringList numbers;
    } cases[] = {
        {0, "CertificateReportRedeemed.fr3", {"R-1"}},          {1, "CertificateReportExpired.fr3", {"X-1"}},
        {2, "CertificateReportActive.fr3", {"A-1", "A-2"}},     {3, "CertificateReportVoided.fr3", {"V-1"}},
        {4, "CertificateReportAll.fr3", {"A-1", "A-2", "V-1"}},
    };
    for (const auto& c : cases) {
        p->ChoiceButtons[c.choice]->click();
        click(p, "BtnPrint");
        EXPECT_EQ(services.reports.last().templateName, c.templateName);
        // Sorted because the order in which rows reach the report is not what this test checks.
        QStringList got = printedNumbers();
        got.sort();
        EXPECT_EQ(got, c.numbers) << c.templateName;
    }

    // One certificate type only, picked from the active ones and cleared with X.
    click(p, "SBReportSelect");
    ASSERT_TRUE(p->GBReportPicker->isVisible());
    // Only one type is offered; A-2's Spa Credit name does not add a row.
    EXPECT_EQ(p->DBGReportPicker->model()->rowCount(), 1);
    clickRow(p->DBGReportPicker, 0);
    EXPECT_FALSE(p->GBReportPicker->isVisible());
    EXPECT_EQ(p->ECertificateReport->text(), "Dinner for Two");
    // With Dinner for Two picked, the Active choice drops A-2, whose name is Spa Credit, and
    // prints A-1 alone.
    p->ChoiceButtons[2]->click();
    click(p, "BtnPrint");
    EXPECT_EQ(printedNumbers(), QStringList{"A-1"});
    click(p, "SBReportClear");
    EXPECT_TRUE(p->ECertificateReport->text().isEmpty());

    // A period without a redemption.
    p->ChoiceButtons[0]->click();
    // From and To are now both 06/30/2015 and R-1 was redeemed on 06/29, so the Redeemed choice
    // finds nothing. The report must then not be produced, leaving the output count where it was.
    p->DTPFrom->setDate(QDate(2015, 6, 30));
    services.dialogs.clear();
    const int shown = int(services.reports.outputs.size());
    click(p, "BtnPrint");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Report returned no data!"});
    EXPECT_EQ(services.reports.outputs.size(), shown);

    // Cancel returns to the list, puts the choice back on All Certificates and leaves the Reports
    // button usable again.
    click(p, "BtnReportCancel");
    EXPECT_EQ(window->Pages->currentWidget(), window->GBCertificateList);
    EXPECT_TRUE(p->ChoiceButtons.last()->isChecked());
    EXPECT_EQ(p->DTPFrom->date(), QDate(2015, 6, 30));
    EXPECT_TRUE(window->SBReports->isEnabled());
}

// Instantiates the parameterized suite; without it none of the TEST_P cases above would run.
TAVOLIN_ON_EVERY_ENGINE(CertificateReports);

}  // namespace
}  // namespace tavolin::test
