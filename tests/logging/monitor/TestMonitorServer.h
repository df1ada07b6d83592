// A real in-process monitor component for the tests: kalttestmonitor.dll, registered by the test
// as an apartment-threaded class. Its objects record every call they receive in one journal per
// class, and count each call that reaches them on another thread than the one that made them,
// which COM forbids for an apartment-threaded object.
#pragma once

#include <windows.h>

#ifdef KALT_TEST_MONITOR_SERVER
#define KALT_TEST_MONITOR_API extern "C" __declspec(dllexport)
#else
#define KALT_TEST_MONITOR_API extern "C" __declspec(dllimport)
#endif

// Class 0 and class 1 of the component.
KALT_TEST_MONITOR_API const CLSID* TestMonitorClass(int which);
// The calls that objects of the class received, one a line: "Initialize(a,b)", "Shutdown(x)",
// "Class(x)", "Enter(x)", "Exit(x)". Returns the characters needed (with the end 0) and copies as
// many as fit.
KALT_TEST_MONITOR_API int TestMonitorJournal(int which, wchar_t* out, int chars);
// Calls received on a thread other than the object's own.
KALT_TEST_MONITOR_API long TestMonitorForeignCalls();
// References that callers still hold on objects of either class.
KALT_TEST_MONITOR_API long TestMonitorReferences();
// While set, FunctionEntered provokes an access violation that the object handles itself and then
// records as "Enter(x) handled"; a caller that takes the fault away leaves the record out.
KALT_TEST_MONITOR_API void TestMonitorFaultOnEntry(BOOL fault);
// The next FunctionEntered waits until release is signalled (for up to 20 s) and then records
// "Enter(x)", or "Enter(x) unreleased" when the wait ran out. TestMonitorHolding tells whether a
// call waits now.
KALT_TEST_MONITOR_API void TestMonitorHoldNextEntry(HANDLE release);
KALT_TEST_MONITOR_API BOOL TestMonitorHolding();
KALT_TEST_MONITOR_API void TestMonitorClear();
