// The function scope: writes an entry record when constructed and an exit record when destroyed,
// and carries the function's further records to its module. Logging never changes the thread's
// last error and never throws into the caller.
#pragma once

#include <cstdint>
#include <string>

// winuser.h defines GetClassName as a macro; the member keeps its own name whatever came first.
#pragma push_macro("GetClassName")
#undef GetClassName

namespace TarnLogging {

class CLogModule;
class CLogSourceFile;
struct LogThreadState;

class CLogFunction
{
public:
    // scopeText is the function's qualified name; it is not copied and must outlive the scope.
    CLogFunction(CLogModule* module, const CLogSourceFile* sourceFile, const wchar_t* scopeText,
                 std::uint32_t line);
    virtual ~CLogFunction();
    CLogFunction(const CLogFunction&) = delete;
    CLogFunction& operator=(const CLogFunction&) = delete;

    // A record without endOfRecord only appends its text; the next call with it completes the record.
    void LogString(std::uint32_t type, std::uint32_t line, const wchar_t* text, bool endOfRecord);

    const std::wstring& GetShortName();
    const std::wstring& GetClassName();

    // Layout below is private to the logging library.
    CLogModule* module_;
    const CLogSourceFile* sourceFile_;
    std::uint32_t line_;
    std::int64_t startTime_;
    std::wstring pendingText_;
    const wchar_t* scopeText_;
    bool splitDone_;
    std::wstring className_;
    std::wstring shortName_;
    LogThreadState* threadState_; // the creating thread's, which alone uses the scope
    std::uint64_t startTick_;     // tick count at construction, read anyway for the off check
    std::uint32_t level_;         // scopes already open on the thread when this one opened

private:
    bool IsKnownOff(std::uint32_t type) const;
    void SplitScopeName();
    void WriteExit();

    friend void LogFormat(CLogFunction& scope, std::uint32_t type, std::uint32_t line, const wchar_t* format,
                          ...);
};

// A formatted, always complete record through a scope. "%s" takes a wide text, "%d" a 32-bit
// integer, "%p" a pointer and "%I64d" a 64-bit integer.
void LogFormat(CLogFunction& scope, std::uint32_t type, std::uint32_t line, const wchar_t* format, ...);

} // namespace TarnLogging

#pragma pop_macro("GetClassName")
