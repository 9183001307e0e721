#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tavolin::test {

// A server on 127.0.0.1 and a free port that never gets anywhere, for as long as the object lives:
// Silent takes the connections and never says a word; Slow says its text one byte a second.
class StalledServer {
public:
    enum class Mode { Silent, Slow };
    explicit StalledServer(Mode mode, QByteArray text = {});
    ~StalledServer();
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    int port() const { return port_; }
    // Connections taken so far, and the most that were open at one time.
    int connections() const { return connections_; }
    int mostAtOnce() const { return mostAtOnce_; }

private:
    void serve();

    Mode mode_;
    QByteArray text_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> mostAtOnce_{0};
    std::thread thread_;
};

// What a test sees of a window waiting for an outside server. Start it before the click that makes
// the window wait: it counts the window's paint events, and once the wait's dialog is up, asks the
// window to repaint a few times and then runs `then` (which ends the wait, e.g. with cancel()).
class WaitWatch : public QObject {
public:
    WaitWatch(QWidget* window, std::function<void(WaitWatch&)> then);
    ~WaitWatch() override;
    // Paint events the window processed while the dialog was up.
    int paints() const { return paints_; }
    // Whether the dialog came up.
    bool waited() const { return waited_; }
    // Clicks the dialog's Cancel; sinceCancel(), read once the waiting click returned, is how long it took.
    void cancel();
    std::chrono::milliseconds sinceCancel() const;
    // Whether a close of the window (its top level) was refused during the wait.
    bool closeRefused() const { return closeRefused_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();

    QPointer<QWidget> window_;
    std::function<void(WaitWatch&)> then_;
    int paints_ = 0;
    int updatesAsked_ = 0;
    bool waited_ = false;
    bool closeRefused_ = false;
    std::chrono::steady_clock::time_point cancelled_{};
};

}  // namespace tavolin::test
