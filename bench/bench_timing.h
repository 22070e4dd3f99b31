// bench_timing.h: timing for the benchmark programs. A figure is printed beside a baseline
// measured in the same run on the same data (the floor of the work: a plain loop that does only
// the unavoidable part) and the ratio of the two. Work and baseline are timed in alternating
// rounds and each gives its median round, so a load that comes and goes on a shared machine
// touches both alike and one slow round does not decide the figure. Natively the rounds are
// timed in the thread's own processor time, which time spent waiting for a processor leaves out.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#if !defined(_WIN32)
#include <time.h>
#endif

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds on the clock the rounds are timed with.
inline double roundClockMs() {
#if defined(_WIN32)
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
#endif
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Microseconds per run, the median round.
struct Timing {
    double work;
    double baseline;
};

// Times work(i) and baseline(i) for i = 0..runs-1, round after round.
template <class Work, class Baseline> Timing timeAgainst(int rounds, int runs, Work &&work, Baseline &&baseline) {
    std::vector<double> w, b;
    for (int round = 0; round < rounds; ++round) {
        double start = roundClockMs();
        for (int i = 0; i < runs; ++i) work(i);
        w.push_back((roundClockMs() - start) * 1000.0 / runs);
        start = roundClockMs();
        for (int i = 0; i < runs; ++i) baseline(i);
        b.push_back((roundClockMs() - start) * 1000.0 / runs);
    }
    return Timing{median(w), median(b)};
}

inline void printHeader() {
    std::printf("%-48s %12s %12s %8s %8s\n", "work", "us/run", "baseline", "ratio", "goal");
}

// One row; a goal of 0 prints none. The baseline's own line says what it does.
inline void printRow(const char *what, Timing t, const char *baselineWhat, double goal = 0) {
    const double ratio = t.baseline > 0 ? t.work / t.baseline : 0;
    char goalText[16] = "";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "<= %.1f", goal);
    std::printf("%-48s %12.3f %12.3f %7.2fx %8s\n", what, t.work, t.baseline, ratio, goalText);
    std::printf("    baseline: %s\n", baselineWhat);
}

} // namespace bench
