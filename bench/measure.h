// Clocks shared by the benchmark's programs (their memory figures come from
// tests/support/process_memory.h).
#pragma once

#include <cstdio>
#include <ctime>

namespace bench {

inline long long Ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The same clock in every process, so a parent can time a child's start.
inline long long MonotonicNs() { return Ns(CLOCK_MONOTONIC); }
// CPU time of the whole process: every thread, the renderer's included.
inline long long ProcessCpuNs() { return Ns(CLOCK_PROCESS_CPUTIME_ID); }

// Wall and CPU time from its creation; Report prints both per repetition as
// "<name>_cpu_us <n>" and "<name>_wall_us <n>".
class Stopwatch {
public:
    Stopwatch() : wall_(MonotonicNs()), cpu_(ProcessCpuNs()) {}
    double WallUs() const { return (MonotonicNs() - wall_) / 1e3; }
    double CpuUs() const { return (ProcessCpuNs() - cpu_) / 1e3; }
    void Report(const char* name, int repetitions) const {
        std::printf("%s_cpu_us %.1f\n%s_wall_us %.1f\n", name, CpuUs() / repetitions, name,
                    WallUs() / repetitions);
        std::fflush(stdout);
    }

private:
    long long wall_;
    long long cpu_;
};

}  // namespace bench
