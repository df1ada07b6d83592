// A structured exception (a machine fault) carried as a standard exception, so that code which
// installs the translator can catch it like any other. A process-wide count of live objects tells
// closing log scopes that such an exception is on its way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>

namespace TarnUtils {

class CWin32Exception : public std::exception
{
public:
    explicit CWin32Exception(const EXCEPTION_RECORD& record);
    CWin32Exception(const CWin32Exception& other);
    CWin32Exception& operator=(const CWin32Exception&) = default;
    ~CWin32Exception() override;

    // "Access violation", "Division by zero" or "Win32 exception"; a fixed text, never freed.
    virtual const wchar_t* GetMessageText() const;

    const void* GetAddress() const { return address_; }
    std::uint32_t GetCode() const { return code_; }

    // Number of exception objects (copies included) alive in the process right now.
    static std::int32_t GetLiveCount();

private:
    const wchar_t* message_;
    const void* address_;
    std::uint32_t code_;
};

// Throws the exception object for a structured exception: CAccessViolation for an access
// violation, CWin32Exception for every other code. Only the exception record is read.
[[noreturn]] void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS* pointers);

} // namespace TarnUtils
