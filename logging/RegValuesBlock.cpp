#include "logging/RegValuesBlock.h"

#include "logging/LogHelpers.h"
#include "src/Win32/RegKey.h"

#include <new>

namespace TarnLogging {

namespace {

constexpr wchar_t kFileNameValue[] = L"LogFileName";
constexpr DWORD kMaxExpanded = 260;

std::wstring Expand(const std::wstring& name)
{
    wchar_t expanded[kMaxExpanded + 1] = {};
    const DWORD length = ExpandEnvironmentStringsW(name.c_str(), expanded, kMaxExpanded);
    return (length == 0 || length > kMaxExpanded) ? name : std::wstring(expanded);
}

std::uint64_t ToInteger(const FILETIME& time)
{
    return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Source file keys are opened from the current user first, whichever hive held the module key.
bool OpenSourceFileKey(const std::wstring& path, Win32::RegKey& key)
{
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
            return true;
        }
    }
    return false;
}

} // namespace

RegValuesBlock::RegValuesBlock() : exeFileName(FileNamePart(GetExePath()))
{}

RegValuesBlock::~RegValuesBlock() = default;

CSharedMemBlockBase* RegValuesBlock::Create()
{
    return new (std::nothrow) RegValuesBlock;
}

LogFileRecord* RegValuesBlock::FindOrAddLogFile(const std::wstring& name)
{
    if (name.empty()) {
        return nullptr;
    }
    std::wstring configured = Expand(name);
    ToLowerInPlace(configured);
    for (const auto& record : logFiles_) {
        if (record->configuredName == configured) {
            return record.get();
        }
    }
    auto record = std::make_unique<LogFileRecord>();
    record->configuredName = configured;
    record->path = configured;
    logFiles_.push_back(std::move(record));
    return logFiles_.back().get();
}

void RegValuesBlock::ReadSourceFileSettings(HKEY moduleKey, const std::wstring& moduleKeyPath,
                                            const LogSettings& current)
{
    for (DWORD index = 0;; ++index) {
        wchar_t subkey[256];
        DWORD length = 256;
        FILETIME written = {};
        const LONG status =
            RegEnumKeyExW(moduleKey, index, subkey, &length, nullptr, nullptr, nullptr, &written);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return;
        }
        std::wstring name(subkey, length);
        ToLowerInPlace(name);
        auto found = sourceFiles_.find(name);
        if (found != sourceFiles_.end() && ToInteger(written) <= found->second->writeTime) {
            continue;
        }
        Win32::RegKey key;
        if (!OpenSourceFileKey(moduleKeyPath + L"\\" + std::wstring(subkey, length), key)) {
            continue; // a new record is dropped, a known one stays as it was
        }
        LogSettings* settings = nullptr;
        if (found == sourceFiles_.end()) {
            auto made = std::make_unique<LogSettings>(current);
            settings = made.get();
            sourceFiles_.emplace(name, std::move(made));
        } else {
            settings = found->second.get();
        }
        ReadLogSettings(key.Get(), &current, *settings, *this);
        settings->writeTime = ToInteger(written);
    }
}

LogSettings* RegValuesBlock::FindSourceFileSettings(const std::wstring& name)
{
    const auto found = sourceFiles_.find(name);
    return found == sourceFiles_.end() ? nullptr : found->second.get();
}

std::uint32_t RegValuesBlock::PassMask(const LogSettings& own) const
{
    std::uint32_t mask = own.PassBits();
    for (const auto& entry : sourceFiles_) {
        mask |= entry.second->PassBits();
    }
    return mask;
}

void ReadLogSettings(HKEY key, const LogSettings* parent, LogSettings& target, RegValuesBlock& block)
{
    RegReadDword(key, L"LogInfoDetailLevel", target.infoDetailLevel);
    RegReadDword(key, L"LogCategories", target.categories);
    target.categories |= 0xF;
    RegReadDword(key, L"LogOptions", target.options);
    // The default is the file's configured name, not the path written, so that a prepared file
    // (a unique name, a full path) is found again rather than added a second time.
    std::wstring name = target.logFile ? target.logFile->configuredName : std::wstring();
    RegReadString(key, kFileNameValue, name);
    LogFileRecord* record = block.FindOrAddLogFile(name);
    target.logFile = record ? record : (parent ? parent->logFile : nullptr);
}

} // namespace TarnLogging
