// From an enabled record to a line: the scope's pending text, the exit suffix, indentation, the
// prefix fields and tags, and the monitor's notifications.
#include "logging/ExtMonitorSettings.h"
#include "logging/LogFileRecord.h"
#include "logging/LogFunction.h"
#include "logging/LogHelpers.h"
#include "logging/LogModule.h"
#include "logging/LogThreadState.h"
#include "logging/LogType.h"
#include "logging/RegValuesBlock.h"
#include "logging/StructuredExceptionGuard.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include <algorithm>

// winuser.h names GetClassName as a macro; the member keeps its own name here.
#undef GetClassName

namespace TarnLogging {

namespace {

constexpr std::int64_t kCounterModulus = 10000000000LL;

struct Tag
{
    std::uint32_t bit;
    const wchar_t* text;
};

// In the order they appear on a line; information and module levels are placed between them.
constexpr Tag kTagsBeforeInfo[] = {{LogType::Exception, L"(EX) "},
                                   {LogType::Error, L"(##) "},
                                   {LogType::Warning, L"(WN) "},
                                   {LogType::Header, L"(++) "}};
constexpr Tag kTagsAfterInfo[] = {{LogType::State, L"(ST) "},     {LogType::Debug, L"(DB) "},
                                  {LogType::Entry, L"(->) "},     {LogType::Exit, L"(<-) "},
                                  {LogType::ErrorText, L"(**) "}, {LogType::Lock, L"(LK) "},
                                  {LogType::Parameters, L"(IP) "}};

void AppendTags(std::wstring& out, const Tag* begin, const Tag* end, std::uint32_t typeBits)
{
    for (const Tag* tag = begin; tag != end; ++tag) {
        if (typeBits & tag->bit) {
            out += tag->text;
        }
    }
}

std::wstring Tags(std::uint32_t typeBits)
{
    std::wstring tags;
    AppendTags(tags, std::begin(kTagsBeforeInfo), std::end(kTagsBeforeInfo), typeBits);
    if (typeBits & LogType::Info) {
        tags += FormatText(L"(I%d) ", static_cast<int>(typeBits & LogType::InfoLevelMask));
    }
    AppendTags(tags, std::begin(kTagsAfterInfo), std::end(kTagsAfterInfo), typeBits);
    if (typeBits & LogType::ModuleLevelMask) {
        tags += FormatText(L"(M%d) ", static_cast<int>((typeBits & LogType::ModuleLevelMask) >> 12));
    }
    return tags;
}

void ReportFault(const wchar_t* where, const TarnUtils::CWin32Exception& fault)
{
    OutputDebugStringW((std::wstring(L"Exception Exit: ") + where + L" (").c_str());
    OutputDebugStringW(fault.GetMessageText());
    OutputDebugStringW(L")\r\n");
}

std::int64_t ScopeMicroseconds(const CLogFunction& scope)
{
    if (scope.startTime_ != 0) {
        return CounterToMicroseconds(CounterNow() - scope.startTime_);
    }
    // The counter was not taken because the module was switched off when the scope opened.
    return static_cast<std::int64_t>(GetTickCount64() - scope.startTick_) * 1000;
}

// An information record more detailed than the settings ask for is dropped before anything of it is
// formatted.
bool AboveDetailLevel(const LogSettings& settings, std::uint32_t type)
{
    return (type & LogType::Info) != 0 && settings.infoDetailLevel < (type & LogType::InfoLevelMask);
}

// The fault guard covers what reads the caller's memory, the text and the format's arguments, and
// nothing else of the record: a fault elsewhere, in a component that handles its own, stays there.
std::wstring ReadCallerText(const wchar_t* text)
{
    CStructuredExceptionGuard guard;
    return text != nullptr ? std::wstring(text, GuardedTextLength(text)) : std::wstring();
}

std::wstring FormatCallerText(const wchar_t* format, va_list args)
{
    CStructuredExceptionGuard guard;
    return FormatTextV(format, args);
}

} // namespace

void CLogModule::InternalLogSimpleString(CLogFunction* scope, Applied& applied, std::uint32_t type,
                                         const wchar_t* text, bool endOfRecord)
{
    try {
        const LogSettings& settings = applied.values;
        if (AboveDetailLevel(settings, type)) {
            return;
        }
        const std::wstring piece = ReadCallerText(text);
        PrepareLogFile(applied);
        if (scope == nullptr) {
            const LogThreadState* state = FindThreadState();
            EmitLine(settings, type & settings.categories, 0, piece, state ? state->depth : 0);
            return;
        }
        scope->pendingText_ += piece;
        if (endOfRecord) {
            CompleteRecord(*scope, settings, type);
        }
    } catch (const TarnUtils::CWin32Exception& fault) {
        ReportFault(L"InternalLogSimpleString", fault);
        if (scope != nullptr) {
            scope->pendingText_.clear();
        }
    } catch (const std::exception&) {
    }
}

void CLogModule::InternalLogFormattedString(CLogFunction* scope, Applied& applied, std::uint32_t type,
                                            const wchar_t* format, va_list args)
{
    try {
        if (AboveDetailLevel(applied.values, type)) {
            return;
        }
        const std::wstring text = FormatCallerText(format, args);
        InternalLogSimpleString(scope, applied, type, text.c_str(), true);
    } catch (const TarnUtils::CWin32Exception& fault) {
        ReportFault(L"InternalLogFormattedString", fault);
        if (scope != nullptr) {
            scope->pendingText_.clear();
        }
    } catch (const std::exception&) {
    }
}

// An entry or exit line stands at the level of the scope's caller, the scope's other lines one
// level deeper; the level is the thread's own, whatever lines of the scopes around were written.
void CLogModule::CompleteRecord(CLogFunction& scope, const LogSettings& settings, std::uint32_t type)
{
    if ((type & LogType::Exit) && (settings.options & LogOption::Duration)) {
        std::wstring duration = FormatText(L" (Dur: %I64d us) ", ScopeMicroseconds(scope));
        scope.pendingText_ += duration.substr(0, 50);
    }
    const std::uint32_t levels = (type & (LogType::Entry | LogType::Exit)) ? scope.level_ : scope.level_ + 1;
    EmitLine(settings, type & settings.categories, scope.line_, scope.pendingText_, levels);
    scope.pendingText_.clear();
    if (type & LogType::Entry) {
        NotifyMonitor(CExtMonitorSettings::ClassChange, scope.GetClassName());
        NotifyMonitor(CExtMonitorSettings::Entered, scope.GetShortName());
    }
    if (type & LogType::Exit) {
        NotifyMonitor(CExtMonitorSettings::Exited, scope.GetShortName());
    }
}

// The monitor's own thread makes the call; the record only hands it over.
void CLogModule::NotifyMonitor(int mode, const std::wstring& text)
{
    BlockLock monitor(monitorBlock_);
    if (monitor) {
        monitor.Get<CExtMonitorSettings>()->Notify(mode, text.c_str());
    }
}

void CLogModule::EmitLine(const LogSettings& settings, std::uint32_t typeBits, std::uint32_t line,
                          const std::wstring& text, std::uint32_t levels)
{
    const std::wstring prefix = BuildPrefix(settings, typeBits, line);
    const std::wstring indent(
        (settings.options & LogOption::Indent) ? 2 * std::min(levels, kMaxIndentLevels) : 0, L' ');
    if ((typeBits & LogType::DebugOutput) || (settings.options & LogOption::DebuggerCopy)) {
        OutputDebugStringW((prefix + indent + text + L"\r\n").c_str());
    }
    WriteToFile(settings, prefix, indent, text);
    if (settings.options & LogOption::Elapsed) {
        previousLineTime_ = CounterNow();
    }
}

std::wstring CLogModule::BuildPrefix(const LogSettings& settings, std::uint32_t typeBits, std::uint32_t line)
{
    const std::uint32_t options = settings.options;
    const bool compact = (options & LogOption::Compact) != 0;
    std::wstring prefix;
    SYSTEMTIME now = {};
    if (options & (LogOption::Date | LogOption::Time)) {
        GetLocalTime(&now);
    }
    if (options & LogOption::Date) {
        prefix += FormatText(compact ? L"%04d%02d%02d" : L"%04d/%02d/%02d ", now.wYear, now.wMonth, now.wDay);
    }
    if (options & LogOption::Time) {
        prefix +=
            FormatText(compact ? L"%02d%02d%02d" : L"%02d:%02d:%02d ", now.wHour, now.wMinute, now.wSecond);
    }
    if (options & LogOption::Counter) {
        const std::int64_t micro = CounterToMicroseconds(CounterNow()) % kCounterModulus;
        prefix += FormatText(compact ? L":%10.10I64d " : L"%10.10I64d ", micro);
    }
    if (options & LogOption::Elapsed) {
        const std::int64_t milli = CounterToMicroseconds(CounterNow() - previousLineTime_) / 1000;
        prefix += FormatText(L"(%6.6I64d ms) ", milli);
    }
    if (options & LogOption::ProcessId) {
        prefix += processIdText_;
    }
    if (options & LogOption::ThreadId) {
        prefix += FormatText(L"{tid: 0x%04X} ", static_cast<unsigned>(GetCurrentThreadId()));
    }
    if (options & LogOption::Counter) {
        prefix += line != 0 ? FormatText(L"%04d: ", static_cast<int>(line)) : std::wstring(6, L' ');
    }
    return prefix + Tags(typeBits);
}

} // namespace TarnLogging
