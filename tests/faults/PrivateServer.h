#pragma once

#include <QString>

namespace tavolin::test {

// A MariaDB server of this test program's own (scripts/mariadb-server), so stopping, killing or
// freezing it leaves the suite's shared server alone. Started at the first use; the test program's
// database tests use it instead of the shared one (TAVOLIN_TEST_MARIADB is pointed at it). A guard
// process stops it should the test program end without doing so.
// With TAVOLIN_TEST_FAULTS_ON_GIVEN_SERVER set, the server TAVOLIN_TEST_MARIADB names is used as it is,
// for the cases that leave their server running; a case that would stop, kill or freeze it fails.
class PrivateServer {
public:
    static PrivateServer& instance();

    // Makes sure it runs and answers (started again, thawed).
    void ensureUp();
    void stop();
    void start();
    // A clean shutdown and start on the same port.
    void restart();
    // SIGKILL, as a crash, and a start on the same port.
    void kill();
    // SIGKILL, and no start: the server is gone until ensureUp.
    void crash();
    // SIGSTOP / SIGCONT: a server that accepts but no longer answers.
    void freeze();
    void thaw();
    // Stops it for good and removes its files.
    void shutDown();

private:
    PrivateServer();
    QString run(const QStringList& arguments);
    enum class State { Down, Up, Frozen };
    QString dir_;
    int port_ = 0;
    State state_ = State::Down;
    bool given_ = false;
};

}  // namespace tavolin::test
