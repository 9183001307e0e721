/*
 * Implements a loopback TCP server whose own thread takes connections but never completes an
 * exchange, plus a Qt helper that watches a window while it waits on such a server. StalledServer
 * binds port 0 so the system picks a free port; serve() then polls the listener and the accepted
 * sockets every 50 ms, reads and drops all input, and in Slow mode sends each peer one more byte
 * of the text per second, until the destructor sets stopping_ and joins the thread. WaitWatch
 * polls every 20 ms from the Qt event loop for the outside-call waiting dialog, counts the
 * window's paint events through an event filter, and then hands control to the test's callback.
 */
#include "StalledServer.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "forms/OutsideCall.h"

namespace tavolin::test {

StalledServer::StalledServer(Mode mode, QByteArray text) : mode_(mode), text_(std::move(text)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    // The thread starts only once the socket and port_ are set, since serve() uses listener_ at
    // once.
    thread_ = std::thread([this] { serve(); });
}

StalledServer::~StalledServer() {
    // stopping_ is checked once per poll round, so the join waits about 50 ms plus one round's
    // work.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(listener_);
}

void StalledServer::serve() {
    struct Peer {
        int socket;
        qsizetype sent;
    };
    std::vector<Peer> peers;
    auto last = std::chrono::steady_clock::now();
    while (!stopping_) {
        // What the clients say is read and dropped, so a client's close is seen; Silent never answers.
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        for (const Peer& peer : peers) watched.push_back({peer.socket, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), 50) > 0) {
            // Walking backward keeps the indexes of unvisited peers valid when one is erased;
            // watched[i] is peers[i - 1], because index 0 is the listener.
            for (size_t i = watched.size() - 1; i >= 1; --i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char dropped[4096];
                // A read of 0 (an orderly close) or an error drops the peer; MSG_DONTWAIT keeps a
                // hangup that carries no data from blocking.
                if (::recv(watched[i].fd, dropped, sizeof dropped, MSG_DONTWAIT) <= 0) {
                    ::close(watched[i].fd);
                    peers.erase(peers.begin() + std::ptrdiff_t(i - 1));
                }
            }
            // New connections are accepted after the peer loop, so that loop's indexes still
            // matched peers.
            if (watched[0].revents & POLLIN) {
                const int s = ::accept(listener_, nullptr, nullptr);
                if (s >= 0) {
                    peers.push_back({s, 0});
                    ++connections_;
                    // The high-water mark counts only peers still open now, since closed ones were
                    // removed above.
                    mostAtOnce_ = std::max(mostAtOnce_.load(), int(peers.size()));
                }
            }
        }
        if (mode_ != Mode::Slow)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::seconds(1))
            continue;
        last = now;
        // Bytes go out at most once a second per peer, e.g. a 10-byte text takes about ten seconds
        // to arrive in full; MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE, and
        // a failed send leaves sent unchanged for the next second.
        for (Peer& peer : peers)
            if (peer.sent < text_.size() && ::send(peer.socket, text_.constData() + peer.sent, 1, MSG_NOSIGNAL) == 1)
                ++peer.sent;
    }
    // Sockets still open at stop are closed here; the listener is closed by the destructor after
    // the join.
    for (const Peer& peer : peers) ::close(peer.socket);
}

WaitWatch::WaitWatch(QWidget* window, std::function<void(WaitWatch&)> then)
    : window_(window), then_(std::move(then)) {
    // The filter sees the window's events from construction on, which is why the watch must exist
    // before the click that starts the wait.
    window_->installEventFilter(this);
    // Polling runs from the event loop, so it advances only while that loop runs.
    QTimer::singleShot(20, this, [this] { poll(); });
}

WaitWatch::~WaitWatch() {
    if (window_)
        window_->removeEventFilter(this);
}

void WaitWatch::poll() {
    // If the window was deleted, the QPointer is null and polling ends.
    if (!window_)
        return;
    if (outside::waitingDialog()) {
        // The first five rounds with the dialog up each ask for a repaint; after that the callback
        // runs as soon as a paint has been counted, or else once updatesAsked_ passes 100, i.e.
        // about 97 more rounds of 20 ms, roughly two seconds, if no paint ever arrives.
        waited_ = true;
        // A few repaints asked for while the call waits; they must be processed.
        if (updatesAsked_ < 5) {
            ++updatesAsked_;
            window_->update();
        } else if (paints_ > 0 || updatesAsked_ > 100) {
            // A close as the window manager sends it must be refused while the call waits.
            QWidget* top = window_->window();
            // closeRefused_ is true only when close() returned false and the top-level window is
            // still shown.
            closeRefused_ = !top->close() && top->isVisible();
            // The callback runs once and polling stops, since this branch returns before
            // rescheduling.
            then_(*this);
            return;
        } else {
            ++updatesAsked_;
        }
    }
    // Before the dialog appears, and while waiting for a paint, polling goes on every 20 ms.
    QTimer::singleShot(20, this, [this] { poll(); });
}

// Counts only paints of the watched window while the dialog is up; returning false lets every
// event through unchanged.
bool WaitWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint && outside::waitingDialog())
        ++paints_;
    return false;
}

void WaitWatch::cancel() {
    QDialog* dialog = outside::waitingDialog();
    // With no dialog up, cancel() does nothing and cancelled_ keeps its earlier value.
    if (!dialog)
        return;
    // The time is taken before the click, so sinceCancel() includes everything the click sets off.
    cancelled_ = std::chrono::steady_clock::now();
    dialog->findChild<QPushButton*>(QStringLiteral("BCancel"))->click();
}

std::chrono::milliseconds WaitWatch::sinceCancel() const {
    // Measured from the last cancel(); without one, it counts from the steady clock's epoch.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled_);
}

}  // namespace tavolin::test
