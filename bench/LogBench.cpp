// What logging costs while it is switched off: a nested scope and a log call inside an open
// outermost scope, and the outermost scope itself, which reads the registry settings.
// Prints one "name value" line per figure.
#include "bench/BenchTiming.h"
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

// In nanoseconds per call.
template <class Call> double NanosecondsPerCall(Call call, int calls, int rounds)
{
    return BenchTiming::SecondsPerCall(call, calls, rounds) * 1e9;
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
