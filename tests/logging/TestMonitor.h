// An in-process monitor component for the tests: it records every call it receives. The class
// object is registered by the test on its own thread, so creation by class id finds it.
#pragma once

#include "logging/ExtMonitor.h"

#include <mutex>
#include <string>
#include <vector>

namespace LogTest {

class RecordingMonitor : public IExtMonitor
{
public:
    std::vector<std::wstring> Calls();
    void Clear();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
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
    HRESULT STDMETHODCALLTYPE Initialize(BSTR parameterText, BSTR parameterTextOrUnknown) override;
    HRESULT STDMETHODCALLTYPE Shutdown(BSTR exeFileName) override;
    HRESULT STDMETHODCALLTYPE ClassChanged(BSTR classPart) override;
    HRESULT STDMETHODCALLTYPE FunctionEntered(BSTR shortName) override;
    HRESULT STDMETHODCALLTYPE FunctionExited(BSTR shortName) override;

    LONG References() const { return references_; }

private:
    void Record(const std::wstring& call);

    std::mutex mutex_;
    std::vector<std::wstring> calls_;
    LONG references_ = 0;
};

// Registers a class object for one class id on the calling thread while it lives.
class RegisteredMonitorClass : public IClassFactory
{
public:
    RegisteredMonitorClass(const CLSID& classId, RecordingMonitor& monitor);
    ~RegisteredMonitorClass();
    RegisteredMonitorClass(const RegisteredMonitorClass&) = delete;
    RegisteredMonitorClass& operator=(const RegisteredMonitorClass&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    bool Registered() const { return cookie_ != 0; }

private:
    RecordingMonitor& monitor_;
    DWORD cookie_ = 0;
};

// Class ids of the test components, and one that no component answers.
extern const CLSID kFirstMonitorClass;
extern const CLSID kSecondMonitorClass;
std::wstring ClassIdText(const CLSID& classId);
constexpr wchar_t kNoMonitorClass[] = L"{0D2F4B61-7A0C-4C59-9E31-52B6A8C4F001}";

} // namespace LogTest
