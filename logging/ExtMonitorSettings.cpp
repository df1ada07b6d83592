#include "logging/ExtMonitorSettings.h"

#include "logging/ExtMonitorThread.h"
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

std::wstring TextSent(const std::wstring& given)
{
    return given.empty() ? std::wstring(L"<unknown>") : given;
}

} // namespace

CExtMonitorSettings::~CExtMonitorSettings()
{
    if (thread_) {
        thread_->Stop();
    }
}

CSharedMemBlockBase* CExtMonitorSettings::Create()
{
    return new (std::nothrow) CExtMonitorSettings;
}

HRESULT CExtMonitorSettings::Notify(int mode, const wchar_t* text)
{
    if (!active_ || !thread_ || !thread_->MayHaveMonitor() || text == nullptr) {
        return E_NOTIMPL;
    }
    std::wstring given = text;
    bool wanted = false;
    switch (mode) {
    case ClassChange:
        if (given == lastClass_) {
            return E_NOTIMPL;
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
    if (!wanted) {
        return E_NOTIMPL;
    }
    CExtMonitorThread::Command command;
    command.mode = mode;
    command.text = TextSent(given);
    command.given = std::move(given);
    return thread_->Post(std::move(command)) ? S_OK : E_NOTIMPL;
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
    CExtMonitorThread::Command command;
    if (FAILED(CLSIDFromString(classIdText.c_str(), &command.classId))) {
        return;
    }
    if (!thread_) {
        thread_ = CExtMonitorThread::Create();
        if (!thread_) {
            return;
        }
    }
    command.mode = CExtMonitorThread::kReplace;
    command.text = TextSent(exeFileName);
    RegReadString(exeKey, L"ExtMonitorParmFile", command.parameterText);
    if (thread_->Post(std::move(command))) {
        active_ = true;
    }
}

} // namespace TarnLogging
