#include "logging/ExtMonitorSettings.h"

#include "logging/LogHelpers.h"

#include <new>
#include <utility>

// {46C071BD-4AB9-4CED-B72B-9976370F007E}
const IID IID_IExtMonitor = {0x46C071BD, 0x4AB9, 0x4CED, {0xB7, 0x2B, 0x99, 0x76, 0x37, 0x0F, 0x00, 0x7E}};

namespace TarnLogging {

namespace {

constexpr std::uint32_t kClassChanges = 1;
constexpr std::uint32_t kEntries = 2;
constexpr std::uint32_t kExits = 4;

// Frees its BSTR; a failed allocation leaves it NULL.
class OwnedBstr
{
public:
    explicit OwnedBstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

} // namespace

CExtMonitorSettings::Call::Call(IExtMonitor* monitor, int mode, std::wstring given, std::wstring sent)
    : monitor_(monitor), mode_(mode), given_(std::move(given)), sent_(std::move(sent))
{
    if (monitor_ != nullptr) {
        monitor_->AddRef();
    }
}

CExtMonitorSettings::Call::~Call()
{
    if (monitor_ != nullptr) {
        monitor_->Release();
    }
}

CExtMonitorSettings::Call::Call(Call&& other) noexcept
    : monitor_(std::exchange(other.monitor_, nullptr)), mode_(other.mode_), given_(std::move(other.given_)),
      sent_(std::move(other.sent_))
{}

CExtMonitorSettings::Call& CExtMonitorSettings::Call::operator=(Call&& other) noexcept
{
    if (this != &other) {
        if (monitor_ != nullptr) {
            monitor_->Release();
        }
        monitor_ = std::exchange(other.monitor_, nullptr);
        mode_ = other.mode_;
        given_ = std::move(other.given_);
        sent_ = std::move(other.sent_);
    }
    return *this;
}

HRESULT CExtMonitorSettings::Call::Send()
{
    if (monitor_ == nullptr) {
        return E_NOTIMPL;
    }
    OwnedBstr sent(sent_);
    if (sent.get() == nullptr) {
        return E_NOTIMPL;
    }
    switch (mode_) {
    case Initialize: {
        OwnedBstr given(given_);
        return given.get() == nullptr ? E_NOTIMPL : monitor_->Initialize(given.get(), sent.get());
    }
    case Shutdown:
        return monitor_->Shutdown(sent.get());
    case ClassChange:
        return monitor_->ClassChanged(sent.get());
    case Entered:
        return monitor_->FunctionEntered(sent.get());
    case Exited:
        return monitor_->FunctionExited(sent.get());
    default:
        return E_NOTIMPL;
    }
}

// The monitor is not released here: the block goes away while the library unloads, when calling
// into another component is no longer safe.
CExtMonitorSettings::~CExtMonitorSettings()
{
    BalanceCom();
}

CSharedMemBlockBase* CExtMonitorSettings::Create()
{
    return new (std::nothrow) CExtMonitorSettings;
}

CExtMonitorSettings::Call CExtMonitorSettings::Prepare(int mode, const wchar_t* text)
{
    if (monitor_ == nullptr || text == nullptr) {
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
    if (mode == Shutdown && monitor_ != nullptr) {
        monitor_->Release();
        monitor_ = nullptr;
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
    void* created = nullptr;
    if (SUCCEEDED(CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IExtMonitor, &created)) && created) {
        monitor_ = static_cast<IExtMonitor*>(created);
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
