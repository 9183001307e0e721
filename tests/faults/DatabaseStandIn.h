#pragma once

#include <atomic>
#include <thread>

#include <QString>

namespace tavolin::test {

// A loopback stand-in for one database host, served from a thread of its own (the workstation's
// client waits in the test's thread). Forwarding: every connection is passed through to the real
// server, so cutting it is a node that dies with its sessions. Refusing: every connection is answered
// with a server error instead of the greeting (a cluster node that is not ready).
class DatabaseStandIn {
public:
    static DatabaseStandIn forwarding(const QString& host, int port) { return DatabaseStandIn(host, port, 0, {}); }
    static DatabaseStandIn refusing(int code, const QString& text) { return DatabaseStandIn({}, 0, code, text); }
    DatabaseStandIn(DatabaseStandIn&& other) = delete;
    ~DatabaseStandIn();

    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // Closes every connection and listens no more: the host is gone.
    void cut();

private:
    DatabaseStandIn(const QString& host, int port, int code, const QString& text);
    void serve();

    QString host_;
    int targetPort_ = 0;
    int code_ = 0;
    QString text_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace tavolin::test
