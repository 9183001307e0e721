// The demo company as its users meet it: the revenue windows agree with each other about every day,
// and its e-mail reaches the mail catcher that scripts/start runs beside the program.
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <memory>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "app/fLogin.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/TableObject.h"
#include "data/Texts.h"
#include "mail/MailAccounts.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"
#include "revenue/fReal_Revenue_Update_Single_Day.h"

#include "Printing.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const char* const DemoProperties[] = {"BOSHX", "NYCMT", "CHIRV"};
// Where scripts/start runs the mail catcher.
constexpr int DemoMailPort = 2525;

// tools/mail-catcher/mail_catcher.py on a free port of 127.0.0.1, keeping its .eml files in a
// temporary folder, for as long as the object lives.
class MailCatcher {
public:
    MailCatcher() {
        const QString system = QStringLiteral("/usr/bin/python3");  // Debian's, which has aiosmtpd
        process_.start(QFileInfo::exists(system) ? system : QStringLiteral("python3"),
                       {QStringLiteral(TAVOLIN_MAIL_CATCHER), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--out"), folder(), QStringLiteral("--until-stdin-closes")});
        QByteArray out;
        const QDeadlineTimer deadline(15000);
        while (!out.contains('\n') &&
               process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            out += process_.readAllStandardOutput();
        const QByteArray line = out.left(out.indexOf('\n')).trimmed();
        if (!line.startsWith("READY "))
            ADD_FAILURE() << "the mail catcher did not start: " << line.toStdString()
                          << process_.readAllStandardError().toStdString();
        port_ = line.mid(6).toInt();
    }
    ~MailCatcher() {
        process_.closeWriteChannel();  // ends it
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    int port() const { return port_; }
    QString folder() const { return dir_.filePath(QStringLiteral("mail")); }
    // The names of the kept messages, oldest first.
    QStringList files() const {
        return QDir(folder()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
    QString read(const QString& name) const {
        QFile f(QDir(folder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

class DemoWindows : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        admin::loadDemo(db().settings(), services.clock.now(), prefix());
    }
    void TearDown() override {
        settle();
        if (db().engine() == Engine::MariaDB) {
            Connection c(QStringLiteral("drop"), Database::Central, db().settings());
            for (const char* p : DemoProperties)
                c.execute(
                    QStringLiteral("DROP DATABASE IF EXISTS `%1Tavolin_%2`").arg(prefix(), QLatin1String(p)));
        }
        DatabaseTest::TearDown();
    }
    QString prefix() {
        return db().engine() == Engine::MariaDB ? db().settings().centralDatabase + u'_' : QString();
    }

    // Sets a column of every row of a table; property tables in every demo property's database.
    void setEverywhere(Database kind, const QString& table, const QString& column, const QVariant& value) {
        auto update = [&](Connection& c) {
            TableObject t(table, table, &c);
            t.open();
            for (t.first(); !t.eof(); t.next()) {
                t.edit();
                t.set(column, value);
                t.post();
            }
        };
        if (kind != Database::Property) {
            Connection c(QStringLiteral("demo"), kind, db().settings());
            update(c);
            return;
        }
        for (const char* p : DemoProperties) {
            Connection c(QStringLiteral("demo"), Database::Property, db().settings());
            c.setServer(db().settings().host);
            c.setUserName(db().settings().centralUser);
            c.setPassword(db().settings().centralPassword);
            c.setDatabase(prefix() + QStringLiteral("Tavolin_") + QLatin1String(p));
            update(c);
        }
    }

    TestServices services;
};

// The text a grid shows in the column with this heading on its current row.
QString shownCell(const QTableView* grid, const QString& heading) {
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == heading)
            return m->data(m->index(grid->currentIndex().row(), c), Qt::DisplayRole).toString();
    ADD_FAILURE() << "no column " << heading.toStdString();
    return {};
}

QTime timeOf(const QString& text) {
    return QTime::fromString(text, QStringLiteral("hh:mm AP"));
}

}  // namespace

// For every property and every day the dashboard can show, the figures of its row are the ones the
// seven-day and the single-day update windows show for that day (and would save again unchanged),
// and the day's last logged rate change left exactly that rate and those rooms sold.
TEST_P(DemoWindows, EveryDayOfEveryPropertyShowsTheSameFiguresOnTheDashboardAndInItsUpdateWindows) {
    const QDate today = services.clock.today();
    QMap<QString, QVariantMap> dashboardRows;  // "code date" -> TRealRevenue row
    for (const QVariantMap& r : db().rows(Database::Corporate, QStringLiteral("TRealRevenue")))
        dashboardRows.insert(
            r[QStringLiteral("HotelCode")].toString() + u' ' + r[QStringLiteral("BusinessDate")].toString(),
            r);
    ASSERT_EQ(dashboardRows.size(), 3 * 31);

    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    settle();
    TableObject* t = dm.TRealRevenue;
    int checkedDays = 0;
    for (int back = 30; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        dashboard->DTPDate->setDate(day);  // as the day buttons move it
        settle();
        ASSERT_EQ(t->recordCount(), 3) << dateText(day).toStdString();
        for (int row = 0; row < 3; ++row) {
            t->setRecNo(row);
            dashboard->DBGInventory->followCursor();
            const QString code = t->text(QStringLiteral("HotelCode"));
            SCOPED_TRACE(code.toStdString() + " " + dateText(day).toStdString());
            const QVariantMap stored = dashboardRows.value(code + u' ' + dateText(day));
            auto shown = [&](const char* heading) {
                return shownCell(dashboard->DBGInventory, QLatin1String(heading));
            };
            const qint64 rooms = t->integer(QStringLiteral("HotelRooms"));
            EXPECT_EQ(shown("Rms."), QString::number(rooms));
            EXPECT_EQ(shown("Sold"), stored[QStringLiteral("TodaySold")].toString());
            EXPECT_EQ(shown("Rate"), stored[QStringLiteral("TodayRate")].toString());

            // The dashboard's own figures agree with each other as the windows compute them.
            const qint64 sold = shown("Sold").toLongLong();
            const qint64 ooo = shown("OOO").toLongLong();
            EXPECT_EQ(shown("Occ.%"), revenue::occupancyText(sold, rooms));
            EXPECT_EQ(shown("Avail."), QString::number(revenue::availableRooms(rooms, sold, ooo)));
            EXPECT_EQ(shown("Pick-Up"),
                      QString::number(sold - t->text(QStringLiteral("TodayFirstSold")).toLongLong()));
            EXPECT_EQ(shown("Walk Rate") == u"N/A", !revenue::hasFreeRooms(rooms, sold, ooo))
                << shown("Walk Rate").toStdString();

            {
                Tf_Real_Revenue_Update week(*dashboard, true);
                week.show();
                settle();
                for (int d = 0; d < 7; ++d) {
                    const size_t i = size_t(d);
                    const QString date = dateText(day.addDays(d));
                    if (!dashboardRows.contains(code + u' ' + date))
                        continue;  // a coming day: no row yet
                    SCOPED_TRACE("seven-day window, day " + std::to_string(d + 1));
                    const QVariantMap r = dashboardRows.value(code + u' ' + date);
                    EXPECT_EQ(week.ESold[i]->text(), r[QStringLiteral("TodaySold")].toString());
                    EXPECT_EQ(week.EOOO[i]->text(), r[QStringLiteral("TodayOOO")].toString());
                    EXPECT_EQ(week.EArrivals[i]->text(), r[QStringLiteral("TodayArr")].toString());
                    EXPECT_EQ(week.ENGTD[i]->text(), r[QStringLiteral("TodayNGTD")].toString());
                    EXPECT_EQ(week.EAward[i]->text(), r[QStringLiteral("TodayAward")].toString());
                    EXPECT_EQ(week.EHO[i]->text(), r[QStringLiteral("Overbook")].toString());
                    EXPECT_EQ(week.EOTA[i]->text(), r[QStringLiteral("TodayRate")].toString());
                    EXPECT_EQ(week.MLOS[i]->text(), r[QStringLiteral("TodayMLOS")].toString());
                    // What saving the window unchanged would write back.
                    const qint64 s = week.ESold[i]->text().toLongLong();
                    const qint64 o = week.EOOO[i]->text().toLongLong();
                    const qint64 doubles = week.EDouble[i]->text().toLongLong();
                    EXPECT_EQ(revenue::occupancyText(s, rooms), r[QStringLiteral("TodayOcc")].toString());
                    EXPECT_EQ(revenue::availableRooms(rooms, s, o),
                              r[QStringLiteral("TodayAvailable")].toLongLong());
                    EXPECT_GE(doubles, 0);
                    EXPECT_LE(doubles, qMax<qint64>(0, revenue::availableRooms(rooms, s, o)));
                }
                EXPECT_EQ(week.EWalkRate->text(), shown("Walk Rate"));
                week.reject();
            }
            {
                Tf_Real_Revenue_Update_Single_Day single(*dashboard, true);
                single.show();
                settle();
                SCOPED_TRACE("single-day window");
                EXPECT_EQ(single.ERoomsSold->text(), shown("Sold"));
                EXPECT_EQ(single.EOOO->text(), shown("OOO"));
                EXPECT_EQ(single.EArrivals->text(), shown("Arr."));
                EXPECT_EQ(single.ENGTD->text(), shown("NGTD"));
                EXPECT_EQ(single.EOTARate->text(), shown("Rate"));
                EXPECT_EQ(single.EWalkRate->text(), shown("Walk Rate"));
                single.reject();
            }

            // The day's rate changes: the first update set the base of the pick-up, the last one
            // left the figures shown.
            auto changes = db().rows(Database::Corporate, QStringLiteral("TRealRevenue_RateChange"),
                                     Filter::eq(QStringLiteral("PropertyID"), code) &&
                                         Filter::eq(QStringLiteral("BusinessDate"), dateText(day)));
            ASSERT_FALSE(changes.isEmpty());
            std::stable_sort(changes.begin(), changes.end(), [](const QVariantMap& a, const QVariantMap& b) {
                return timeOf(a[QStringLiteral("Time")].toString()) <
                       timeOf(b[QStringLiteral("Time")].toString());
            });
            const QVariantMap& last = changes.last();
            EXPECT_EQ(last[QStringLiteral("ToRate")].toString(), shown("Rate"));
            EXPECT_EQ(last[QStringLiteral("RoomsSold")].toString(), shown("Sold"));
            EXPECT_EQ(last[QStringLiteral("Occupancy")].toString(), shown("Occ.%"));
            EXPECT_EQ(last[QStringLiteral("UserIDName")].toString(), shown("User"));
            EXPECT_LE(timeOf(last[QStringLiteral("Time")].toString()), timeOf(shown("Time")));
            EXPECT_EQ(changes.first()[QStringLiteral("RoomsSold")].toString(),
                      t->text(QStringLiteral("TodayFirstSold")));
            ++checkedDays;
        }
    }
    EXPECT_EQ(checkedDays, 3 * 31);
    // Today's rows were there: opening the dashboard made none.
    EXPECT_EQ(db().count(Database::Corporate, QStringLiteral("TRealRevenue")), 3 * 31);
}

// The demo's mail accounts lead to the mail catcher: a forgotten password asked for in the login
// window lands there as one .eml file for the user's hotel address.
TEST_P(DemoWindows, EveryMailAccountNamesTheMailCatcherWhereAForgottenPasswordLandsAsAnEmlFile) {
    // Whatever the program mails, it hands to the mail catcher of scripts/start: every account of
    // every kind of mail is 127.0.0.1 on the catcher's port, plain SMTP.
    {
        TDM dm(db().settings());
        QStringList checked;
        auto expectCatcher = [&](const MailAccount& a, const QString& what) {
            EXPECT_EQ(a.host, "127.0.0.1") << what.toStdString();
            EXPECT_EQ(a.port, DemoMailPort) << what.toStdString();
            EXPECT_EQ(a.tls, MailTls::None) << what.toStdString();
            checked << what;
        };
        expectCatcher(systemUseAccount(dm).account, QStringLiteral("system use"));
        // Points requests would ask for implicit TLS if the account said "SSL".
        expectCatcher(defaultSystemAccount(readDefaultSystemEmail(dm), MailTls::Implicit),
                      QStringLiteral("system default"));
        const auto users = db().rows(Database::Central, QStringLiteral("TUser_Info"));
        for (const QVariantMap& license : db().rows(Database::Central, QStringLiteral("TLicenses"))) {
            const QString code = license[QStringLiteral("HotelID")].toString();
            dm.pointHotelConnection(license[QStringLiteral("ServerIP")].toString(),
                                    license[QStringLiteral("ServerUserName")].toString(),
                                    license[QStringLiteral("ServerPassword")].toString(),
                                    license[QStringLiteral("ServerDatabase")].toString());
            // The over/short report asks for STARTTLS if its account said "SSL".
            QStringList accounts;
            dm.TEmailAccounts->open();
            for (dm.TEmailAccounts->first(); !dm.TEmailAccounts->eof(); dm.TEmailAccounts->next())
                accounts << dm.TEmailAccounts->text(QStringLiteral("ID"));
            dm.TEmailAccounts->close();
            for (const QString& id : accounts)
                expectCatcher(propertyAccount(dm, id, MailTls::Explicit),
                              code + QStringLiteral(" account ") + id);
            for (const QVariantMap& user : users) {
                if (user[QStringLiteral("UserHotelEmail")].toString().isEmpty())
                    continue;
                const QString id = user[QStringLiteral("ID")].toString();
                expectCatcher(propertyMailboxAccount(dm, id),
                              code + QStringLiteral(" mailbox of user ") + id);
            }
        }
        // Three accounts a property, and the mailbox of each of the eight users with a hotel address.
        EXPECT_EQ(checked.size(), 2 + 3 * (3 + 8)) << checked.join(u',').toStdString();
    }

    MailCatcher catcher;
    ASSERT_GT(catcher.port(), 0);
    // The demo names a fixed port; the test's catcher listens on a free one.
    setEverywhere(Database::Central, QStringLiteral("TSystemDefaultEmail"), QStringLiteral("Port"),
                  catcher.port());
    setEverywhere(Database::Corporate, QStringLiteral("TEmailAccountsSystemUseOnly"), QStringLiteral("Port"),
                  catcher.port());
    setEverywhere(Database::Property, QStringLiteral("TEmailAccounts"), QStringLiteral("Port"),
                  catcher.port());
    setEverywhere(Database::Property, QStringLiteral("TSysConfig"), QStringLiteral("HotelEmailPort"),
                  QString::number(catcher.port()));

    Tf_Login window(db().settings());
    window.show();
    settle();
    type(&window, QStringLiteral("E2"), QStringLiteral("ADMIN"));
    click(&window, QStringLiteral("LForgotPassword"));
    settle();
    EXPECT_EQ(services.dialogs.last(),
              "An e-mail with your current password was sent to: alice.morgan@quenby.example");

    const QStringList files = catcher.files();
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QString eml = catcher.read(files.first());
    const QStringList head = eml.left(eml.indexOf(QStringLiteral("\r\n\r\n"))).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(head.contains(QStringLiteral("Return-Path: <system@quenby.example>"))) << eml.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("X-Envelope-To: alice.morgan@quenby.example")))
        << eml.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("To: alice.morgan@quenby.example"))) << eml.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("Subject: Your Password Information"))) << eml.toStdString();
    EXPECT_TRUE(eml.contains(QStringLiteral("User ID : ADMIN\r\nPassword: ADMIN\r\n"))) << eml.toStdString();
}

TAVOLIN_ON_EVERY_ENGINE(DemoWindows);
