// The demo company as its users meet it: the revenue windows agree with each other about every day,
// and its e-mail reaches the mail catcher that scripts/start runs beside the program.
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <memory>

#include "DemoDatabaseTest.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/TableObject.h"
#include "data/Texts.h"
#include "forms/WindowPlaces.h"
#include "mail/MailAccounts.h"
#include "platform/WindowPlaceStore.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"
#include "revenue/fReal_Revenue_Update_Single_Day.h"

#include "Printing.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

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

class DemoWindows : public DemoDatabaseTest {
protected:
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
    // A one-time password, never the stored one.
    EXPECT_TRUE(eml.contains(QRegularExpression(QStringLiteral("User ID : ADMIN\r\nPassword: [A-Z2-9]{12}\r\n"))))
        << eml.toStdString();
}

namespace {

// What a 1366 x 768 screen leaves a window below a title bar and above a panel.
constexpr int SmallScreenWidth = 1366;
constexpr int SmallScreenHeight = 768 - 64;

enum class WayOut { Escape, Exit, TitleBar };
const char* wayName(WayOut way) {
    switch (way) {
        case WayOut::Escape: return "Escape";
        case WayOut::Exit: return "Exit";
        case WayOut::TitleBar: return "title bar";
    }
    return "";
}

QSet<QWidget*> windowsInSight() {
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            shown.insert(w);
    return shown;
}

// The window that came into sight since `before`, the last one when several did.
QWidget* openedSince(const QSet<QWidget*>& before) {
    QWidget* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            opened = w;
    return opened;
}

// The button a user takes to leave a window: its Exit, else its Close, Cancel or Ok.
QAbstractButton* exitButton(QWidget* window) {
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (const char* caption : {"exit", "close", "cancel", "ok"})
        for (QAbstractButton* b : buttons)
            if (b->isVisible() && b->isEnabled() && b->window() == window &&
                b->text().remove(u'&').trimmed().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

// Leaves `window` the given way; false when that way does not close it (it is then closed by its title
// bar, so the walk goes on).
bool leave(QWidget* window, WayOut way) {
    QPointer<QWidget> w = window;
    switch (way) {
        case WayOut::Escape: {
            QWidget* target = w->focusWidget() ? w->focusWidget() : w.data();
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        }
        case WayOut::Exit:
            if (QAbstractButton* b = exitButton(w))
                b->click();
            else
                w->close();
            break;
        case WayOut::TitleBar: w->close(); break;
    }
    settle();
    if (!w || !w->isVisible())
        return true;
    w->close();
    settle();
    return false;
}

void expectFitsSmallScreen(const QWidget* w) {
    const QString name = w->objectName() + u' ' + w->windowTitle();
    EXPECT_LE(w->frameGeometry().width(), SmallScreenWidth) << name.toStdString();
    EXPECT_LE(w->height(), SmallScreenHeight) << name.toStdString();
    // Smaller than the test's screen, a window may have been shrunk to it: what it needs must fit too.
    EXPECT_LE(w->minimumSizeHint().width(), SmallScreenWidth) << name.toStdString();
    EXPECT_LE(w->minimumSizeHint().height(), SmallScreenHeight) << name.toStdString();
}

// Kept above `owner` by the window manager: a dialog whose transient parent is the owner's window.
void expectBelongs(const QWidget* w, QWidget* owner) {
    EXPECT_EQ(w->windowType(), Qt::Dialog) << w->objectName().toStdString() << " is no dialog";
    EXPECT_EQ(ownerOf(w), owner) << w->objectName().toStdString() << " does not belong to "
                                 << owner->objectName().toStdString();
}

// Saves a picture of the window once per run when TAVOLIN_SCREENSHOTS names a folder.
void keepPicture(QWidget* w) {
    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    if (folder.isEmpty() || w->objectName().isEmpty())
        return;
    const QString file = QDir(folder).filePath(w->objectName() + QStringLiteral(".png"));
    if (!QFileInfo::exists(file)) {
        EXPECT_TRUE(w->grab().save(file));
    }
}

// A command of the main window: a tool button or a menu item.
void run(Tf_Menu* menu, const char* command) {
    if (auto* action = menu->findChild<QAction*>(QLatin1String(command))) {
        if (action->isVisible() && action->isEnabled())
            action->trigger();
        return;
    }
    if (auto* b = menu->findChild<QAbstractButton*>(QLatin1String(command)); b && b->isVisibleTo(menu))
        b->click();
}

bool commandOffered(Tf_Menu* menu, const char* command) {
    if (auto* action = menu->findChild<QAction*>(QLatin1String(command)))
        return action->isVisible() && action->isEnabled();
    auto* b = menu->findChild<QAbstractButton*>(QLatin1String(command));
    return b && b->isVisibleTo(menu);
}

const char* const MainCommands[] = {
    "SBSystemUtils", "SBUserConfiguration", "SBRevenue", "SBCashier", "SBTransportation", "SBMail",
    "SBSchedule", "SBPhone", "SwitchProperty1", "MyProfile1", "Statistics1", "ApproveUsers1", "SOPs1",
    "PointsRequest1", "MiscellaneousItems1", "VIPLetters1", "Certificates1", "IncidentReports1",
    "LostFound1", "Amenities1", "Tavolin1",
};

// A window opened from a module window: the main window's command that opens the module (none: the
// main window's own), and the button of the module's window that opens it.
struct Inner {
    const char* module;
    const char* button;
};
const Inner InnerWindows[] = {
    {"SBRevenue", "SBExpediaShop"},      {"SBRevenue", "SBDownloadRatesExpedia"},
    {"SBRevenue", "SBLoadRatesExcel"},   {"SBRevenue", "SBManualUpdate"},
    {"SBRevenue", "SBDetails"},          {"SBRevenue", "SBContacts"},
    {"SBRevenue", "SBNotifications"},    {"SBRevenue", "SBSettingsExcel"},
    {"SBCashier", "BtnPettyViewDeleted"}, {"SBCashier", "BtnBankHistory"},
    {"SBTransportation", "BtnPrint"},    {"SBTransportation", "BtnBookNew"},
    {"SBTransportation", "BtnReport"},   {"SBMail", "BtnAdd"},
    {"LostFound1", "BtnAddNew"},         {"Amenities1", "BtnAddNew"},
    {"", "SBNewItem"},                   {"", "SBAddFromList"},
};

}  // namespace

// Every window of the program, opened by each demo user and left by Escape, by its Exit and by its title
// bar: whatever way it goes, the window it locked or hid is usable again, a window that locks its opener
// belongs to it (kept above it), and every window fits a small screen. The main window comes back where
// it was.
TEST_P(DemoWindows, EveryWayOutOfEveryWindowGivesBackItsOpener) {
    MemoryWindowPlaces places;
    keepWindowPlaces(&places);
    struct Forget {
        ~Forget() { keepWindowPlaces(nullptr); }
    } forget;
    const struct {
        const char* user;
        const char* password;
    } users[] = {{"ADMIN", "ADMIN"}, {"FRONTDESK", "FRONT"}, {"REVENUE", "REVENUE"}};
    const WayOut ways[] = {WayOut::Escape, WayOut::Exit, WayOut::TitleBar};
    QSet<QString> seen;
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        Tf_Login login(db().settings());
        login.show();
        logIn(&login, QStringLiteral("BOSHX"), QLatin1String(u.user), QLatin1String(u.password));
        settle();
        Tf_Menu* menu = login.mainWindow();
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        const QSet<QWidget*> base = windowsInSight();
        expectFitsSmallScreen(menu);
        const QPoint menuAt = menu->pos();
        int opened = 0;

        // Opens a window by `open`; null (and nothing left open) when the command refused with a message.
        auto openWindow = [&](const std::function<void()>& open, const char* what) -> QWidget* {
            const QSet<QWidget*> before = windowsInSight();
            const int messages = services.dialogs.shown().size();
            open();
            settle();
            QWidget* w = openedSince(before);
            if (!w && services.dialogs.shown().size() == messages)
                ADD_FAILURE() << what << " opened nothing and said nothing";
            return w;
        };
        auto expectUsable = [&](QWidget* opener, const char* what, WayOut way) {
            EXPECT_TRUE(opener->isVisible() && opener->isEnabled())
                << what << ", left by " << wayName(way) << ": " << opener->objectName().toStdString()
                << (opener->isVisible() ? " disabled" : " hidden");
        };

        for (const char* command : MainCommands) {
            if (!commandOffered(menu, command))
                continue;
            for (WayOut way : ways) {
                SCOPED_TRACE(std::string(command) + " left by " + wayName(way));
                QWidget* w = openWindow([&] { run(menu, command); }, command);
                if (!w)
                    break;
                ++opened;
                expectFitsSmallScreen(w);
                keepPicture(w);
                seen.insert(w->objectName());
                // A window that locks the main window belongs to it.
                if (menu->isVisible() && !menu->isEnabled())
                    expectBelongs(w, menu);
                leave(w, way);
                expectUsable(menu, command, way);
                EXPECT_EQ(menu->pos(), menuAt);
                EXPECT_EQ(windowsInSight(), base) << command << " left a window behind";
                for (QWidget* left : windowsInSight())
                    if (!base.contains(left))
                        left->close();
                settle();
            }
        }

        for (const Inner& inner : InnerWindows) {
            const bool own = *inner.module == 0;
            if (!own && !commandOffered(menu, inner.module))
                continue;
            for (WayOut way : ways) {
                SCOPED_TRACE(std::string(inner.module) + " > " + inner.button + " left by " + wayName(way));
                QWidget* module = own ? menu : openWindow([&] { run(menu, inner.module); }, inner.module);
                if (!module)
                    break;
                auto* button = module->findChild<QAbstractButton*>(QLatin1String(inner.button));
                if (!button || !button->isVisible() || !button->isEnabled()) {
                    if (!own)
                        leave(module, WayOut::TitleBar);
                    break;
                }
                const bool menuShown = menu->isVisible();
                QWidget* w = openWindow([&] { button->click(); }, inner.button);
                if (w) {
                    ++opened;
                    expectFitsSmallScreen(w);
                    keepPicture(w);
                    // Nothing the module hid comes back while the window is open.
                    EXPECT_EQ(menu->isVisible(), menuShown);
                    seen.insert(w->objectName());
                    if (module->isVisible()) {
                        EXPECT_FALSE(module->isEnabled()) << inner.button;
                        expectBelongs(w, module);
                    }
                    leave(w, way);
                    expectUsable(module, inner.button, way);
                    EXPECT_EQ(menu->isVisible(), menuShown) << "the main window after " << inner.button;
                }
                if (!own)
                    leave(module, WayOut::TitleBar);
                expectUsable(menu, inner.module, way);
                EXPECT_EQ(windowsInSight(), base) << inner.button << " left a window behind";
                for (QWidget* left : windowsInSight())
                    if (!base.contains(left))
                        left->close();
                settle();
            }
        }
        EXPECT_GT(opened, 20);

        // Log-off brings the login window back where it was left.
        const QPoint loginAt = login.pos();
        click(menu, QStringLiteral("SBLogoff"));
        settle();
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.pos(), loginAt);
    }
    // Among them the ones staff found buried or locked for good.
    for (const char* name : {"f_Revenue_Expedia", "f_MessageBox", "f_CashierPaidPettyHistory",
                             "f_Transportation_Confirmation", "f_LostFound_New", "f_Amenity_New", "f_About",
                             "f_Cashier", "f_User", "f_SwitchProperty", "f_Main_New_Task"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << name << " was never opened";
}

// A remembered place is taken back inside the screen, a window never left anywhere opens centred.
TEST(WindowPlaces, ARememberedPlaceIsKeptInsideTheScreen) {
    const QRect free(0, 0, 1366, 728);
    const struct {
        QRect frame;
        QRect fitted;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},     // inside: as left
        {{900, 100, 800, 600}, {566, 100, 800, 600}},     // half off the right edge
        {{-300, -50, 800, 600}, {0, 0, 800, 600}},        // off the top left
        {{200, 500, 800, 600}, {200, 128, 800, 600}},     // off the bottom
        {{50, 50, 1500, 900}, {0, 0, 1366, 728}},         // larger than the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.frame, free), c.fitted) << c.frame.x() << "," << c.frame.y();

    MemoryWindowPlaces places;
    keepWindowPlaces(&places);
    struct Forget {
        ~Forget() { keepWindowPlaces(nullptr); }
    } forget;
    QWidget window;
    window.setObjectName(QStringLiteral("PlacedWindow"));
    window.resize(300, 200);
    window.show();
    settle();
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.frameGeometry().center(), screen.center());
    window.move(screen.topLeft() + QPoint(20, 30));
    window.hide();
    window.move(screen.bottomRight());  // somewhere else meanwhile
    window.show();
    settle();
    EXPECT_EQ(window.pos(), screen.topLeft() + QPoint(20, 30));
    window.hide();
    places.remember(QStringLiteral("PlacedWindow"), QRect(screen.right() - 50, screen.top() + 10, 300, 200));
    window.show();
    settle();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.x() << "," << window.y();
}

TAVOLIN_ON_EVERY_ENGINE(DemoWindows);
