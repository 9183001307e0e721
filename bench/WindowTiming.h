#pragma once
// What the second wave's window benchmarks share: each engine reached directly and, for MariaDB, behind
// the latency proxy; a step (a click) timed from its start to its window painted, by wall time and by
// the interface thread's CPU time, with the statements the data module ran and the round trips the
// proxy saw. Closing a window is not part of its opening: it is done outside the clock.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "LatencyProxy.h"
#include "data/DataModule.h"
#include "data/Settings.h"

namespace tavolin::bench {

// SQLite, MariaDB over loopback and MariaDB behind the proxy at each of TAVOLIN_BENCH_RTT's round trips
// (milliseconds, "20" when unset; "" for none).
struct Way {
    std::string name;
    DeploymentSettings settings;
    std::unique_ptr<LatencyProxy> proxy;
    std::unique_ptr<TDM> dm;

    long long roundTrips() const { return proxy ? proxy->roundTrips() : 0; }
    long long statements() const {
        return dm->HotelConnection->statementsRun() + dm->TavolinConnection->statementsRun() +
               dm->RealConnection->statementsRun();
    }
};

inline std::vector<std::unique_ptr<Way>> waysTo(const std::vector<DeploymentSettings>& engines) {
    QList<int> trips;
    for (const QString& t : qEnvironmentVariable("TAVOLIN_BENCH_RTT", QStringLiteral("20")).split(u',', Qt::SkipEmptyParts))
        trips << t.toInt();
    std::vector<std::unique_ptr<Way>> out;
    for (const DeploymentSettings& e : engines) {
        QList<int> rtts{-1};
        if (e.engine == Engine::MariaDB)
            rtts << trips;
        for (int rtt : rtts) {
            auto w = std::make_unique<Way>();
            w->settings = e;
            w->name = engineName(e.engine).toStdString();
            if (rtt >= 0) {
                w->proxy = std::make_unique<LatencyProxy>(std::uint16_t(e.port), rtt);
                w->settings.port = w->proxy->port();
                w->name += "@" + std::to_string(rtt) + "ms";
            }
            w->dm = std::make_unique<TDM>(w->settings);
            w->dm->Timer1->stop();  // keep-alive pings would count as the windows' round trips
            out.push_back(std::move(w));
        }
    }
    return out;
}

// The CPU time of the calling (interface) thread, in seconds.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times steps of one benchmark (manual time) and reports per step: cpu_ms, stmts and, behind the proxy,
// rtrips.
class StepClock {
public:
    StepClock(benchmark::State& state, const Way& way) : state_(state), way_(way) {}
    template <class F>
    void step(F&& f) {
        const long long rt = way_.roundTrips();
        const long long st = way_.statements();
        const double cpu = threadSeconds();
        QElapsedTimer t;
        t.start();
        f();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        cpu_ += threadSeconds() - cpu;
        statements_ += way_.statements() - st;
        roundTrips_ += way_.roundTrips() - rt;
        state_.SetIterationTime(seconds);
    }
    ~StepClock() {
        using C = benchmark::Counter;
        state_.counters["cpu_ms"] = C(cpu_ * 1000, C::kAvgIterations);
        state_.counters["stmts"] = C(double(statements_), C::kAvgIterations);
        if (way_.proxy)
            state_.counters["rtrips"] = C(double(roundTrips_), C::kAvgIterations);
    }

private:
    benchmark::State& state_;
    const Way& way_;
    double cpu_ = 0;
    long long statements_ = 0, roundTrips_ = 0;
};

}  // namespace tavolin::bench
