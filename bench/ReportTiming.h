#pragma once

// Timings of the report benchmarks: the first page of a preview, and where a pass's wall time went.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <algorithm>

#include "reports/ReportPreview.h"

namespace tavolin::bench {

// What the calling thread has spent so far: its time on a processor, and its time ready to run but
// waiting for one (the run queue, a loaded machine's share). Whatever else a wall time holds, the
// thread was blocked (files, the network, locks). Zero where the kernel does not tell.
struct ThreadTimes {
    double cpuMs = 0;
    double queuedMs = 0;

    static ThreadTimes now() {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        if (fields.size() < 2) return {};
        return {fields[0].toDouble() / 1e6, fields[1].toDouble() / 1e6};
    }
    ThreadTimes operator-(const ThreadTimes& o) const { return {cpuMs - o.cpuMs, queuedMs - o.queuedMs}; }
};

// From the click to the preview's first page painted, and on to every page laid out.
struct FirstPage {
    QElapsedTimer clicked;
    bench::ThreadTimes atClick;
    double wallMs = 0, cpuMs = 0, queuedMs = 0, laidOutMs = 0;
    int pages = 0;

    void click() {
        atClick = bench::ThreadTimes::now();
        clicked.start();
    }
    // Shows the preview until its first page is painted, then lets it lay out the rest.
    void show(ReportPreview& preview) {
        preview.show();
        while (preview.paintedPages().isEmpty()) QCoreApplication::processEvents();
        wallMs = double(clicked.nsecsElapsed()) / 1e6;
        const bench::ThreadTimes spent = bench::ThreadTimes::now() - atClick;
        cpuMs = spent.cpuMs;
        queuedMs = spent.queuedMs;
        while (!preview.laidOut()) QCoreApplication::processEvents();
        laidOutMs = double(clicked.nsecsElapsed()) / 1e6;
        pages = preview.pageCount();
    }
    void count(benchmark::State& state) const {
        state.counters["first_page_ms"] = wallMs;
        state.counters["first_page_cpu_ms"] = cpuMs;
        state.counters["first_page_queued_ms"] = queuedMs;
        state.counters["laid_out_ms"] = laidOutMs;
        state.counters["pages"] = pages;
    }
};

// The wall time of each pass beside the thread's time on a processor and waiting for one: the rest it
// was blocked (the file written, the database read).
struct PassTimes {
    QElapsedTimer wall;
    bench::ThreadTimes start;
    void begin() {
        start = bench::ThreadTimes::now();
        wall.start();
    }
    void count(benchmark::State& state) const {
        const double n = std::max<double>(1, double(state.iterations()));
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        const bench::ThreadTimes spent = bench::ThreadTimes::now() - start;
        state.counters["queued_ms"] = spent.queuedMs / n;
        state.counters["blocked_ms"] = std::max(0.0, wallMs - spent.cpuMs - spent.queuedMs) / n;
    }
};

}  // namespace tavolin::bench
