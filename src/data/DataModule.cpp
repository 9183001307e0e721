#include "data/DataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "data/CommandRun.h"
#include "data/DataServices.h"
#include "data/DbError.h"
#include "data/Texts.h"

namespace tavolin {

TDM* DM = nullptr;

namespace {
DataServices* installedServices = nullptr;
}

DataServices& DataServices::current() {
    if (!installedServices) throw std::logic_error("no services installed");
    return *installedServices;
}

void DataServices::install(DataServices* services) { installedServices = services; }

namespace {
// The commands running, one per event-loop level (a modal window's commands are its own).
struct RunningCommand {
    int loopLevel = 0;
    // The first failure within it: its own, or one of a command within it.
    QString failure;
    // Grids' reads that failed meanwhile: told when it ends well, the same failure when it does not.
    QStringList readErrors;
};
std::vector<RunningCommand>& running() {
    static std::vector<RunningCommand> commands;
    return commands;
}
int loopLevel() { return QThread::currentThread()->loopLevel(); }
// A failure was told and no command began since: reads failing meanwhile are the same outage.
bool& failureTold() {
    static bool told = false;
    return told;
}
QStringList& pendingReadErrors() {
    static QStringList texts;
    return texts;
}
}  // namespace

TDM::TDM(const DeploymentSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {
    setObjectName(QStringLiteral("DM"));
    HotelConnection = new Connection(QStringLiteral("HotelConnection"), Database::Property, settings_, this);
    TavolinConnection = new Connection(QStringLiteral("TavolinConnection"), Database::Central, settings_, this);
    RealConnection = new Connection(QStringLiteral("RealConnection"), Database::Corporate, settings_, this);

#define TAVOLIN_CREATE_ON(connection)                                                                 \
    [&](const char* name, const char* table) {                                                       \
        auto* t = new TableObject(QLatin1String(name), QLatin1String(table), connection, this);     \
        objects_ << t;                                                                               \
        return t;                                                                                    \
    }
    auto onHotel = TAVOLIN_CREATE_ON(HotelConnection);
    auto onTavolin = TAVOLIN_CREATE_ON(TavolinConnection);
    auto onReal = TAVOLIN_CREATE_ON(RealConnection);
#undef TAVOLIN_CREATE_ON
#define TAVOLIN_HOTEL(object, table) object = onHotel(#object, table);
#define TAVOLIN_CENTRAL(object, table) object = onTavolin(#object, table);
#define TAVOLIN_CORPORATE(object, table) object = onReal(#object, table);
    TAVOLIN_PROPERTY_TABLES(TAVOLIN_HOTEL)
    TAVOLIN_CENTRAL_TABLES(TAVOLIN_CENTRAL)
    TAVOLIN_CORPORATE_TABLES(TAVOLIN_CORPORATE)
#undef TAVOLIN_HOTEL
#undef TAVOLIN_CENTRAL
#undef TAVOLIN_CORPORATE

    QMail = new TableObject(QStringLiteral("QMail"), HotelConnection, this);
    {
        Select stored;
        stored.table = QStringLiteral("TMail");
        stored.where = Filter::eq(QStringLiteral("MailStatus"), QStringLiteral("STORED"));
        stored.order = {Order::asc(QStringLiteral("ReceivedDate"))};
        QMail->setQuery(stored);
    }
    QTask = new TableObject(QStringLiteral("QTask"), RealConnection, this);
    objects_ << QMail << QTask;

    // The revenue grid lists the properties by occupancy, the fullest first.
    TRealRevenue->setOrder({Order::number(QStringLiteral("TodayOcc"), true)});
    connect(TRealRevenue, &TableObject::afterPost, this, &TDM::TRealRevenueAfterPost);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &TDM::Timer1Timer);
    Timer1->start();

    DM = this;
    // A new login: nothing told yet.
    failureTold() = false;
}

TDM::~TDM() {
    Timer1->stop();
    for (TableObject* t : objects_) t->close();
    disconnectAll();
    if (DM == this) DM = nullptr;
}

TableObject* TDM::tableObject(const QString& objectName) const {
    for (TableObject* t : objects_)
        if (t->objectName() == objectName) return t;
    return nullptr;
}

void TDM::pointHotelConnection(const QString& server, const QString& user, const QString& password,
                               const QString& database) {
    // Rows read from the previous property must not be shown or edited as this one's: its table
    // objects read their selection anew from the new database when next opened.
    for (TableObject* t : std::as_const(objects_))
        if (t->connection() == HotelConnection) t->close();
    // The same property again keeps its connection: opening one costs round trips across the link.
    if (server == HotelConnection->server() && user == HotelConnection->userName() &&
        password == HotelConnection->password() && database == HotelConnection->database())
        return;
    HotelConnection->disconnect();
    HotelConnection->setServer(server);
    HotelConnection->setUserName(user);
    HotelConnection->setPassword(password);
    HotelConnection->setDatabase(database);
}

void TDM::disconnectAll() {
    HotelConnection->disconnect();
    RealConnection->disconnect();
    TavolinConnection->disconnect();
}

void TDM::Timer1Timer() {
    if (!DataServices::current().isConnected()) return;
    for (Connection* c : {HotelConnection, TavolinConnection, RealConnection}) c->ping();
}

void TDM::markAllStale() {
    for (TableObject* t : std::as_const(objects_)) {
        try {
            t->markStale();
        } catch (const std::exception& e) {  // a window reading its rows again as they change
            const auto* db = dynamic_cast<const DbError*>(&e);
            reportReadError(db ? db->text() : QString::fromUtf8(e.what()));
        }
    }
}

namespace {
// The rows are marked stale first, so the window is back as it was while the message is read; whatever
// the windows run as their rows are read again is part of the command (it is still running).
// ownFailure: the command itself stopped, so nothing it did stays and its rows go back to where they
// were when it began; else only a command within it failed and what it did stays.
void tellFailure(const QString& text, bool ownFailure) {
    failureTold() = true;
    if (DM && !ownFailure) DM->markAllStale();
    if (DM && ownFailure) {
        for (TableObject* t : DM->tableObjects()) {
            try {
                t->markStaleSinceCommand();
            } catch (const std::exception& e) {  // a window reading its rows again as they change
                const auto* db = dynamic_cast<const DbError*>(&e);
                reportReadError(db ? db->text() : QString::fromUtf8(e.what()));
            }
        }
    }
    DataServices::current().showError(text);
}
}  // namespace

CommandRun::CommandRun() {
    std::vector<RunningCommand>& commands = running();
    const int level = loopLevel();
    outermost_ = commands.empty() || commands.back().loopLevel != level;
    if (!outermost_) return;
    failureTold() = false;
    commands.push_back({level, {}, {}});
    if (DM)
        for (TableObject* t : DM->tableObjects()) t->noteCommandStart();
}

CommandRun::~CommandRun() {
    if (!outermost_) return;
    RunningCommand ended = std::move(running().back());
    running().pop_back();
    if (!ended.failure.isNull()) return;
    for (const QString& text : std::as_const(ended.readErrors)) reportReadError(text);
}

void CommandRun::failed(const QString& text) {
    RunningCommand& command = running().back();
    if (!outermost_) {
        if (command.failure.isNull()) command.failure = text;
        return;
    }
    command.failure = text;
    tellFailure(text, true);
}

void CommandRun::again() {
    if (!outermost_) return;
    running().back().failure = QString();
    running().back().readErrors.clear();
    if (!DM) return;
    for (TableObject* t : DM->tableObjects()) {
        try {
            t->markStaleSinceCommand();
        } catch (const std::exception&) {  // read again by the run that follows
        }
        t->noteCommandStart();
    }
}

void CommandRun::finished() {
    if (!outermost_) return;
    const QString inner = running().back().failure;
    if (!inner.isNull()) tellFailure(inner, false);
}

void commandFailed(const QString&) {
    // The windows' answers to their rows read again are part of this failure.
    CommandRun aftermath;
    failureTold() = true;
    if (DM) DM->markAllStale();
}

void reportReadError(const QString& text) {
    std::vector<RunningCommand>& commands = running();
    // (A window a command opened runs an event loop of its own: its grids' reads are not the command's.)
    if (!commands.empty() && commands.back().loopLevel == loopLevel()) {
        QStringList& held = commands.back().readErrors;
        if (!held.contains(text)) held << text;
        return;
    }
    if (failureTold()) return;
    QStringList& pending = pendingReadErrors();
    if (pending.contains(text)) return;
    pending << text;
    if (pending.size() > 1 || !QCoreApplication::instance()) return;
    // Grids read from paint and layout code, where no message box may open.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        const QStringList texts = std::exchange(pendingReadErrors(), {});
        for (const QString& t : texts)
            if (!failureTold()) DataServices::current().showError(t);
    });
}

QString TDM::soundFileName() {
    return QDir(DataServices::current().tempFolder()).filePath(QStringLiteral("cash-register-05.wav"));
}

QString TDM::soundDownloadPath() { return QStringLiteral("/Downloads/cash-register-05.wav"); }

bool isFullHouse(const QString& todayOcc) {
    if (todayOcc == QLatin1String("0.00")) return false;
    const auto v = parseNumber(todayOcc);
    return v && *v >= 100;
}

void TDM::TRealRevenueAfterPost() {
    DataServices& s = DataServices::current();
    const QString file = soundFileName();
    // A post never waits for the download: the sound plays from the next post on once the file is there.
    if (!QFileInfo::exists(file) && soundFetch_ == SoundFetch::NotTried) {
        soundFetch_ = SoundFetch::Running;
        QPointer<TDM> self(this);
        s.downloadInBackground(s.downloadSite() + soundDownloadPath(), file, [self](bool ok) {
            if (self)
                self->soundFetch_ = ok ? SoundFetch::NotTried : SoundFetch::Failed;
        });
    }
    if (isFullHouse(TRealRevenue->text(QStringLiteral("TodayOcc"))) && QFileInfo::exists(file)) s.playSound(file);
}

}  // namespace tavolin
