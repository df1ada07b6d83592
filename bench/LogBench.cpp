// What logging costs while it is switched off: a nested scope and a log call inside an open
// outermost scope, and the outermost scope itself, which reads the registry settings.
// Prints one "name value" line per figure.
#include "logging/Logging.h"

#include <windows.h>

#include <cstdio>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace {

void NestedScope()
{
    TARN_SCOPE(L"Bench::Nested::Scope");
}

void NestedLog()
{
    TARN_SCOPE(L"Bench::Nested::Log");
    TARN_LOG(TarnLogging::LogType::Info, L"value %d of %s", 42, L"text");
}

void OutermostScope()
{
    TARN_SCOPE(L"Bench::Outermost");
}

// Called through a pointer the compiler cannot see through, so every call is a real call.
void (*volatile g_nestedScope)() = &NestedScope;
void (*volatile g_nestedLog)() = &NestedLog;
void (*volatile g_outermost)() = &OutermostScope;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Best of several rounds, in nanoseconds per call.
template <class Call> double NanosecondsPerCall(Call call, int calls, int rounds)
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
        const double each = Seconds(start, end) * 1e9 / calls;
        best = each < best ? each : best;
    }
    return best;
}

} // namespace

int main()
{
    double scopeOff = 0;
    double logOff = 0;
    {
        TARN_SCOPE(L"Bench::Outer");
        g_nestedScope(); // the first nested record finds the module switched off
        scopeOff = NanosecondsPerCall([] { g_nestedScope(); }, 1000000, 15);
        logOff = NanosecondsPerCall([] { g_nestedLog(); }, 1000000, 15);
    }
    const double outermost = NanosecondsPerCall([] { g_outermost(); }, 200, 3);
    std::printf("scope_off_ns %.1f\n", scopeOff);
    std::printf("scope_and_log_off_ns %.1f\n", logOff);
    std::printf("outermost_scope_off_us %.1f\n", outermost / 1000.0);
    return 0;
}
