#include "DatabaseStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <map>
#include <vector>

namespace tavolin::test {

namespace {
int loopbackSocket(int port, bool listening) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listening) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            ::close(fd);
            return -1;
        }
    } else if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A send may take fewer bytes than asked, so it loops; MSG_NOSIGNAL makes a closed peer an error
// return instead of SIGPIPE.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}
}  // namespace

DatabaseStandIn::DatabaseStandIn(const QString& host, int port, int code, const QString& text)
    : host_(host), targetPort_(port), code_(code), text_(text) {
    // Port 0 lets the kernel choose a free port; getsockname then reads which one, for port() and
    // address().
    listen_ = loopbackSocket(0, true);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    // Started last, so serve sees the listener and the pipe already open.
    thread_ = std::thread([this] { serve(); });
}

DatabaseStandIn::~DatabaseStandIn() {
    cut();
    if (thread_.joinable()) thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

// The byte wakes serve's poll through fds[0]; a second call finds the thread no longer joinable
// and does nothing.
void DatabaseStandIn::cut() {
    if (thread_.joinable()) {
        const char stop = 1;
        (void)!::write(wake_[1], &stop, 1);
        thread_.join();
    }
}

void DatabaseStandIn::serve() {
    // Each pair is stored both ways, so data read on either side finds the other.
    std::map<int, int> peer;  // each socket and the one its bytes go to
    for (;;) {
        // Rebuilt on every pass because pairs come and go: index 0 is the pipe, 1 the listener, 2
        // onward the relayed sockets.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
        for (const auto& [fd, other] : peer) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(listen_, nullptr, nullptr);
            if (client >= 0 && code_) {
                // An error packet where the greeting belongs: the client reports its code.
                const QByteArray message = text_.toUtf8();
                QByteArray payload;
                // The code goes low byte first, so 1047 (0x0417) is sent as 0x17, 0x04.
                payload.append(char(0xFF)).append(char(code_ & 0xFF)).append(char(code_ >> 8)).append(message);
                QByteArray packet;
                // The header is the payload length in three bytes, low first, then a zero byte: a
                // 10-byte message gives a 13-byte payload and the header 13, 0, 0, 0.
                packet.append(char(payload.size() & 0xFF)).append(char((payload.size() >> 8) & 0xFF));
                packet.append(char(0)).append(char(0)).append(payload);
                writeAll(client, packet.constData(), packet.size());
                ::close(client);
            } else if (client >= 0) {
                // One connection to the real server per accepted client; if it fails, the client
                // is closed and sees the host drop it.
                const int server = loopbackSocket(targetPort_, false);
                if (server < 0) {
                    ::close(client);
                } else {
                    peer[client] = server;
                    peer[server] = client;
                }
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const int fd = fds[i].fd;
            auto it = peer.find(fd);
            // A socket closed earlier in this pass, as its partner's pair, is no longer in the map
            // and is passed over.
            if (it == peer.end()) continue;
            char buffer[16384];
            // Zero means the side closed and a negative value an error; either, or a failed write,
            // closes both sides so the close reaches the other end.
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0 && writeAll(it->second, buffer, n)) continue;
            const int other = it->second;
            ::close(fd);
            ::close(other);
            peer.erase(fd);
            peer.erase(other);
        }
    }
    // Both ends of every pair are keys, so this closes each socket once.
    for (const auto& [fd, other] : peer) ::close(fd);
    ::close(listen_);
    listen_ = -1;
}

}  // namespace tavolin::test
