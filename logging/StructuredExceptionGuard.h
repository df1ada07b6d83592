// Turns a machine fault inside a log record into a TarnUtils::CWin32Exception that the record's
// own handler catches. GCC offers no per-thread structured-exception translator, so a vectored
// handler stands in for one: it is installed while a record reads the caller's text or applies the
// caller's format, acts only for that thread, and leaves every other fault to whoever handles it.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace TarnLogging {

struct LogThreadState;

class CStructuredExceptionGuard
{
public:
    CStructuredExceptionGuard();
    ~CStructuredExceptionGuard();
    CStructuredExceptionGuard(const CStructuredExceptionGuard&) = delete;
    CStructuredExceptionGuard& operator=(const CStructuredExceptionGuard&) = delete;

private:
    LogThreadState* state_;
};

// The C runtime calls that read caller memory. Inside a guarded record a fault in them arrives as
// a thrown CWin32Exception.
int GuardedFormatLength(const wchar_t* format, va_list args);
int GuardedFormat(wchar_t* out, std::size_t count, const wchar_t* format, va_list args);
std::size_t GuardedTextLength(const wchar_t* text);

} // namespace TarnLogging
