// The clock of the benchmarks: the best of several rounds of a call, per call.
#pragma once

#include <windows.h>

namespace BenchTiming {

inline double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Best of rounds rounds of calls calls, in seconds per call.
template <class Call> double SecondsPerCall(Call call, int calls, int rounds)
{
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < calls; ++i) {
            call();
        }
        QueryPerformanceCounter(&end);
        const double each = Seconds(start, end) / calls;
        best = each < best ? each : best;
    }
    return best;
}

} // namespace BenchTiming
