#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tavolin::bench {

// A TCP relay on loopback that holds every chunk for half the round trip in each direction, in order,
// so a workstation across a wide-area link can be measured on one machine. It counts round trips: a
// request burst from the client followed by the server's reply. It connects only to 127.0.0.1 and
// stops with its owner.
class LatencyProxy {
public:
    // Forwards to 127.0.0.1:serverPort; `roundTripMs` is split evenly between the two directions.
    LatencyProxy(std::uint16_t serverPort, int roundTripMs);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    // The port it listens on, on 127.0.0.1.
    std::uint16_t port() const { return port_; }
    int roundTripMs() const { return roundTripMs_; }
    // Round trips and bytes relayed so far, over every connection.
    long long roundTrips() const { return roundTrips_.load(); }
    long long bytesUp() const { return bytesUp_.load(); }
    long long bytesDown() const { return bytesDown_.load(); }

private:
    void run();

    std::uint16_t serverPort_;
    int roundTripMs_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> roundTrips_{0};
    std::atomic<long long> bytesUp_{0};
    std::atomic<long long> bytesDown_{0};
    std::thread thread_;
};

}  // namespace tavolin::bench
