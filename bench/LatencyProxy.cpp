#include "LatencyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavolin::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Polls at least this often so a stop request is seen promptly.
constexpr int MaxPollMs = 50;

struct Chunk {
    Clock::time_point due;
    std::string bytes;
    std::size_t sent = 0;
};

// One direction of one connection: what was read and is waiting for its time to be written.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> held;
    bool sourceClosed = false;
    bool shutDown = false;

    bool headDue(Clock::time_point now) const { return !held.empty() && held.front().due <= now; }
};

struct Link {
    Direction up;    // client to server
    Direction down;  // server to client
    // A client burst is waiting for the server's reply: the next bytes from the server end a round trip.
    bool awaitingReply = false;
    bool done() const { return up.shutDown && down.shutDown; }
};

void nonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Reads what is there: the count of bytes read, 0 when none were waiting, -1 when the source has closed
// or failed.
ssize_t readInto(Direction& d, Clock::time_point due, std::atomic<long long>& bytes) {
    char buffer[65536];
    const ssize_t n = recv(d.from, buffer, sizeof buffer, 0);
    if (n > 0) {
        d.held.push_back({due, std::string(buffer, std::size_t(n))});
        bytes += n;
        return n;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return -1;
}

// Writes every chunk whose time has come, in order, as far as the socket takes it.
void writeDue(Direction& d, Clock::time_point now) {
    while (d.headDue(now)) {
        Chunk& c = d.held.front();
        const ssize_t n = send(d.to, c.bytes.data() + c.sent, c.bytes.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            d.held.clear();
            d.sourceClosed = true;
            break;
        }
        c.sent += std::size_t(n);
        if (c.sent < c.bytes.size())
            return;
        d.held.pop_front();
    }
    if (d.sourceClosed && d.held.empty() && !d.shutDown) {
        shutdown(d.to, SHUT_WR);
        d.shutDown = true;
    }
}

}  // namespace

LatencyProxy::LatencyProxy(std::uint16_t serverPort, int roundTripMs)
    : serverPort_(serverPort), roundTripMs_(roundTripMs) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = loopback(0);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 64) != 0)
        throw std::runtime_error("the latency proxy cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    nonBlocking(listener_);
    thread_ = std::thread([this] { run(); });
}

LatencyProxy::~LatencyProxy() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    close(listener_);
}

void LatencyProxy::run() {
    const auto oneWay = std::chrono::microseconds(roundTripMs_ * 500);
    std::list<Link> links;
    std::vector<pollfd> fds;
    std::vector<std::pair<Link*, bool>> owners;  // per pollfd after the listener: link, client side
    while (!stop_) {
        fds.assign(1, {listener_, POLLIN, 0});
        owners.clear();
        Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::milliseconds(MaxPollMs);
        for (Link& l : links) {
            for (const bool client : {true, false}) {
                Direction& in = client ? l.up : l.down;
                Direction& out = client ? l.down : l.up;
                short events = in.sourceClosed ? 0 : POLLIN;
                if (out.headDue(now))
                    events |= POLLOUT;
                else if (!out.held.empty() && out.held.front().due < next)
                    next = out.held.front().due;
                // A socket with nothing to wait for is left out, so a hung-up peer cannot wake the loop.
                fds.push_back({events ? (client ? l.up.from : l.down.from) : -1, events, 0});
                owners.emplace_back(&l, client);
            }
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
        if (poll(fds.data(), fds.size(), int(std::max<long long>(0, wait))) < 0 && errno != EINTR)
            break;
        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            // Bounded so a burst of connections cannot starve the relaying.
            for (int i = 0; i < 16; ++i) {
                const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    break;
                const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in to = loopback(serverPort_);
                if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                    close(client);
                    if (server >= 0)
                        close(server);
                    continue;
                }
                nonBlocking(client);
                nonBlocking(server);
                Link& l = links.emplace_back();
                l.up.from = l.down.to = client;
                l.up.to = l.down.from = server;
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            auto [link, client] = owners[i - 1];
            Direction& in = client ? link->up : link->down;
            if (in.sourceClosed)
                continue;
            const ssize_t n = readInto(in, now + oneWay, client ? bytesUp_ : bytesDown_);
            if (n < 0) {
                in.sourceClosed = true;
            } else if (n > 0 && client) {
                link->awaitingReply = true;
            } else if (n > 0 && link->awaitingReply) {
                link->awaitingReply = false;
                ++roundTrips_;
            }
        }
        for (auto it = links.begin(); it != links.end();) {
            writeDue(it->up, now);
            writeDue(it->down, now);
            if (it->done()) {
                close(it->up.from);
                close(it->up.to);
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link& l : links) {
        close(l.up.from);
        close(l.up.to);
    }
}

}  // namespace tavolin::bench
