#include "PrivateServer.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace tavolin::test {

namespace {
class StopsAtTheEnd : public testing::Environment {
public:
    void TearDown() override { PrivateServer::instance().shutDown(); }
};
}  // namespace

PrivateServer& PrivateServer::instance() {
    static PrivateServer* server = [] {
        auto* s = new PrivateServer;
        // Registered before the server databases' environment, so it ends after their clean-up.
        testing::AddGlobalTestEnvironment(new StopsAtTheEnd);
        return s;
    }();
    return *server;
}

PrivateServer::PrivateServer() : dir_(QDir::tempPath() + QStringLiteral("/tavolin-faults-%1").arg(getpid())) {
    // The cases that leave their server running may use the one the test command names (a cluster's
    // node, TAVOLIN_TEST_MARIADB) as it is: it is never started, stopped or frozen from here.
    if (qEnvironmentVariableIsSet("TAVOLIN_TEST_FAULTS_ON_GIVEN_SERVER")) {
        given_ = true;
        state_ = State::Up;
        return;
    }
    // Durable, so that a crash keeps every committed row, as a company's server does.
    const QString out = run({QStringLiteral("start"), QStringLiteral("--durable"), dir_});
    port_ = out.trimmed().toInt();
    if (port_ <= 0)
        throw std::runtime_error("the private MariaDB server did not start");
    state_ = State::Up;
    qputenv("TAVOLIN_TEST_MARIADB", QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8());
    QProcess::startDetached(QStringLiteral(TAVOLIN_MARIADB_SERVER),
                            {QStringLiteral("guard"), dir_, QString::number(getpid())});
}

QString PrivateServer::run(const QStringList& arguments) {
    if (given_) {
        ADD_FAILURE() << "this case stops, kills or freezes its server: it needs one of its own "
                         "(TAVOLIN_TEST_FAULTS_ON_GIVEN_SERVER is set)";
        return {};
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TAVOLIN_MARIADB_SERVER), arguments);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "scripts/mariadb-server " << arguments.join(u' ').toStdString() << " did not finish";
    } else if (p.exitCode() != 0) {
        ADD_FAILURE() << "scripts/mariadb-server " << arguments.join(u' ').toStdString() << " failed";
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void PrivateServer::ensureUp() {
    if (state_ == State::Frozen)
        thaw();
    if (state_ == State::Down)
        start();
}

void PrivateServer::stop() {
    if (state_ == State::Frozen)
        thaw();
    run({QStringLiteral("stop"), dir_});
    state_ = State::Down;
}

void PrivateServer::start() {
    run({QStringLiteral("start"), QStringLiteral("--durable"), dir_, QString::number(port_)});
    state_ = State::Up;
}

void PrivateServer::restart() {
    run({QStringLiteral("restart"), QStringLiteral("--durable"), dir_, QString::number(port_)});
    state_ = State::Up;
}

void PrivateServer::kill() {
    run({QStringLiteral("kill"), QStringLiteral("--durable"), dir_, QString::number(port_)});
    state_ = State::Up;
}

void PrivateServer::crash() {
    if (given_) {
        run({QStringLiteral("crash")});
        return;
    }
    if (state_ == State::Frozen)
        thaw();
    QFile pidFile(dir_ + QStringLiteral("/mariadb.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the private MariaDB server has no process to kill";
        return;
    }
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) {
        ADD_FAILURE() << "the private MariaDB server could not be killed";
        return;
    }
    // Gone once the process has ended (or is only left to be reaped): its port no longer answers.
    for (int wait = 0; wait < 300 && ::kill(pid, 0) == 0; ++wait)
        QThread::msleep(20);
    state_ = State::Down;
}

void PrivateServer::freeze() {
    run({QStringLiteral("freeze"), dir_});
    state_ = State::Frozen;
}

void PrivateServer::thaw() {
    run({QStringLiteral("thaw"), dir_});
    state_ = State::Up;
}

void PrivateServer::shutDown() {
    if (given_)
        return;
    stop();
    QDir(dir_).removeRecursively();
}

}  // namespace tavolin::test
