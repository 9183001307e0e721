// Windows that run a command as their list's selection changes, given a command that fails because the
// database went away: the program goes on, the failure is told in one message box, and the window stays
// as it was (its selection, what the user typed); once the database is back, the command is done once.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>

#include "PrivateServer.h"
#include "TestDatabases.h"
#include "TestHost.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "forms/DbGrid.h"
#include "guest/IncidentReportEditor.h"
#include "guest/fIncidentReport.h"
#include "guest/fPhoneBook.h"
#include "guest/fTransportation_Destination.h"
#include "host/LoginState.h"
#include "rates/fRevenue_Load_Rates.h"
#include "users/UserTabs.h"
#include "users/fUser.h"

#include "Printing.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Stop: the server is shut down. Crash: it is killed and stays down. Kill: it is killed and starts
// again at once. Freeze: it stops answering. Away: the connections point at no server (no database
// file on SQLite), as a lost network leaves them.
enum class Fault { Stop, Crash, Kill, Freeze, Away };

// The scripted dialogs, each message running the event loop while it is open as a modal message box
// does (grids paint and read meanwhile, timers due fire).
class ModalMessages final : public Dialogs {
public:
    explicit ModalMessages(std::unique_ptr<Dialogs> scripted) : scripted_(std::move(scripted)) {}
    void message(const QString& text, Icon icon) override {
        scripted_->message(text, icon);
        QEventLoop open;
        QTimer::singleShot(0, &open, &QEventLoop::quit);
        open.exec();
    }
    Answer ask(const QString& text, Buttons buttons) override { return scripted_->ask(text, buttons); }
    std::unique_ptr<Dialogs> release() { return std::move(scripted_); }

private:
    std::unique_ptr<Dialogs> scripted_;
};

struct Case {
    Engine engine;
    Fault fault;
};

class WindowFaults : public testing::TestWithParam<Case> {
public:
    void SetUp() override {
        if (GetParam().engine == Engine::MariaDB)
            PrivateServer::instance().ensureUp();
        db_ = std::make_unique<TestDatabases>(GetParam().engine);
        TestDatabases& d = *db_;
        d.addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        d.insert(Database::Central, QStringLiteral("TVersion"),
                 {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        d.insert(Database::Property, QStringLiteral("TSysConfig"),
                 {{"HotelName", "Harborview Suites Boston"}});
        d.addUser(QStringLiteral("ADMIN"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                  {{"UserAccessUserConfiguration", "True"},
                   {"UserAccessIncidentReport", "True"},
                   {"UserAccessCheckList", "True"}},
                  {"BOSHX"});
        // The main window's task board reads its rows too (from the corporate database).
        const QString code =
            QString::number(d.insert(Database::Corporate, QStringLiteral("TMain"), {{"Status", "Pending"}}));
        d.insert(
            Database::Corporate, QStringLiteral("TTasks"),
            {{"IDCODE", code}, {"PropertyID", "BOSHX"}, {"Status", "Pending"}, {"DueDate", "06/30/2015"}});
        for (const char* name : {"VICTIM", "OTHER"})
            d.addUser(QLatin1String(name), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                      {{"UserAccessMail", "True"}}, {"BOSHX"});
        for (const char* description : {"Wallet taken", "Guest slipped"})
            d.insert(Database::Property, QStringLiteral("TIncidentReport"),
                     {{"AddedDate", "06/01/2015"}, {"IRType", "Theft"}, {"IRDescription", description}});
        settings_ = d.settings();
        if (GetParam().fault == Fault::Freeze)
            settings_.connectTimeout = settings_.readTimeout = settings_.writeTimeout = 2;
        login = std::make_unique<Tf_Login>(settings_);
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("ADMIN"), QStringLiteral("PW"));
        ASSERT_TRUE(login->mainWindow()) << services.dialogs.last().toStdString();
        host = std::make_unique<TestHost>();
        std::unique_ptr<Dialogs>& dialogs = services.services().dialogs;
        dialogs = std::make_unique<ModalMessages>(std::move(dialogs));
    }
    void TearDown() override {
        std::unique_ptr<Dialogs>& dialogs = services.services().dialogs;
        if (auto* modal = dynamic_cast<ModalMessages*>(dialogs.get()))
            dialogs = modal->release();
        recover();
        for (QWidget* w : {static_cast<QWidget*>(incidents.data()), static_cast<QWidget*>(users.data())})
            if (w)
                w->close();
        settle();
        host.reset();
        login.reset();
        settle();
        db_.reset();
    }

    void inject() {
        switch (GetParam().fault) {
            case Fault::Stop:
                PrivateServer::instance().stop();
                break;
            case Fault::Crash:
                PrivateServer::instance().crash();
                break;
            case Fault::Kill:
                PrivateServer::instance().kill();
                break;
            case Fault::Freeze:
                PrivateServer::instance().freeze();
                break;
            case Fault::Away: {
                QTcpServer closed;
                ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
                const QString nowhere = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
                closed.close();
                // Each database gone its own way: their statements fail with texts of their own.
                for (Connection* c : {DM->HotelConnection, DM->TavolinConnection, DM->RealConnection}) {
                    away_.push_back({c, c->server(), c->database()});
                    c->disconnect();
                    c->setServer(nowhere);
                    c->setDatabase(QStringLiteral("Gone") + c->database());
                }
                break;
            }
        }
    }
    void recover() {
        if (GetParam().engine == Engine::MariaDB)
            PrivateServer::instance().ensureUp();
        for (const auto& [c, server, database] : away_) {
            c->disconnect();
            c->setServer(server);
            c->setDatabase(database);
        }
        away_.clear();
    }
    // The message boxes shown since the last clear, questions left out.
    QStringList messages() const {
        QStringList out = services.dialogs.shown();
        for (const QString& q : services.dialogs.questions()) out.removeOne(q);
        return out;
    }
    // The text a grid shows in a column of its current row.
    static QString current(DbGrid* grid, int column) {
        const QModelIndex at = grid->currentIndex();
        return at.isValid() ? grid->model()->index(at.row(), column).data().toString() : QString();
    }
    static int shownRows(DbGrid* grid) { return grid->model()->rowCount(); }
    int count(Database d, const char* table, const Filter& where = {}) {
        return db_->count(d, QLatin1String(table), where);
    }
    TestDatabases& db() { return *db_; }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    std::unique_ptr<TestHost> host;
    QPointer<Tf_IncidentReport> incidents;
    QPointer<Tf_User> users;

private:
    std::unique_ptr<TestDatabases> db_;
    DeploymentSettings settings_;
    struct Pointed {
        Connection* connection;
        QString server, database;
    };
    std::vector<Pointed> away_;
};

// A new incident report whose save loses the database after the report's row was posted: the list's
// selection would change with the rows read again, and its command fail again, without end.
TEST_P(WindowFaults, ANewIncidentReportSavedAsTheDatabaseGoesIsToldOnceAndKeptInTheEditor) {
    incidents = openIncidentReports(*host);
    ASSERT_TRUE(incidents);
    DbGrid* list = incidents->DBGReports;
    ASSERT_EQ(shownRows(list), 2);
    list->selectViewRow(1);
    ASSERT_EQ(current(list, 0), "2");
    click(incidents, QStringLiteral("BtnNew"));
    IncidentReportEditor* editor = incidents->Editor;
    editor->EIRType->setText(QStringLiteral("Slip and Fall"));
    editor->EDateOfIncident->setText(QStringLiteral("06/29/2015"));
    editor->text(QStringLiteral("TimeOfIncident"))->setText(QStringLiteral("noon"));
    editor->EIncidentLocationType->setText(QStringLiteral("Pool"));
    editor->EIncidentLocation->setText(QStringLiteral("Deck"));
    editor->MDescription->setPlainText(QStringLiteral("Guest slipped on the wet deck"));
    editor->Pages->setCurrentIndex(1);
    click(editor, QStringLiteral("RBVictim1"));
    editor->Pages->setCurrentIndex(0);
    services.dialogs.clear();

    QObject hook;
    auto fired = std::make_shared<bool>(false);
    QObject::connect(DM->TIncidentReport, &TableObject::afterPost, &hook, [this, fired] {
        if (!std::exchange(*fired, true))
            inject();
    });
    QElapsedTimer clock;
    clock.start();
    click(editor, QStringLiteral("BtnSave"));
    settle();
    ASSERT_TRUE(*fired);
    EXPECT_LT(clock.elapsed(), 20000);
    const QStringList told = messages();
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Incident Report successfully created!")));
    // The editor as the user left it, the list on the report chosen before, without the report.
    EXPECT_EQ(incidents->Panels->currentWidget(), editor);
    EXPECT_EQ(incidents->mode(), "New");
    EXPECT_EQ(editor->MDescription->toPlainText(), "Guest slipped on the wet deck");
    EXPECT_EQ(editor->EIRType->text(), "Slip and Fall");
    EXPECT_EQ(shownRows(editor->DBGHistory), 0);
    EXPECT_EQ(shownRows(list), 2);
    EXPECT_EQ(current(list, 0), "2");

    // Back again: the save is done once, history and all, and the list shows it chosen.
    recover();
    settle();
    services.dialogs.clear();
    click(editor, QStringLiteral("BtnSave"));
    settle();
    EXPECT_EQ(messages(), QStringList{"Incident Report successfully created!"});
    const Filter saved =
        Filter::eq(QStringLiteral("IRDescription"), QStringLiteral("Guest slipped on the wet deck"));
    const auto stored = db().rows(Database::Property, QStringLiteral("TIncidentReport"), saved);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(count(Database::Property, "TIncidentReport"), 3);
    const QString id = stored[0].value(QStringLiteral("ID")).toString();
    EXPECT_EQ(
        count(Database::Property, "TIncidentReport_History", Filter::eq(QStringLiteral("HistoryFileID"), id)),
        1);
    EXPECT_EQ(count(Database::Property, "TIncidentReport_History"), 1);
    EXPECT_EQ(current(list, 0), id);
}

// A user deleted while the database is away: one message, the user still chosen and shown.
TEST_P(WindowFaults, AUserDeletedWhileTheDatabaseIsAwayIsToldOnceAndStaysChosen) {
    if (GetParam().fault == Fault::Kill)
        GTEST_SKIP() << "a server back before the click is found again without a word";
    users = openUserConfiguration(*host);
    ASSERT_TRUE(users);
    DbGrid* list = users->DBGUsers;
    QStringList listed;
    for (int r = 0; r < shownRows(list); ++r) listed << list->model()->index(r, 2).data().toString();
    const int victim = int(listed.indexOf(QStringLiteral("VICTIM")));
    ASSERT_GE(victim, 0) << listed.join(u',').toStdString();
    list->selectViewRow(victim);
    ASSERT_EQ(users->TSUserInformation->EUserID->text(), "VICTIM");
    services.dialogs.clear();

    inject();
    QElapsedTimer clock;
    clock.start();
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(users, QStringLiteral("BtnDelete"));
    settle();
    EXPECT_LT(clock.elapsed(), 20000);
    const QStringList told = messages();
    EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_EQ(shownRows(list), listed.size());
    EXPECT_EQ(current(list, 2), "VICTIM");
    EXPECT_EQ(users->TSUserInformation->EUserID->text(), "VICTIM");

    recover();
    settle();
    EXPECT_EQ(count(Database::Central, "TUser_Info",
                    Filter::eq(QStringLiteral("UserIDName"), QStringLiteral("VICTIM"))),
              1);
    services.dialogs.clear();
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(users, QStringLiteral("BtnDelete"));
    settle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(count(Database::Central, "TUser_Info",
                    Filter::eq(QStringLiteral("UserIDName"), QStringLiteral("VICTIM"))),
              0);
    EXPECT_EQ(shownRows(list), listed.size() - 1);
}

// Windows whose list runs a command as its selection moves. Moved while the database is away, the
// command fails; the rows read again after the failure would move the selection back and run it again.
struct SelectionWindow {
    const char* name;
    // Opens the window; returns its list (with at least two rows) and keeps the window to close.
    std::function<DbGrid*(WindowFaults&, QPointer<QWidget>&)> open;
};

const std::vector<SelectionWindow>& selectionWindows() {
    static const std::vector<SelectionWindow> list{
        {"PhoneBook",
         [](WindowFaults& t, QPointer<QWidget>& window) -> DbGrid* {
             for (const char* c : {"Florists", "Plumbers"})
                 t.db().insert(Database::Property, QStringLiteral("TPhoneBook_Category"),
                               {{"CategoryName", c}});
             Tf_PhoneBook* book = openPhoneBook(*t.host);
             window = book;
             if (!book)
                 return nullptr;
             click(book, QStringLiteral("RBOther"));
             return book->DBGCategory;
         }},
        {"TransportationDestinations",
         [](WindowFaults& t, QPointer<QWidget>& window) -> DbGrid* {
             for (const char* c : {"Airport", "Downtown"})
                 t.db().insert(Database::Property, QStringLiteral("TTransportation_Destination_Category"),
                               {{"Category", c}});
             auto* picker = new Tf_Transportation_Destination;
             picker->setAttribute(Qt::WA_DeleteOnClose);
             window = picker;
             picker->show();
             if (!runCommand([picker] { picker->start(); }))
                 return nullptr;
             return picker->DBGCategory;
         }},
        {"RateToolManager",
         [](WindowFaults& t, QPointer<QWidget>& window) -> DbGrid* {
             for (const char* id : {"CHIDT", "NYCMT"})
                 t.db().insert(Database::Central, QStringLiteral("TLicenses"),
                               {{"HotelID", id}, {"Status", "Active"}, {"HotelEntry", "YES"}});
             auto* manager = new Tf_Revenue_Load_Rates(*DM);
             manager->setAttribute(Qt::WA_DeleteOnClose);
             window = manager;
             manager->show();
             if (!runCommand([manager] { manager->FormShow(); }))
                 return nullptr;
             return manager->DBGProperties;
         }},
        {"Users",
         [](WindowFaults& t, QPointer<QWidget>& window) -> DbGrid* {
             t.users = openUserConfiguration(*t.host);
             window = t.users.data();
             return t.users ? t.users->DBGUsers : nullptr;
         }},
    };
    return list;
}

TEST_P(WindowFaults, AListMovedWhileTheDatabaseIsAwayTellsItOnceAndStaysWhereTheUserPutIt) {
    if (GetParam().fault != Fault::Away && GetParam().fault != Fault::Crash)
        GTEST_SKIP() << "the list's command fails alike for every fault";
    for (const SelectionWindow& w : selectionWindows()) {
        SCOPED_TRACE(w.name);
        QPointer<QWidget> window;
        DbGrid* list = w.open(*this, window);
        ASSERT_TRUE(list) << services.dialogs.shown().join(u'\n').toStdString();
        ASSERT_GE(shownRows(list), 2);
        list->selectViewRow(0);
        settle();
        services.dialogs.clear();

        inject();
        list->selectViewRow(1);
        settle();
        const QStringList told = messages();
        EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_EQ(list->currentIndex().row(), 1);

        // Back again: the list's command runs as before, without a word.
        recover();
        settle();
        services.dialogs.clear();
        list->selectViewRow(0);
        settle();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        if (window)
            window->close();
        settle();
    }
}

std::vector<Case> cases() {
    const Case table[] = {
        {Engine::SQLite, Fault::Away},   {Engine::MariaDB, Fault::Away}, {Engine::MariaDB, Fault::Stop},
        {Engine::MariaDB, Fault::Crash}, {Engine::MariaDB, Fault::Kill}, {Engine::MariaDB, Fault::Freeze},
    };
    const std::vector<Engine> engines = testEngines();
    std::vector<Case> out;
    for (const Case& c : table)
        if (std::find(engines.begin(), engines.end(), c.engine) != engines.end())
            out.push_back(c);
    return out;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    static const char* faults[] = {"Stop", "Crash", "Kill", "Freeze", "Away"};
    return engineName(info.param.engine).toStdString() + '_' + faults[int(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowFaults, testing::ValuesIn(cases()), caseName);

}  // namespace
