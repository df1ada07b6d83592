#include "TestMonitor.h"

#include <functional>

namespace LogTest {

namespace {

std::wstring ClassKey(int which)
{
    return L"Software\\Classes\\CLSID\\" + MonitorClassText(which);
}

std::wstring ServerPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"kalttestmonitor.dll"), path, MAX_PATH);
    return path;
}

} // namespace

bool Eventually(const std::function<bool()>& done)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        if (done()) {
            return true;
        }
        Sleep(10);
    }
    return done();
}

RegisteredMonitorClasses::RegisteredMonitorClasses()
{
    const std::wstring path = ServerPath();
    registered_ = !path.empty();
    for (int which = 0; which < 2 && registered_; ++which) {
        HKEY key = nullptr;
        registered_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, (ClassKey(which) + L"\\InprocServer32").c_str(), 0,
                                      nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS;
        if (registered_) {
            const std::wstring model = L"Apartment";
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
            RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model.c_str()),
                           static_cast<DWORD>((model.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
    TestMonitorClear();
}

RegisteredMonitorClasses::~RegisteredMonitorClasses()
{
    for (int which = 0; which < 2; ++which) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey(which).c_str());
    }
}

std::wstring ClassIdText(const CLSID& classId)
{
    wchar_t text[64] = {};
    StringFromGUID2(classId, text, 64);
    return text;
}

std::vector<std::wstring> MonitorCalls(int which)
{
    std::wstring journal(static_cast<std::size_t>(TestMonitorJournal(which, nullptr, 0)), L'\0');
    TestMonitorJournal(which, journal.data(), static_cast<int>(journal.size()));
    journal.resize(journal.size() - 1);
    std::vector<std::wstring> calls;
    for (std::size_t start = 0, end; (end = journal.find(L'\n', start)) != std::wstring::npos;
         start = end + 1) {
        calls.push_back(journal.substr(start, end - start));
    }
    return calls;
}

std::vector<std::wstring> MonitorCallsOnceThereAre(int which, std::size_t count)
{
    Eventually([&] { return MonitorCalls(which).size() >= count; });
    return MonitorCalls(which);
}

bool MonitorReleased()
{
    return Eventually([] { return TestMonitorReferences() == 0; });
}

} // namespace LogTest
