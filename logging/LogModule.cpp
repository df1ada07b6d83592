/*
 * Decides whether a log record is written and under which settings, and runs a module from setup
 * to teardown. A record passes from LogString or LogFormatV through WriteWhenEnabled to IsEnabled,
 * which picks the settings, and then to the writer passed in. The module's lock is taken first and
 * the settings block's lock inside it; the latter is released before the writer runs.
 */
#include "logging/LogModule.h"

#include "logging/ExtMonitorSettings.h"
#include "logging/LogFunction.h"
#include "logging/LogHelpers.h"
#include "logging/LogSourceFile.h"
#include "logging/LogThreadState.h"
#include "logging/LogType.h"
#include "logging/RegValuesBlock.h"

namespace TarnLogging {

namespace {

// The mappings keep these sizes at both widths; each holds a pointer to its contents.
constexpr DWORD kSettingsBlockSize = 136;
constexpr DWORD kMonitorBlockSize = 72;

// Releases the section during unwinding too, so a writer that throws does not leave the module
// locked.
class CriticalSectionHold
{
public:
    explicit CriticalSectionHold(CRITICAL_SECTION& section) : section_(section)
    {
        EnterCriticalSection(&section_);
    }
    ~CriticalSectionHold() { LeaveCriticalSection(&section_); }
    CriticalSectionHold(const CriticalSectionHold&) = delete;
    CriticalSectionHold& operator=(const CriticalSectionHold&) = delete;

private:
    CRITICAL_SECTION& section_;
};

std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (; text != nullptr && *text != '\0'; ++text) {
        // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9.
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    }
    return wide;
}

const std::wstring* SourceName(const CLogFunction* scope)
{
    return scope != nullptr && scope->sourceFile_ != nullptr ? &scope->sourceFile_->GetName() : nullptr;
}

} // namespace

CLogModule::CLogModule(const char* moduleName, const wchar_t* buildTimeText)
{
    // Stands outside the try block because the destructor deletes the section even when Init has
    // failed.
    InitializeCriticalSection(&lock_);
    try {
        Init(Widen(moduleName), buildTimeText);
    } catch (const std::exception&) {
        // A module that could not be set up stays uninitialised and ignores every record.
    }
}

void CLogModule::Init(const std::wstring& name, const wchar_t* buildTimeText)
{
    name_ = name.empty() ? GetOwnModuleBaseName() : name;
    buildStamp_ = Widen(__DATE__) + L" " + (buildTimeText ? buildTimeText : L"");
    pollIntervalMs_ = 30000;
    processIdText_ = FormatText(L"[%ld] ", static_cast<long>(GetCurrentProcessId()));
    exeFileName_ = FileNamePart(GetExePath());
    settingsBlock_.Attach(L"RegValues", kSettingsBlockSize, &RegValuesBlock::Create);
    monitorBlock_.Attach(L"ExtMonitor", kMonitorBlockSize, &CExtMonitorSettings::Create);
    current_ = std::make_unique<LogSettings>();
    // Stored last, with release order, so that a thread that reads true also sees the fields set
    // above.
    initialised_.store(true, std::memory_order_release);
}

CLogModule::~CLogModule()
{
    {
        CriticalSectionHold hold(lock_);
        initialised_.store(false, std::memory_order_release);
        current_.reset();
        settingsBlock_.Detach();
        monitorBlock_.Detach();
        queued_.clear();
    }
    // The hold has already ended here; the section must not be deleted while it is still owned.
    DeleteCriticalSection(&lock_);
}

void CLogModule::ResetSettings()
{
    if (current_) {
        current_->writeTime = 0;
        current_->infoDetailLevel = 0;
        // With no category bits set, the test in IsEnabled fails for every type.
        current_->categories = 0;
        current_->options = 0;
        current_->logFile = nullptr;
    }
}

template <class Write> void CLogModule::WriteWhenEnabled(CLogFunction* scope, std::uint32_t type, Write write)
{
    if (!IsInitialised()) {
        return;
    }
    try {
        // Held for the whole write, including the waits for a busy log file, so lines and the
        // queue of one module are handled by one thread at a time.
        CriticalSectionHold hold(lock_);
        Applied applied;
        // The flag is tested again because the destructor may have cleared it while this thread
        // waited for the lock.
        if (IsInitialised() && IsEnabled(SourceName(scope), type, applied)) {
            write(applied);
        }
    } catch (const std::exception&) {
    }
}

void CLogModule::LogString(CLogFunction* scope, std::uint32_t type, const wchar_t* text, bool endOfRecord)
{
    WriteWhenEnabled(scope, type, [&](Applied& applied) {
        InternalLogSimpleString(scope, applied, type, text, endOfRecord);
    });
}

void CLogModule::LogFormatV(CLogFunction* scope, std::uint32_t type, const wchar_t* format, va_list args)
{
    WriteWhenEnabled(scope, type, [&](Applied& applied) {
        // The writer runs at most once per record, so args is not walked a second time.
        InternalLogFormattedString(scope, applied, type, format, args);
    });
}

bool CLogModule::IsEnabled(const std::wstring* sourceFile, std::uint32_t type, Applied& applied)
{
    BlockLock lock(settingsBlock_);
    auto* block = lock.Get<RegValuesBlock>();
    if (block == nullptr) {
        return false;
    }
    PollRegistry(*block);
    LogSettings* live = sourceFile != nullptr ? block->FindSourceFileSettings(*sourceFile) : nullptr;
    if (live == nullptr) {
        // Source file settings replace the module's own entirely; the two are not merged.
        live = current_.get();
    }
    // Copied while the block is locked, since the writer runs after that lock is released.
    applied.values = *live;
    applied.live = live;
    // One shared bit is enough: categories 0x6 enable type 0x2 but not type 0x8.
    const bool enabled = (live->categories & type) != 0;
    if (!enabled && (type & LogType::InfoLevelMask) == 0) {
        // What this finding says about every record of this module, for the rest of the
        // thread's outermost scope.
        RememberOff(this, block->PassMask(*current_));
    }
    return enabled;
}

} // namespace TarnLogging
