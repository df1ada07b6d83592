// Reading the module's settings from the registry: the root key, the exe key, the module key and
// the per-source-file keys below it, each level overriding the values it holds.
#include "logging/ExtMonitorSettings.h"
#include "logging/LogHelpers.h"
#include "logging/LogModule.h"
#include "logging/LogType.h"
#include "logging/RegValuesBlock.h"
#include "src/Win32/RegKey.h"

namespace TarnLogging {

namespace {

constexpr wchar_t kRootPath[] = L"Software\\Vendral\\Tarn\\Logging";
constexpr std::uint32_t kDefaultPollSeconds = 30;
constexpr std::uint32_t kMaxPollSeconds = 0xFFFFFFFFu / 1000;

// The current user's settings win as a whole: the local machine's are read only when the current
// user has no root key.
bool OpenRoot(Win32::RegKey& root, HKEY& hive)
{
    for (HKEY candidate : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (RegOpenKeyExW(candidate, kRootPath, 0, KEY_READ, root.Put()) == ERROR_SUCCESS) {
            hive = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

// Polls while the file must still be opened (so a module whose records are all switched off asks
// every time), else at most once per interval of this module's own.
void CLogModule::PollRegistry(RegValuesBlock& block)
{
    const bool mustOpen = current_->logFile ? current_->logFile->mustOpen : current_->mustOpen;
    if (!mustOpen && GetTickCount() - lastPollTick_ <= pollIntervalMs_) {
        return;
    }
    lastPollTick_ = GetTickCount();
    ResetSettings();
    HKEY hive = nullptr;
    Win32::RegKey root;
    if (OpenRoot(root, hive)) {
        std::uint32_t seconds = 0;
        if (RegReadDword(root.Get(), L"LogParmsPollTime", seconds)) {
            seconds =
                seconds == 0 ? kDefaultPollSeconds : (seconds > kMaxPollSeconds ? kMaxPollSeconds : seconds);
            pollIntervalMs_ = seconds * 1000;
        }
        ReadLogSettings(root.Get(), nullptr, *current_, block);
        ReadKeys(block, hive);
    }
    lastPollTick_ = GetTickCount();
}

void CLogModule::ReadKeys(RegValuesBlock& block, HKEY hive)
{
    const std::wstring exePath = std::wstring(kRootPath) + L"\\" + exeFileName_;
    // A module named like the executable reads its values from the exe key itself.
    const std::wstring modulePath =
        name_ == WithoutExtension(exeFileName_) ? exePath : exePath + L"\\" + name_;
    Win32::RegKey moduleKey;
    if (current_->categories & LogType::CreateModuleKey) {
        RegCreateKeyExW(hive, modulePath.c_str(), 0, nullptr, 0, KEY_READ, nullptr, moduleKey.Put(), nullptr);
    } else {
        RegOpenKeyExW(hive, modulePath.c_str(), 0, KEY_READ, moduleKey.Put());
    }
    Win32::RegKey exeKey;
    if (RegOpenKeyExW(hive, exePath.c_str(), 0, KEY_READ, exeKey.Put()) != ERROR_SUCCESS) {
        return;
    }
    ReadLogSettings(exeKey.Get(), nullptr, *current_, block);
    {
        BlockLock monitor(monitorBlock_);
        if (monitor) {
            monitor.Get<CExtMonitorSettings>()->ReadFromRegistry(exeKey.Get(), exeFileName_);
        }
    }
    if (moduleKey) {
        ReadLogSettings(moduleKey.Get(), nullptr, *current_, block);
        block.ReadSourceFileSettings(moduleKey.Get(), modulePath, *current_);
    }
}

} // namespace TarnLogging
