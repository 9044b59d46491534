#pragma once
// Our code against its baseline in the same run, in alternating blocks of steps, so that
// both see the same load on a shared machine: the ratio of the thread's CPU time spent in
// each (time the thread waited for a core is left out of both).
#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Each iteration runs `block` steps of `ours`, then `block` of `baseline`. Reports
// ours_us and baseline_us per step and `ratio` (ours over baseline).
template <typename Ours, typename Baseline>
void TimePaired(benchmark::State& state, int block, Ours&& ours, Baseline&& baseline) {
    double oursSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        for (int i = 0; i < block; ++i) ours();
        const double t1 = ThreadCpuSeconds();
        for (int i = 0; i < block; ++i) baseline();
        const double t2 = ThreadCpuSeconds();
        oursSeconds += t1 - t0;
        baselineSeconds += t2 - t1;
    }
    const double steps = static_cast<double>(state.iterations()) * block;
    state.counters["ours_us"] = 1e6 * oursSeconds / steps;
    state.counters["baseline_us"] = 1e6 * baselineSeconds / steps;
    state.counters["ratio"] = baselineSeconds > 0 ? oursSeconds / baselineSeconds : 0;
}

} // namespace bench
