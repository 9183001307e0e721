/*
 * Fault-injection tests for user commands: each case logs a user in, opens a window, strikes the
 * database with a fault (a MariaDB server stopped, restarted, killed or frozen, or a full disk
 * under SQLite) and clicks. Whether a command was done whole or not at all is judged by held(), a
 * snapshot of rows or screen text compared with the before and after values listed in commands().
 * CommandFaults builds the world and injects faults; CommitFaults and ConflictFaults reuse it for
 * a frozen COMMIT and for repeated commit failures, and two login tests run without a fixture.
 */
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "PrivateServer.h"
#include "TestDatabases.h"
#include "TestHost.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "cashier/fCashier.h"
#include "data/DataModule.h"
#include "host/LoginState.h"
#include "loyalty/fCertificate.h"
#include "loyalty/fCertificateReports.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"
#include "tasks/TaskBoard.h"
#include "tasks/fMain_New_Task.h"

#include "Printing.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Expected when a write loses its connection; the test also accepts the client library's own "Lost
// connection to server" wording.
const QString Lost = QStringLiteral(
    "The connection to the database server was lost, so the command's changes were not saved. Please try "
    "again.");
// The two seconds match the connect, read and write time-outs set for Freeze cases and in the
// silent-server login test.
const QString NoAnswer = QStringLiteral("The database server did not answer within 2 seconds.");

// What goes wrong. Server faults hit a write command right after its first row is posted (inside its
// transaction), and a read command while the window sits idle before the click; a full disk is full
// before the click.
enum class Fault { Stop, Restart, Kill, Freeze, DiskFull };

// Declared ahead because Command's functions take the fixture by reference.
class CommandFaults;

// One command as a user gives it, and what it leaves behind: in the databases for a write, on the
// screen for a read.
struct Command {
    const char* name;
    const char* firstPostOn;  // the table object whose first post the fault follows; null for a read
    // Brings the window to the moment before the command, for example opening it and typing
    // values.
    std::function<void(CommandFaults&)> open;
    // The user action itself; run once under the fault and once more after recovery.
    std::function<void(CommandFaults&)> click;
    // Snapshot compared against before and after.
    std::function<QString(CommandFaults&)> held;
    // before is what held() gives before the command has run; after is what it gives once the
    // command has run exactly once.
    QString before, after;
};

struct Case {
    Engine engine;
    // Index into commands(), looked up by name when the case list is built.
    int command;
    Fault fault;
};

const std::vector<Command>& commands();

class CommandFaults : public testing::TestWithParam<Case> {
public:
    void SetUp() override {
        const Case& c = GetParam();
        // The private server is brought up before the databases are built on it, in case an
        // earlier case left it stopped or frozen.
        if (c.engine == Engine::MariaDB)
            PrivateServer::instance().ensureUp();
        db_ = std::make_unique<TestDatabases>(c.engine);
        if (c.fault == Fault::DiskFull) {
            // GTEST_SKIP ends SetUp and the test body is then not run.
            if (geteuid() != 0)
                GTEST_SKIP() << "a small file system of its own needs root";
            small_ =
                std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavolin-full-XXXXXX"));
            // A 16 MB tmpfs over the temporary directory; moveTo then puts the database files on
            // it so fillDisk can use up their space.
            ASSERT_EQ(mount("tmpfs", small_->path().toUtf8().constData(), "tmpfs", 0, "size=16m"), 0);
            mounted_ = true;
            db_->moveTo(small_->path());
        }
        fillDatabases();
        DeploymentSettings settings = db_->settings();
        // Short time-outs so a frozen server is given up within seconds; NoAnswer quotes the same
        // value.
        if (c.fault == Fault::Freeze)
            settings.connectTimeout = settings.readTimeout = settings.writeTimeout = 2;
        login = std::make_unique<Tf_Login>(settings);
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("STAFF"), QStringLiteral("PW"));
        menu = login->mainWindow();
        // On failure the stream prints the last dialog, which carries the login's reason.
        ASSERT_TRUE(menu) << services.dialogs.last().toStdString();
        host = std::make_unique<TestHost>();
    }
    void TearDown() override {
        // Brought up even after a failing case so the next case finds the server running.
        if (GetParam().engine == Engine::MariaDB)
            PrivateServer::instance().ensureUp();
        // update is a QPointer, null if its window was already destroyed, and deleting null does
        // nothing.
        delete update;
        if (dashboard)
            dashboard->close();
        if (cashier)
            cashier->close();
        if (certificates)
            certificates->close();
        // settle lets closed windows finish and pending deletions run before the host, login and
        // databases they use are destroyed.
        settle();
        host.reset();
        login.reset();
        settle();
        db_.reset();
        // Unmounted before small_ is reset, so the directory QTemporaryDir removes is the ordinary
        // one under the mount.
        if (mounted_)
            umount(small_->path().toUtf8().constData());
        small_.reset();
    }

    TestDatabases& db() { return *db_; }
    int count(Database d, const char* table, const Filter& where = {}) {
        return db_->count(d, QLatin1String(table), where);
    }

    // The fault, now.
    void inject(Fault f) {
        // Only MariaDB cases have a server; cases() pairs SQLite only with DiskFull, which needs
        // none.
        PrivateServer* server = GetParam().engine == Engine::MariaDB ? &PrivateServer::instance() : nullptr;
        switch (f) {
            case Fault::Stop:
                server->stop();
                break;
            case Fault::Restart:
                server->restart();
                break;
            case Fault::Kill:
                server->kill();
                break;
            case Fault::Freeze:
                server->freeze();
                break;
            case Fault::DiskFull:
                fillDisk();
                break;
        }
    }
    // Whatever the fault took away is back.
    void recover() {
        if (GetParam().engine == Engine::MariaDB)
            PrivateServer::instance().ensureUp();
        // For a full disk, deleting the filler file frees the space; filler_ is empty otherwise.
        if (filler_.isEmpty())
            return;
        QFile::remove(filler_);
        filler_.clear();
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    std::unique_ptr<TestHost> host;
    QPointer<Tf_Cashier> cashier;
    QPointer<Tf_Real_Revenue> dashboard;
    QPointer<Tf_Real_Revenue_Update> update;
    QPointer<Tf_Main_New_Task> task;
    QPointer<Tf_Certificate> certificates;
    qint64 staff = 0;
    QString pendingTask, completedTask;

private:
    // One property with two banks (the first with a drawer item and a receipt), one task of each
    // status, the next day's dashboard row, and a user who may use all of it.
    void fillDatabases() {
        TestDatabases& d = *db_;
        d.addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0,
                      {{"ManagementCompanyID", "QHG"}});
        d.insert(Database::Central, QStringLiteral("TVersion"),
                 {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        d.insert(Database::Property, QStringLiteral("TSysConfig"),
                 {{"HotelName", "Harborview Suites Boston"}});
        // Bank 1 holds 20 and bank 2 holds 100; RegisterOtherBank's held text shows these amounts.
        for (const auto& [name, amount] : {std::pair{"FRONT DESK 1", 20}, std::pair{"FRONT DESK 2", 100}})
            d.insert(Database::Property, QStringLiteral("TBankID"),
                     {{"BankName", name},
                      {"Department", "Front Office"},
                      {"SetAmount", QVariant::fromValue(Money::fromWhole(amount))}});
        // The drawer item and the petty receipt belong to bank 1 only, so switching to bank 2
        // shows a petty total of 0.
        d.insert(Database::Property, QStringLiteral("TBankMisc"),
                 {{"BankID", "1"},
                  {"Description", "STAMP BOOK"},
                  {"Amount", "1"},
                  {"UnitValue", QVariant::fromValue(Money::fromWhole(5))},
                  {"Total", QVariant::fromValue(Money::fromWhole(5))}});
        d.insert(Database::Property, QStringLiteral("TPaidPetty"),
                 {{"ItemType", "PETTY CASH"},
                  {"Amount", "7.5"},
                  {"BankID", "1"},
                  {"BankName", "FRONT DESK 1"},
                  {"Status", "Active"}});
        // Rights the commands need; CertificateReport adds its own in open.
        QVariantMap rights{{"UserAccessCashier", "True"}, {"UserAccessCheckList", "True"}};
        for (const char* flag :
             {"UserAccessRealRevenue", "UserAccessRealRevenueRates", "UserAccessRevenueUpdate"})
            rights.insert(QLatin1String(flag), QStringLiteral("True"));
        staff = d.addUser(QStringLiteral("STAFF"), QStringLiteral("PW"),
                          {{"UserManagementCompanyID", "QHG"}, {"UserDepartment", "Front Office"}}, rights,
                          {"BOSHX"});
        for (const char* status : {"Pending", "Completed"}) {
            // Each TTasks row's IDCODE is the id of its TMain row; pendingTask and completedTask
            // keep those codes.
            const QString code = QString::number(d.insert(Database::Corporate, QStringLiteral("TMain"),
                                                          {{"Status", status}, {"Level", "High"}}));
            d.insert(Database::Corporate, QStringLiteral("TTasks"),
                     {{"IDCODE", code},
                      {"PropertyID", "BOSHX"},
                      {"Status", status},
                      {"Level", "High"},
                      {"AssignedToUserID", QString::number(staff)},
                      {"DueDate", "06/30/2015"}});
            (status == QLatin1String("Pending") ? pendingTask : completedTask) = code;
        }
        // A dashboard row for the day after 06/30/2015, the date NextDay starts from.
        d.insert(Database::Corporate, QStringLiteral("TRealRevenue"),
                 {{"BusinessDate", "07/01/2015"}, {"HotelCode", "BOSHX"}, {"TodayOcc", "50.00"}});
    }
    // Writes a file until the small file system holds no more.
    void fillDisk() {
        // filler_ is set before writing so recover removes the file even if writing stops early.
        filler_ = QDir(small_->path()).filePath(QStringLiteral("filler"));
        QFile f(filler_);
        // Unbuffered so each write reaches the file system at once and a short write shows the
        // disk is full.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Chunks of 64 KiB, then 4 KiB, then single bytes: each size is written until one write
        // falls short or 4096 writes are done, so the space is used up to the last byte.
        for (const qint64 chunk : {qint64(1) << 16, qint64(1) << 12, qint64(1)}) {
            const QByteArray bytes(chunk, 'x');
            for (int i = 0; i < 1 << 12 && f.write(bytes) == chunk; ++i) {
            }
        }
    }

    std::unique_ptr<TestDatabases> db_;
    std::unique_ptr<QTemporaryDir> small_;
    bool mounted_ = false;
    QString filler_;
};

// The bank's row of the register's list, clicked as a user does (press and release on it).
void clickBank(Tf_Cashier* cashier, int row) {
    DbGrid* grid = cashier->DBGBanks;
    // Cell in column 1 of the row; press and release at its centre on the viewport reach the grid
    // as a mouse click would.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QString listed(TaskBoard* board) {
    QStringList codes;
    const QAbstractItemModel* m = board->CRDBGTask->model();
    // Column 0 of each row, comma-joined; a grid without a model gives empty text.
    for (int r = 0; m && r < m->rowCount(); ++r) codes << m->index(r, 0).data().toString();
    return codes.join(u',');
}

const std::vector<Command>& commands() {
    static const std::vector<Command> list{
        {"RegisterOtherBank", nullptr, [](CommandFaults& t) { t.cashier = openCashier(*t.host); },
         [](CommandFaults& t) { clickBank(t.cashier, 1); },
         [](CommandFaults& t) {
             // Set amount and petty total of the current bank: before is bank 1's 20/7.5, and
             // clicking row 1 gives bank 2's 100/0.
             return t.cashier->LBankAmount->text() + u'/' + t.cashier->LTotalPetty->text();
         },
         "20/7.5", "100/0"},
        {"BoardView", nullptr, [](CommandFaults&) {},
         [](CommandFaults& t) { t.menu->Board->RGStatus->button(1)->click(); },
         [](CommandFaults& t) { return listed(t.menu->Board); }, "1", "2"},
        // A report's rows are read below Qt SQL, through the client library: the same failures.
        {"CertificateReport", nullptr,
         [](CommandFaults& t) {
             // Certificate rights are added to the logged-in user's flags before the window opens,
             // so its reports panel can be used.
             for (const char* right : {"UserAccessCertificate", "UserReportsCertificate"})
                 login().flags.insert(QLatin1String(right), QStringLiteral("True"));
             // One active certificate; after is its number printed once.
             t.db().insert(Database::Property, QStringLiteral("TCertificate"),
                           {{"CertificateNumber", "C-1"}, {"Status", "Active"}, {"DateIssued", "06/30/2015"},
                            {"ExpirationDate", "12/31/2015"}});
             t.certificates = openCertificates(*t.host);
             click(t.certificates, QStringLiteral("SBReports"));
         },
         [](CommandFaults& t) { click(t.certificates->ReportsPanel, QStringLiteral("BtnPrint")); },
         [](CommandFaults& t) {
             QStringList printed;
             // Rows of frxDBCertificate from every report output are collected, so a report
             // printed twice would show C-1 twice.
             for (const auto& output : t.services.reports.outputs)
                 for (const auto& row : output.rows(QStringLiteral("frxDBCertificate")))
                     printed << row[QStringLiteral("CertificateNumber")];
             return printed.join(u',');
         },
         "", "C-1"},
        {"NextDay", nullptr, [](CommandFaults& t) { t.dashboard = openRevenueDashboard(*t.host); },
         [](CommandFaults& t) { click(t.dashboard, QStringLiteral("SBNextDay")); },
         [](CommandFaults& t) { return t.dashboard->DTPDate->date().toString(QStringLiteral("MM/dd/yyyy")); },
         "06/30/2015", "07/01/2015"},
        {"SevenDaySave", "TRealRevenue",
         [](CommandFaults& t) {
             t.dashboard = openRevenueDashboard(*t.host);
             // Created with new and deleted in TearDown through the QPointer.
             t.update = new Tf_Real_Revenue_Update(*t.dashboard, true);
             t.update->show();
             t.update->CBEmail->setChecked(false);
             type(t.update, QStringLiteral("ESold1"), QStringLiteral("40"));
         },
         [](CommandFaults& t) { click(t.update, QStringLiteral("SBSave")); },
         [](CommandFaults& t) {
             // held reads the day's TodaySold and counts the week rows and the rate-change log;
             // after is 40 sold, seven rows and one log entry.
             const auto day = t.db().rows(Database::Corporate, QStringLiteral("TRealRevenue"),
                                          Filter::eq("BusinessDate", "06/30/2015"));
             return QStringLiteral("sold %1, week %2, log %3")
                 .arg(day.value(0).value("TodaySold").toString())
                 .arg(t.count(Database::Corporate, "TProperty_Revenue"))
                 .arg(t.count(Database::Corporate, "TRealRevenue_RateChange"));
         },
         "sold 0, week 0, log 0", "sold 40, week 7, log 1"},
        {"BankClose", "TCashier",
         [](CommandFaults& t) {
             t.cashier = openCashier(*t.host);
             type(t.cashier, QStringLiteral("ECTwenties"), QStringLiteral("1"));
             t.cashier->MRemarks->setPlainText(QStringLiteral("short"));
         },
         [](CommandFaults& t) { click(t.cashier, QStringLiteral("BtnCloseBank")); },
         [](CommandFaults& t) {
             // A close stores one TCashier row and copies bank 1's item and receipt into their
             // report tables.
             return QStringLiteral("closes %1, items %2, receipts %3")
                 .arg(t.count(Database::Property, "TCashier"))
                 .arg(t.count(Database::Property, "TBankMisc_Report"))
                 .arg(t.count(Database::Property, "TPaidPetty_ClosedReport"));
         },
         "closes 0, items 0, receipts 0", "closes 1, items 1, receipts 1"},
        {"TaskSave", "TMain",
         [](CommandFaults& t) {
             // SBNewItem opens the board's task dialog, which must exist before its fields are
             // set.
             click(t.menu, QStringLiteral("SBNewItem"));
             t.task = t.menu->Board->taskDialog();
             ASSERT_TRUE(t.task);
             t.task->EDepartment->setText(QStringLiteral("Front Office"));
             t.task->EType->setText(QStringLiteral("ROOM NOT READY"));
             t.task->EAssignedToID->setText(QString::number(t.staff));
             t.task->EAssignedToName->setText(QStringLiteral("Staff Tester"));
             t.task->MDescription->setPlainText(QStringLiteral("Key card does not open 512"));
         },
         [](CommandFaults& t) { click(t.task, QStringLiteral("BtnSave")); },
         [](CommandFaults& t) {
             // Counted by description so the two tasks fillDatabases stored are not included.
             const Filter mine = Filter::eq("Description", "Key card does not open 512");
             return QStringLiteral("tasks %1, board rows %2")
                 .arg(t.count(Database::Corporate, "TMain", mine))
                 .arg(t.count(Database::Corporate, "TTasks", mine));
         },
         "tasks 0, board rows 0", "tasks 1, board rows 1"},
    };
    return list;
}

int commandNamed(const char* name) {
    // Linear search by name; -1 when no command has it.
    const auto& all = commands();
    for (size_t i = 0; i < all.size(); ++i)
        if (qstrcmp(all[i].name, name) == 0)
            return int(i);
    return -1;
}

std::vector<Case> cases() {
    const struct {
        Engine engine;
        const char* command;
        Fault fault;
    } table[] = {
        {Engine::MariaDB, "RegisterOtherBank", Fault::Kill},
        {Engine::MariaDB, "RegisterOtherBank", Fault::Stop},
        {Engine::MariaDB, "BoardView", Fault::Restart},
        {Engine::MariaDB, "BoardView", Fault::Stop},
        {Engine::MariaDB, "CertificateReport", Fault::Restart},
        {Engine::MariaDB, "CertificateReport", Fault::Freeze},
        {Engine::MariaDB, "NextDay", Fault::Stop},
        {Engine::MariaDB, "SevenDaySave", Fault::Kill},
        {Engine::MariaDB, "SevenDaySave", Fault::Freeze},
        {Engine::MariaDB, "BankClose", Fault::Stop},
        {Engine::MariaDB, "BankClose", Fault::Freeze},
        {Engine::MariaDB, "TaskSave", Fault::Kill},
        {Engine::MariaDB, "TaskSave", Fault::Restart},
        {Engine::SQLite, "BankClose", Fault::DiskFull},
        {Engine::SQLite, "SevenDaySave", Fault::DiskFull},
        {Engine::SQLite, "TaskSave", Fault::DiskFull},
    };
    // Cases for engines not under test are dropped, so a run without MariaDB still has the SQLite
    // cases.
    const std::vector<Engine> engines = testEngines();
    std::vector<Case> out;
    for (const auto& c : table)
        if (std::find(engines.begin(), engines.end(), c.engine) != engines.end())
            out.push_back({c.engine, commandNamed(c.command), c.fault});
    return out;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    // Indexed by the Fault value, so this list must keep the enum's order.
    static const char* faults[] = {"Stop", "Restart", "Kill", "Freeze", "DiskFull"};
    return engineName(info.param.engine).toStdString() + '_' + commands()[size_t(info.param.command)].name +
           '_' + faults[int(info.param.fault)];
}

TEST_P(CommandFaults, TheCommandIsDoneWholeOrNotAtAllAndARetryDoesItOnce) {
    const Case& c = GetParam();
    const Command& command = commands()[size_t(c.command)];
    command.open(*this);
    settle();
    // A failure inside open, such as a missing task dialog, stops the test before any fault is
    // injected.
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_EQ(command.held(*this), command.before);
    // Dialogs from opening are cleared so only those caused by the command are judged.
    services.dialogs.clear();

    // A server that comes back before the click is found again without a word: the read is sent anew.
    const bool silent = !command.firstPostOn && (c.fault == Fault::Restart || c.fault == Fault::Kill);
    // hook owns the connection made below; when it goes out of scope at the end of the test the
    // connection goes with it.
    QObject hook;
    // A write is struck just after its first post, inside its transaction; a read, and any full
    // disk, get the fault before the click.
    if (command.firstPostOn && c.fault != Fault::DiskFull) {
        auto fired = std::make_shared<bool>(false);
        QObject::connect(DM->tableObject(QLatin1String(command.firstPostOn)), &TableObject::afterPost, &hook,
                         [this, fired, fault = c.fault] {
                             // exchange lets only the first post inject the fault, so later posts
                             // in this test do not strike again.
                             if (!std::exchange(*fired, true))
                                 inject(fault);
                         });
    } else
        inject(c.fault);
    QElapsedTimer clock;
    clock.start();
    command.click(*this);
    settle();
    const QStringList shown = services.dialogs.shown();
    if (silent) {
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        EXPECT_EQ(command.held(*this), command.after);
        return;
    }
    ASSERT_FALSE(shown.isEmpty()) << "no message";
    if (c.fault == Fault::Freeze) {
        EXPECT_EQ(shown.first(), NoAnswer);
        // The time-outs are two seconds each, so a command that takes twenty seconds is treated as
        // hung.
        EXPECT_LT(clock.elapsed(), 20000);
    } else if (c.fault == Fault::DiskFull) {
        EXPECT_TRUE(shown.first().contains(QStringLiteral("full"))) << shown.first().toStdString();
    } else if (command.firstPostOn) {
        // Each write under a server fault must report the lost connection; the wording for reads
        // is not fixed.
        EXPECT_TRUE(shown.first() == Lost ||
                    shown.first().startsWith(QStringLiteral("Lost connection to server")))
            << shown.first().toStdString();
    }
    // The failure is told once; a grid that cannot read its rows while the server is still away may
    // add that, but nothing is said twice and no success is claimed.
    EXPECT_EQ(shown.count(shown.first()), 1) << shown.join(u'\n').toStdString();
    EXPECT_LE(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Bank successfully updated!")));
    // A read under fault leaves the old screen; a write's databases are checked only after
    // recovery, once they can be read.
    if (!command.firstPostOn) {
        EXPECT_EQ(command.held(*this), command.before);
    }

    recover();
    // Nothing partial survived: the failed command left the before state in place.
    EXPECT_EQ(command.held(*this), command.before);
    services.dialogs.clear();
    command.click(*this);
    settle();
    // The retry does the command exactly once.
    EXPECT_EQ(command.held(*this), command.after) << services.dialogs.shown().join(u'\n').toStdString();
    for (const QString& text : services.dialogs.shown())
        EXPECT_TRUE(text == QLatin1String("Bank successfully updated!")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, CommandFaults, testing::ValuesIn(cases()), caseName);

// A command whose COMMIT went out just as the server froze: its answer never comes, and only the
// server knows whether the rows were stored. The user is told they may have been; once the server is
// back, the rows are there once, and repeating the command cannot store them twice.
class CommitFaults : public CommandFaults {};

TEST_P(CommitFaults, ACommitWhoseAnswerIsLostIsFoundOutAndNeverDoubled) {
    const Command& command = commands()[size_t(GetParam().command)];
    command.open(*this);
    settle();
    ASSERT_EQ(command.held(*this), command.before);
    services.dialogs.clear();
    // The hook runs just before the next COMMIT is sent, so the COMMIT reaches a frozen server and
    // its answer never arrives.
    Connection::beforeNextCommit([] { PrivateServer::instance().freeze(); });
    command.click(*this);
    settle();
    const QStringList shown = services.dialogs.shown();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("may have been saved"))) << shown.first().toStdString();

    // The server, thawed, carries out the COMMIT it was sent.
    recover();
    services.dialogs.clear();
    // The repeat must find the earlier commit stored and say so rather than store the rows a
    // second time.
    command.click(*this);
    settle();
    EXPECT_EQ(command.held(*this), command.after);
    const QStringList again = services.dialogs.shown();
    ASSERT_EQ(again.size(), 1) << again.join(u'\n').toStdString();
    EXPECT_TRUE(again.first().contains(QStringLiteral("saved after all"))) << again.first().toStdString();
    // Nothing is pending any more: the next repeat is an ordinary command on the stored rows.
    EXPECT_EQ(command.held(*this), command.after);
}

std::vector<Case> commitCases() {
    std::vector<Case> out;
    const std::vector<Engine> engines = testEngines();
    // Freezing needs the private server, so a run without MariaDB has no commit cases.
    if (std::find(engines.begin(), engines.end(), Engine::MariaDB) == engines.end())
        return out;
    for (const char* name : {"SevenDaySave", "BankClose"})
        out.push_back({Engine::MariaDB, commandNamed(name), Fault::Freeze});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Commit, CommitFaults, testing::ValuesIn(commitCases()), caseName);

// Another workstation's rows stop the transaction (a deadlock, a cluster's certification conflict):
// the command is run again whole, stores once and says nothing; after three more failures the user
// is told plainly and nothing is stored.
class ConflictFaults : public CommandFaults {};

TEST_P(ConflictFaults, AConflictIsRetriedWholeAndStoredOnceOrToldPlainly) {
    const Command& command = commands()[size_t(GetParam().command)];
    command.open(*this);
    settle();
    ASSERT_EQ(command.held(*this), command.before);

    // Four failures in a row: the first run and three more, then the plain message.
    services.dialogs.clear();
    // The next four COMMITs fail with the given error number, enough for the first run and its
    // three retries.
    Connection::injectFailure(QStringLiteral("COMMIT"), 1213, 4);
    command.click(*this);
    settle();
    // After the last failure nothing is stored and exactly one plain message is shown.
    EXPECT_EQ(command.held(*this), command.before);
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Another workstation changed these rows at the same moment; nothing was saved. Please "
                          "try again."});

    // Three: the fourth run goes through, once, without a word about the conflicts.
    services.dialogs.clear();
    Connection::injectFailure(QStringLiteral("COMMIT"), 1213, 3);
    // Three failures use up three runs, and the fourth run stores the rows.
    command.click(*this);
    settle();
    EXPECT_EQ(command.held(*this), command.after);
    for (const QString& text : services.dialogs.shown())
        EXPECT_EQ(text, QLatin1String("Bank successfully updated!"));
}

std::vector<Case> conflictCases() {
    std::vector<Case> out;
    // Both write commands, on every engine under test.
    for (const Engine engine : testEngines())
        for (const char* name : {"SevenDaySave", "BankClose"})
            out.push_back({engine, commandNamed(name), Fault::Restart});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Conflict, ConflictFaults, testing::ValuesIn(conflictCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return engineName(info.param.engine).toStdString() + '_' +
                                    commands()[size_t(info.param.command)].name;
                         });

// Logging in against a server that accepts the connection and never says a word: the login gives up
// after the connect time-out with the message.
TEST(LoginFaults, ASilentServerIsGivenUpAfterTheConnectTimeOut) {
    TestServices services;
    QTcpServer silent;
    // The server only listens and never writes, so the client's connection is accepted but the
    // login handshake gets no reply.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DeploymentSettings s;
    s.engine = Engine::MariaDB;
    s.host = QStringLiteral("127.0.0.1");
    s.port = silent.serverPort();
    // Two seconds, matching NoAnswer.
    s.connectTimeout = 2;
    Tf_Login login(s);
    login.show();
    type(&login, QStringLiteral("E1"), QStringLiteral("BOSHX"));
    type(&login, QStringLiteral("E2"), QStringLiteral("STAFF"));
    type(&login, QStringLiteral("E3"), QStringLiteral("PW"));
    QElapsedTimer clock;
    clock.start();
    click(&login, QStringLiteral("BtnLogin"));
    settle();
    // Eight seconds allows a few two-second time-outs but not a hang.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(services.dialogs.shown(), QStringList{NoAnswer});
    // Login failed: no main window exists and the login window is still shown.
    EXPECT_FALSE(login.mainWindow());
    EXPECT_TRUE(login.isVisible());
}

// A corporate database file emptied (a failed copy, a full disk) is named at login; nothing aborts.
TEST(LoginFaults, AnEmptyCorporateFileIsNamedAtLogin) {
    TestServices services;
    TestDatabases db(Engine::SQLite);
    db.addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
    db.insert(Database::Central, QStringLiteral("TVersion"),
              {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
    db.addUser(QStringLiteral("STAFF"), QStringLiteral("PW"), {}, {{"UserAccessCheckList", "True"}},
               {"BOSHX"});
    // Path of the corporate database file in the data folder, truncated to zero bytes before
    // logging in.
    const QString file = QDir(db.settings().dataFolder).filePath(db.settings().corporateDatabase + ".sqlite");
    QFile(file).resize(0);
    Tf_Login login(db.settings());
    login.show();
    logIn(&login, QStringLiteral("BOSHX"), QStringLiteral("STAFF"), QStringLiteral("PW"));
    ASSERT_FALSE(services.dialogs.shown().isEmpty());
    EXPECT_EQ(services.dialogs.shown().size(), 1) << services.dialogs.shown().join(u'\n').toStdString();
    // The message names the file's full path so the empty file can be found.
    EXPECT_TRUE(services.dialogs.last().contains(file)) << services.dialogs.last().toStdString();
}

}  // namespace
