#include "logging/ExtMonitorSettings.h"

#include "logging/LogHelpers.h"
#include "src/Win32/Bstr.h"

#include <new>
#include <utility>

// {46C071BD-4AB9-4CED-B72B-9976370F007E}
const IID IID_IExtMonitor = {0x46C071BD, 0x4AB9, 0x4CED, {0xB7, 0x2B, 0x99, 0x76, 0x37, 0x0F, 0x00, 0x7E}};

namespace TarnLogging {

namespace {

constexpr std::uint32_t kClassChanges = 1;
constexpr std::uint32_t kEntries = 2;
constexpr std::uint32_t kExits = 4;

} // namespace

CExtMonitorSettings::Call::Call(const Win32::ComPtr<IExtMonitor>& monitor, int mode, std::wstring given,
                                std::wstring sent)
    : monitor_(monitor), mode_(mode), given_(std::move(given)), sent_(std::move(sent))
{}

HRESULT CExtMonitorSettings::Call::Send()
{
    if (!monitor_) {
        return E_NOTIMPL;
    }
    const Win32::Bstr sent(sent_);
    if (sent.Get() == nullptr) {
        return E_NOTIMPL;
    }
    switch (mode_) {
    case Initialize: {
        const Win32::Bstr given(given_);
        return given.Get() == nullptr ? E_NOTIMPL : monitor_->Initialize(given.Get(), sent.Get());
    }
    case Shutdown:
        return monitor_->Shutdown(sent.Get());
    case ClassChange:
        return monitor_->ClassChanged(sent.Get());
    case Entered:
        return monitor_->FunctionEntered(sent.Get());
    case Exited:
        return monitor_->FunctionExited(sent.Get());
    default:
        return E_NOTIMPL;
    }
}

// The monitor is not released here: the block goes away while the library unloads, when calling
// into another component is no longer safe.
CExtMonitorSettings::~CExtMonitorSettings()
{
    BalanceCom();
    monitor_.Detach();
}

CSharedMemBlockBase* CExtMonitorSettings::Create()
{
    return new (std::nothrow) CExtMonitorSettings;
}

CExtMonitorSettings::Call CExtMonitorSettings::Prepare(int mode, const wchar_t* text)
{
    if (!monitor_ || text == nullptr) {
        return Call();
    }
    std::wstring given = text;
    std::wstring sent = given.empty() ? std::wstring(L"<unknown>") : given;
    bool wanted = false;
    switch (mode) {
    case Initialize:
    case Shutdown:
        wanted = true;
        break;
    case ClassChange:
        if (given == lastClass_) {
            return Call();
        }
        lastClass_ = given;
        wanted = (flags_ & kClassChanges) != 0;
        break;
    case Entered:
        wanted = (flags_ & kEntries) != 0;
        break;
    case Exited:
        wanted = (flags_ & kExits) != 0;
        break;
    default:
        break;
    }
    return wanted ? Call(monitor_, mode, std::move(given), std::move(sent)) : Call();
}

HRESULT CExtMonitorSettings::Notify(int mode, const wchar_t* text)
{
    Call call = Prepare(mode, text);
    const HRESULT result = call.Send();
    if (mode == Shutdown) {
        monitor_.Reset();
    }
    return result;
}

void CExtMonitorSettings::ReadFromRegistry(HKEY exeKey, const std::wstring& exeFileName)
{
    std::wstring classIdText;
    if (!RegReadString(exeKey, L"ExtMonitorCLSID", classIdText) || classIdText.empty()) {
        return;
    }
    RegReadDword(exeKey, L"ExtMonitorFlags", flags_);
    if (classIdText == classIdText_) {
        return;
    }
    // Stored even when it does not parse, so that it is not tried again until it changes.
    classIdText_ = classIdText;
    CLSID classId;
    if (FAILED(CLSIDFromString(classIdText.c_str(), &classId))) {
        return;
    }
    if (!comInitialised_) {
        const HRESULT init = CoInitialize(nullptr);
        if (SUCCEEDED(init)) { // S_FALSE too takes a count that must be given back
            comInitialised_ = true;
            comThread_ = GetCurrentThreadId();
        }
    }
    Notify(Shutdown, exeFileName.c_str());
    if (SUCCEEDED(CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IExtMonitor,
                                   reinterpret_cast<void**>(monitor_.Put()))) &&
        monitor_) {
        std::wstring parameterText;
        RegReadString(exeKey, L"ExtMonitorParmFile", parameterText);
        Notify(Initialize, parameterText.c_str());
    }
}

void CExtMonitorSettings::BalanceCom()
{
    if (comInitialised_ && comThread_ == GetCurrentThreadId()) {
        comInitialised_ = false;
        CoUninitialize();
    }
}

} // namespace TarnLogging
