#define KALT_TEST_MONITOR_SERVER
#include "TestMonitorServer.h"

#include "logging/ExtMonitor.h"

#include <atomic>
#include <mutex>
#include <string>

// {46C071BD-4AB9-4CED-B72B-9976370F007E}
const IID IID_IExtMonitor = {0x46C071BD, 0x4AB9, 0x4CED, {0xB7, 0x2B, 0x99, 0x76, 0x37, 0x0F, 0x00, 0x7E}};

namespace {

const CLSID kClasses[2] = {{0x7C1A3E52, 0x94D8, 0x4B6F, {0xA1, 0x0E, 0x3D, 0x52, 0xC8, 0x7F, 0x21, 0xB4}},
                           {0x7C1A3E53, 0x94D8, 0x4B6F, {0xA1, 0x0E, 0x3D, 0x52, 0xC8, 0x7F, 0x21, 0xB4}}};

std::mutex g_lock;
std::wstring g_journal[2];
std::atomic<long> g_foreignCalls{0};
std::atomic<long> g_references{0};
std::atomic<bool> g_faultOnEntry{false};
std::atomic<HANDLE> g_holdEntry{nullptr};
std::atomic<bool> g_holding{false};

// The fault that FunctionEntered provokes, and the handler that takes it back: registered last,
// so that any handler a caller put first sees the fault before it.
constexpr ULONG_PTR kOwnFault = 0x4B414C54;
// The longest that a held FunctionEntered waits to be released.
constexpr DWORD kHoldMs = 20000;
thread_local bool t_expectingFault = false;

LONG CALLBACK OwnFaultHandler(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (t_expectingFault && record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
        record.NumberParameters == 3 && record.ExceptionInformation[2] == kOwnFault) {
        t_expectingFault = false;
        return EXCEPTION_CONTINUE_EXECUTION; // RaiseException returns
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void Record(int which, const std::wstring& call)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_journal[which] += call + L"\n";
}

class Monitor : public IExtMonitor
{
public:
    explicit Monitor(int which) : which_(which), thread_(GetCurrentThreadId()) {}
    virtual ~Monitor() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        Check();
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IExtMonitor) {
            *out = static_cast<IExtMonitor*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        Check();
        ++g_references;
        return static_cast<ULONG>(++count_);
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        Check();
        --g_references;
        const long left = --count_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Initialize(BSTR parameterText, BSTR parameterTextOrUnknown) override
    {
        return Called(L"Initialize(" + std::wstring(parameterText) + L"," + parameterTextOrUnknown + L")");
    }
    HRESULT STDMETHODCALLTYPE Shutdown(BSTR exeFileName) override
    {
        return Called(L"Shutdown(" + std::wstring(exeFileName) + L")");
    }
    HRESULT STDMETHODCALLTYPE ClassChanged(BSTR classPart) override
    {
        return Called(L"Class(" + std::wstring(classPart) + L")");
    }
    HRESULT STDMETHODCALLTYPE FunctionEntered(BSTR shortName) override
    {
        if (const HANDLE release = g_holdEntry.exchange(nullptr)) {
            g_holding = true;
            const bool released = WaitForSingleObject(release, kHoldMs) == WAIT_OBJECT_0;
            g_holding = false;
            return Called(L"Enter(" + std::wstring(shortName) + (released ? L")" : L") unreleased"));
        }
        if (!g_faultOnEntry) {
            return Called(L"Enter(" + std::wstring(shortName) + L")");
        }
        const ULONG_PTR parameters[3] = {0, 0, kOwnFault};
        t_expectingFault = true;
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 3, parameters);
        return Called(L"Enter(" + std::wstring(shortName) + L") handled");
    }
    HRESULT STDMETHODCALLTYPE FunctionExited(BSTR shortName) override
    {
        return Called(L"Exit(" + std::wstring(shortName) + L")");
    }

private:
    void Check()
    {
        if (GetCurrentThreadId() != thread_) {
            ++g_foreignCalls;
        }
    }
    HRESULT Called(const std::wstring& call)
    {
        Check();
        Record(which_, call);
        return S_OK;
    }

    const int which_;
    const DWORD thread_;
    std::atomic<long> count_{0};
};

class Factory : public IClassFactory
{
public:
    explicit Factory(int which) : which_(which) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* monitor = new Monitor(which_);
        monitor->AddRef();
        const HRESULT result = monitor->QueryInterface(iid, out);
        monitor->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    const int which_;
};

Factory g_factories[2] = {Factory(0), Factory(1)};

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        AddVectoredExceptionHandler(0, &OwnFaultHandler);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    DllGetClassObject(REFCLSID classId, REFIID iid, void** out)
{
    for (int which = 0; which < 2; ++which) {
        if (classId == kClasses[which]) {
            return g_factories[which].QueryInterface(iid, out);
        }
    }
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// The test program keeps the component loaded, so COM never frees it under a live object.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE DllCanUnloadNow()
{
    return S_FALSE;
}

KALT_TEST_MONITOR_API const CLSID* TestMonitorClass(int which)
{
    return &kClasses[which];
}

KALT_TEST_MONITOR_API int TestMonitorJournal(int which, wchar_t* out, int chars)
{
    std::lock_guard<std::mutex> hold(g_lock);
    const std::wstring& journal = g_journal[which];
    if (out != nullptr && chars > 0) {
        const std::size_t copied =
            journal.size() < std::size_t(chars) ? journal.size() : std::size_t(chars) - 1;
        journal.copy(out, copied);
        out[copied] = L'\0';
    }
    return static_cast<int>(journal.size() + 1);
}

KALT_TEST_MONITOR_API long TestMonitorForeignCalls()
{
    return g_foreignCalls;
}

KALT_TEST_MONITOR_API long TestMonitorReferences()
{
    return g_references;
}

KALT_TEST_MONITOR_API void TestMonitorFaultOnEntry(BOOL fault)
{
    g_faultOnEntry = fault != FALSE;
}

KALT_TEST_MONITOR_API void TestMonitorHoldNextEntry(HANDLE release)
{
    g_holdEntry = release;
}

KALT_TEST_MONITOR_API BOOL TestMonitorHolding()
{
    return g_holding ? TRUE : FALSE;
}

KALT_TEST_MONITOR_API void TestMonitorClear()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_journal[0].clear();
    g_journal[1].clear();
    g_foreignCalls = 0;
}
