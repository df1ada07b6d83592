// The test monitor component as the tests use it: its two classes registered as apartment-threaded
// in-process servers while a registration lives, and what its objects received.
#pragma once

#include "monitor/TestMonitorServer.h"

#include <objbase.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace LogTest {

// Registers both classes of kalttestmonitor.dll under the machine's classes while it lives.
class RegisteredMonitorClasses
{
public:
    RegisteredMonitorClasses();
    ~RegisteredMonitorClasses();
    RegisteredMonitorClasses(const RegisteredMonitorClasses&) = delete;
    RegisteredMonitorClasses& operator=(const RegisteredMonitorClasses&) = delete;

    bool Registered() const { return registered_; }

private:
    bool registered_ = false;
};

std::wstring ClassIdText(const CLSID& classId);
inline std::wstring MonitorClassText(int which)
{
    return ClassIdText(*TestMonitorClass(which));
}
constexpr wchar_t kNoMonitorClass[] = L"{0D2F4B61-7A0C-4C59-9E31-52B6A8C4F001}";

// Whether done holds, asked every 10 ms for up to ten seconds.
bool Eventually(const std::function<bool()>& done);
// The calls that objects of the class received so far.
std::vector<std::wstring> MonitorCalls(int which);
// The library hands the calls to the monitor's own thread: these wait, for up to ten seconds,
// until the class has received at least count calls, or until nobody holds a reference.
std::vector<std::wstring> MonitorCallsOnceThereAre(int which, std::size_t count);
bool MonitorReleased();

} // namespace LogTest
