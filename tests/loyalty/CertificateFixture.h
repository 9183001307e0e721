/*
 * Provides the shared setup for certificate-window tests. SetUp builds the property data: a
 * loopback SMTP server in STARTTLS mode whose port goes into the hotel configuration, two
 * certificate types, and a user holding the given rights. It then logs in through the real login
 * window to reach the main menu. Helpers seed issued certificates, open the certificate window
 * from the menu, read rows back from the database, and select or list grid rows by walking the
 * view. TearDown closes the window and the login, settling the event loop between steps, before
 * the mail server and the database go.
 */
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "PdfText.h"
#include "Printing.h"
#include "SmtpServer.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "loyalty/fCertificate.h"
#include "loyalty/fCertificateNew.h"
#include "loyalty/fCertificateReports.h"
#include "loyalty/fCertificateTypes.h"

namespace tavolin::test {

// Harborview Suites Boston with its mail server on loopback, two certificate types (one of them
// inactive) and a front-desk clerk logged in on the real main window with every certificate right.
// The clock stands at 06/30/2015 09:05:07 AM.
class CertificateTest : public DatabaseTest {
protected:
    static QVariantMap allRights() {
        return {{"UserAccessCertificate", "True"},  {"UserIssueCertificate", "True"},
                {"UserVoidCertificate", "True"},    {"UserCreateCertificate", "True"},
                {"UserReportsCertificate", "True"}, {"UserDeleteCertificate", "True"}};
    }

    void SetUp() override { setUpWith(allRights()); }

    // Rights are a parameter so subclasses can log in with fewer of them. The SMTP server is
    // created first because its port is written into TSysConfig.
    void setUpWith(const QVariantMap& rights) {
        DatabaseTest::SetUp();
        // The mailbox and password given to the server match the user's hotel e-mail settings
        // further down.
        smtp = std::make_unique<SmtpServer>(SmtpServer::Options{
            SmtpServer::Mode::StartTls, "frontdesk@harbor.test", "box-pw", {"refused@guest.test"}});
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db().insert(Database::Property, QStringLiteral("TSysConfig"),
                    {{"HotelName", "Harborview Suites Boston"},
                     {"HotelEmailHost", "127.0.0.1"},
                     {"HotelEmailPort", QString::number(smtp->port())},
                     {"HotelAddress1", "1 Harbor Way"},
                     {"HotelAddress2", "Suite 5"},
                     {"HotelCity", "Boston"},
                     {"HotelState", "MA"},
                     {"HotelZip", "02110"},
                     {"HotelCountry", "USA"},
                     {"HotelTel", "617-555-0100"},
                     {"HotelFax", "617-555-0101"}});
        // One active and one inactive type; the status is the last argument.
        addType("Dinner for Two", "150.00", 180, "True");
        addType("Spa Credit", "75.00", 120, "False");
        clerkId = db().addUser(QStringLiteral("CLERK"), QStringLiteral("PW"),
                               {{"UserName", "Carla"},
                                {"UserLastName", "Mendes"},
                                {"UserTitle", "Front Desk Agent"},
                                {"UserHotelEmail", "frontdesk@harbor.test"},
                                {"UserHotelEmailPassword", "box-pw"}},
                               rights, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("CLERK"), QStringLiteral("PW"));
        menu = login->mainWindow();
        // When login fails, the last dialog shown explains why, and the test stops here.
        ASSERT_TRUE(menu) << services.dialogs.last().toStdString();
    }

    // The window and login are closed and destroyed, with the event loop settled after each,
    // before the mail server and database are torn down.
    void TearDown() override {
        if (window)
            window->close();
        settle();
        login.reset();
        settle();
        smtp.reset();
        DatabaseTest::TearDown();
    }

    qint64 addType(const char* name, const char* value, int days, const char* status) {
        return db().insert(Database::Property, QStringLiteral("TCertificate_List"),
                           {{"CertificateName", name},
                            {"Value", value},
                            {"StandardExpiration", days},
                            {"CertificateType", "F&B"},
                            {"Status", status},
                            {"BlackoutDates", "December 24 - December 26"},
                            {"Policy", "Not redeemable for cash."},
                            {"Description", QString::fromUtf8(name) + QStringLiteral(" at the hotel.")},
                            {"EmailGreeting", "Dear Guest,\r\n\r\nPlease enjoy your certificate."},
                            {"EmailSubject", QString::fromUtf8(name) + QStringLiteral(" - Harborview")}});
    }

    // A certificate stored as issued earlier; returns its ID.
    qint64 addCertificate(const QString& number, const QString& status, const QString& expiration,
                          const QVariantMap& more = {}) {
        // The defaults describe an issued, e-mailed certificate for one guest; entries in more
        // replace or add to these keys.
        QVariantMap row{{"CertificateNumber", number},
                        {"Status", status},
                        {"GuestName", "EMILY"},
                        {"GuestLastName", "CARTER"},
                        {"GuestEmail", "emily.carter@guest.test"},
                        {"CertificateName", "Dinner for Two"},
                        {"Value", "150.00"},
                        {"ExpirationDate", expiration},
                        {"DateIssued", "06/01/2015"},
                        {"TimeIssued", "10:00 AM"},
                        {"UserID", "7"},
                        {"UserName", "NIGHT"},
                        {"Emailed", "Yes"}};
        for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
        return db().insert(Database::Property, QStringLiteral("TCertificate"), row);
    }

    // Other > Certificates on the main window.
    void openWindow() {
        menu->Certificates1->trigger();
        settle();
        window = visibleWindow<Tf_Certificate>();
        ASSERT_TRUE(window) << services.dialogs.last().toStdString();
    }

    QList<QVariantMap> certificates(const Filter& where = {}) {
        return db().rows(Database::Property, QStringLiteral("TCertificate"), where);
    }
    QVariantMap certificate(qint64 id) {
        const auto rows = certificates(Filter::eq("ID", id));
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    // A click on a grid's row, as a user picks from a list.
    static void clickRow(DbGrid* grid, int row) {
        // Clicks the centre of the row's cell in column 1, then settles so the selection's effects
        // run before returning.
        const QRect r = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    // Selects the row of the certificate list showing a certificate's ID.
    void selectCertificate(qint64 id) {
        DbGrid* grid = window->DBGCertificates;
        TableObject* t = grid->tableModel()->table();
        // Selects each row in turn and reads the ID of the table's current record, stopping at the
        // first match. Only rows the model has loaded are walked.
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            grid->selectViewRow(r);
            if (t->integer("ID") == id)
                return;
        }
        ADD_FAILURE() << "certificate " << id << " is not listed";
    }
    // Collects the column-0 text of every loaded row, sorted so comparisons do not depend on grid
    // order.
    QStringList listedIds() {
        QStringList ids;
        DbGrid* grid = window->DBGCertificates;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            ids << grid->model()->index(r, 0).data().toString();
        ids.sort();
        return ids;
    }

    // Create New through to the type picked and the guest typed; Create is left to the test.
    void fillNewCertificate(const QString& first, const QString& last, const QString& email) {
        // Each step waits on the panel the previous one opened: Create New shows the panel, the
        // picker offers types, and the first row is chosen before the guest fields are typed.
        click(window, "SBCreateNew");
        CertificateNewPanel* p = window->NewPanel;
        click(p, "SBSelectCertificate");
        clickRow(p->DBGTypePicker, 0);
        type(p, "EFirstName", first);
        type(p, "ELastName", last);
        type(p, "EEmail", email);
    }

    TestServices services;
    std::unique_ptr<SmtpServer> smtp;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    // QPointer becomes null when the window is destroyed, so TearDown skips a window that is
    // already gone.
    QPointer<Tf_Certificate> window;
    qint64 clerkId = 0;
};

}  // namespace tavolin::test
