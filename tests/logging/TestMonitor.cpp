#include "TestMonitor.h"

namespace LogTest {

const CLSID kFirstMonitorClass = {
    0x7C1A3E52, 0x94D8, 0x4B6F, {0xA1, 0x0E, 0x3D, 0x52, 0xC8, 0x7F, 0x21, 0xB4}};
const CLSID kSecondMonitorClass = {
    0x7C1A3E53, 0x94D8, 0x4B6F, {0xA1, 0x0E, 0x3D, 0x52, 0xC8, 0x7F, 0x21, 0xB4}};

std::wstring ClassIdText(const CLSID& classId)
{
    wchar_t text[64] = {};
    StringFromGUID2(classId, text, 64);
    return text;
}

std::vector<std::wstring> RecordingMonitor::Calls()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return calls_;
}

void RecordingMonitor::Clear()
{
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.clear();
}

void RecordingMonitor::Record(const std::wstring& call)
{
    std::lock_guard<std::mutex> hold(mutex_);
    calls_.push_back(call);
}

HRESULT RecordingMonitor::QueryInterface(REFIID iid, void** out)
{
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IExtMonitor) {
        *out = static_cast<IExtMonitor*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The test owns the object; the count only shows whether the library gave its reference back.
ULONG RecordingMonitor::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG RecordingMonitor::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&references_));
}

HRESULT RecordingMonitor::Initialize(BSTR parameterText, BSTR parameterTextOrUnknown)
{
    Record(L"Initialize(" + std::wstring(parameterText) + L"," + std::wstring(parameterTextOrUnknown) + L")");
    return S_OK;
}

HRESULT RecordingMonitor::Shutdown(BSTR exeFileName)
{
    Record(L"Shutdown(" + std::wstring(exeFileName) + L")");
    return S_OK;
}

HRESULT RecordingMonitor::ClassChanged(BSTR classPart)
{
    Record(L"Class(" + std::wstring(classPart) + L")");
    return S_OK;
}

HRESULT RecordingMonitor::FunctionEntered(BSTR shortName)
{
    Record(L"Enter(" + std::wstring(shortName) + L")");
    return S_OK;
}

HRESULT RecordingMonitor::FunctionExited(BSTR shortName)
{
    Record(L"Exit(" + std::wstring(shortName) + L")");
    return S_OK;
}

RegisteredMonitorClass::RegisteredMonitorClass(const CLSID& classId, RecordingMonitor& monitor)
    : monitor_(monitor)
{
    if (FAILED(CoRegisterClassObject(classId, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_))) {
        cookie_ = 0;
    }
}

RegisteredMonitorClass::~RegisteredMonitorClass()
{
    if (cookie_ != 0) {
        CoRevokeClassObject(cookie_);
    }
}

HRESULT RegisteredMonitorClass::QueryInterface(REFIID iid, void** out)
{
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT RegisteredMonitorClass::CreateInstance(IUnknown* outer, REFIID iid, void** out)
{
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return monitor_.QueryInterface(iid, out);
}

} // namespace LogTest
