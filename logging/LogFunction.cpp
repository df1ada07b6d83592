#include "logging/LogFunction.h"

#include "logging/LastErrorRestore.h"
#include "logging/LogHelpers.h"
#include "logging/LogModule.h"
#include "logging/LogThreadState.h"
#include "logging/LogType.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include <cstdarg>

// winuser.h names GetClassName as a macro; the member keeps its own name here.
#undef GetClassName

namespace TarnLogging {

namespace {

constexpr std::size_t kSplitBuffer = 256;
constexpr wchar_t kPendingMarker[] = L"   *** UNHANDLED EXCEPTION PENDING ***";

} // namespace

// Switched off, a scope costs a thread-state read, a tick count and a few compares: no kernel
// call, lock or allocation once the module has answered "off" during this outermost scope.
CLogFunction::CLogFunction(CLogModule* module, const CLogSourceFile* sourceFile, const wchar_t* scopeText,
                           std::uint32_t line)
    : module_(module), sourceFile_(sourceFile), line_(line), startTime_(0),
      scopeText_(scopeText ? scopeText : L""), splitDone_(false), threadState_(FindThreadState()),
      startTick_(GetTickCount64()), level_(0)
{
    if (threadState_ == nullptr) {
        threadState_ = GetThreadState(); // the thread's first scope
    }
    if (threadState_ != nullptr) {
        level_ = threadState_->depth++;
        if (level_ == 0) {
            ++threadState_->epoch;
        }
    }
    if (module_ == nullptr ||
        (threadState_ != nullptr &&
         threadState_->IsKnownOff(module_, LogType::Entry | LogType::Exit, startTick_))) {
        return;
    }
    try {
        startTime_ = CounterNow();
        LogString(LogType::Entry, line, GetShortName().c_str(), true);
    } catch (...) {
    }
}

CLogFunction::~CLogFunction()
{
    if (module_ != nullptr && !IsKnownOff(LogType::Exit)) {
        try {
            WriteExit();
        } catch (...) {
        }
    }
    if (threadState_ != nullptr && threadState_->depth > 0) {
        --threadState_->depth;
    }
}

void CLogFunction::WriteExit()
{
    if (TarnUtils::CWin32Exception::GetLiveCount() > 0) {
        LogString(LogType::Exit, 0, GetShortName().c_str(), false);
        LogString(LogType::Exit, 0, kPendingMarker, true);
    } else {
        LogString(LogType::Exit, 0, GetShortName().c_str(), true);
    }
}

bool CLogFunction::IsKnownOff(std::uint32_t type) const
{
    return threadState_ != nullptr && threadState_->IsKnownOff(module_, type, GetTickCount64());
}

void CLogFunction::LogString(std::uint32_t type, std::uint32_t line, const wchar_t* text, bool endOfRecord)
{
    if (module_ == nullptr || IsKnownOff(type)) {
        return;
    }
    CLastErrorRestore keep;
    line_ = line;
    module_->LogString(this, type, text, endOfRecord);
}

const std::wstring& CLogFunction::GetShortName()
{
    if (!splitDone_) {
        SplitScopeName();
    }
    return shortName_;
}

const std::wstring& CLogFunction::GetClassName()
{
    if (!splitDone_) {
        SplitScopeName();
    }
    return className_;
}

// Template arguments are dropped, then the last two components of the qualified name give the
// class part and the short name: "Kaltrix::IPPOperations::SetScheme" gives "IPPOperations" and
// "IPPOperations::SetScheme".
void CLogFunction::SplitScopeName()
{
    splitDone_ = true;
    wchar_t copied[kSplitBuffer];
    std::size_t length = 0;
    int depth = 0;
    std::size_t components = 0;
    std::size_t last = 0;
    std::size_t secondLast = 0;
    const auto componentAt = [&](std::size_t start) {
        secondLast = last;
        last = start;
        ++components;
    };
    if (scopeText_[0] != L':') {
        componentAt(0);
    }
    for (const wchar_t* c = scopeText_; *c != L'\0' && length < kSplitBuffer - 1; ++c) {
        if (*c == L'<') {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (*c == L'>') {
                --depth;
            }
            continue;
        }
        copied[length++] = *c;
        if (*c == L':' && length >= 2 && copied[length - 2] == L':') {
            componentAt(length);
        }
    }
    const std::wstring text(copied, length);
    if (components >= 2) {
        className_ = text.substr(secondLast, last - 2 - secondLast);
        shortName_ = text.substr(secondLast);
    } else {
        className_.clear();
        shortName_ = text;
    }
    if (shortName_.empty()) {
        shortName_ = scopeText_;
    }
}

void LogFormat(CLogFunction& scope, std::uint32_t type, std::uint32_t line, const wchar_t* format, ...)
{
    if (scope.module_ == nullptr || scope.IsKnownOff(type)) {
        return;
    }
    try {
        CLastErrorRestore keep;
        scope.line_ = line;
        va_list args;
        va_start(args, format);
        scope.module_->LogFormatV(&scope, type, format, args);
        va_end(args);
    } catch (...) {
    }
}

} // namespace TarnLogging
