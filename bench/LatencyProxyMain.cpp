// The latency proxy on its own, for a look by hand at the program across a slow link:
//   latency_proxy SERVER_PORT ROUND_TRIP_MS [SECONDS]
// prints the port it listens on (127.0.0.1) and relays to 127.0.0.1:SERVER_PORT until SECONDS have
// passed (default 600, at most a day) or its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "LatencyProxy.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: latency_proxy SERVER_PORT ROUND_TRIP_MS [SECONDS]\n";
        return 2;
    }
    const int serverPort = std::atoi(argv[1]);
    const int roundTrip = std::atoi(argv[2]);
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 600;
    if (serverPort <= 0 || serverPort > 65535 || roundTrip < 0 || seconds <= 0 || seconds > 86400) {
        std::cerr << "latency_proxy: bad arguments\n";
        return 2;
    }
    tavolin::bench::LatencyProxy proxy(std::uint16_t(serverPort), roundTrip);
    std::cout << proxy.port() << std::endl;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 500) > 0) {
            char c;
            if (read(STDIN_FILENO, &c, 1) <= 0)
                break;
        }
    }
    std::cerr << "latency_proxy: " << proxy.roundTrips() << " round trips\n";
    return 0;
}
