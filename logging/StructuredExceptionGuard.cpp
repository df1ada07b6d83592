#include "logging/StructuredExceptionGuard.h"

#include "logging/LogThreadState.h"
#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include <cstdio>
#include <cwchar>

extern "C" [[noreturn]] void kaltThrowPendingFault();

#if defined(__x86_64__)
// Entered with whatever stack alignment the faulting code had. The frame pointer lets the unwinder
// find its way back to the fault while the stack is realigned for the call.
asm(".text\n"
    ".globl kaltFaultTrampoline\n"
    ".def kaltFaultTrampoline; .scl 2; .type 32; .endef\n"
    ".seh_proc kaltFaultTrampoline\n"
    "kaltFaultTrampoline:\n"
    "    pushq %rbp\n"
    "    .seh_pushreg %rbp\n"
    "    movq %rsp, %rbp\n"
    "    .seh_setframe %rbp, 0\n"
    "    .seh_endprologue\n"
    "    andq $-16, %rsp\n"
    "    subq $32, %rsp\n"
    "    call kaltThrowPendingFault\n"
    "    int3\n"
    "    .seh_endproc\n");
extern "C" void kaltFaultTrampoline();
#endif

namespace TarnLogging {

namespace {

constexpr DWORD kStackOverflow = 0xC00000FD;

// Error-severity system codes are machine faults; debugger output, breakpoints, C++ exceptions
// (customer codes) and a stack overflow, which leaves no room to throw, are left alone.
bool IsMachineFault(const EXCEPTION_RECORD& record)
{
    const DWORD code = record.ExceptionCode;
    return (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0 && (code & 0xF0000000u) == 0xC0000000u &&
           code != kStackOverflow;
}

#if defined(__i386__)
[[noreturn]] void ResumeAfterFault()
{
    std::longjmp(*FindThreadState()->resume, 1);
}
#endif

// Redirects the faulting thread into a function that throws, as if the faulting instruction had
// called it, so that unwinding runs every destructor between the fault and the record's handler.
LONG CALLBACK FaultHandler(EXCEPTION_POINTERS* info)
{
    LogThreadState* state = FindThreadState();
    if (state == nullptr || state->armed == 0 || state->faultPending ||
        !IsMachineFault(*info->ExceptionRecord)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    state->fault = *info->ExceptionRecord;
    state->fault.ExceptionRecord = nullptr;
    state->faultPending = true;
    CONTEXT& context = *info->ContextRecord;
#if defined(__x86_64__)
    // The return address is one past the fault, so that the handler tables see the faulting
    // instruction itself.
    context.Rsp -= sizeof(DWORD64);
    *reinterpret_cast<DWORD64*>(context.Rsp) = context.Rip + 1;
    context.Rip = reinterpret_cast<DWORD64>(&kaltFaultTrampoline);
#elif defined(__i386__)
    if (state->resume != nullptr) {
        // 32-bit runtime frames carry no unwind tables for our unwinder: return to the call site.
        context.Esp = ((context.Esp - 64) & ~DWORD(15)) - sizeof(DWORD);
        *reinterpret_cast<DWORD*>(context.Esp) = 0;
        context.Eip = reinterpret_cast<DWORD>(&ResumeAfterFault);
    } else {
        context.Esp -= sizeof(DWORD);
        *reinterpret_cast<DWORD*>(context.Esp) = context.Eip + 1;
        context.Eip = reinterpret_cast<DWORD>(&kaltThrowPendingFault);
    }
#else
#error "fault redirection is written for x86 and x86-64"
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

CStructuredExceptionGuard::CStructuredExceptionGuard() : state_(GetThreadState())
{
    if (state_ != nullptr && state_->armed++ == 0) {
        state_->faultHandler = AddVectoredExceptionHandler(1, &FaultHandler);
    }
}

CStructuredExceptionGuard::~CStructuredExceptionGuard()
{
    if (state_ != nullptr && --state_->armed == 0) {
        if (state_->faultHandler != nullptr) {
            RemoveVectoredExceptionHandler(state_->faultHandler);
            state_->faultHandler = nullptr;
        }
        state_->faultPending = false;
    }
}

#if defined(__i386__)

namespace {

template <class Call> auto CallWithResume(Call call) -> decltype(call())
{
    LogThreadState* const state = FindThreadState();
    if (state == nullptr || state->armed == 0) {
        return call();
    }
    std::jmp_buf resume;
    std::jmp_buf* const outer = state->resume;
    state->resume = &resume;
    if (setjmp(resume) != 0) {
        state->resume = outer;
        kaltThrowPendingFault();
    }
    auto result = call();
    state->resume = outer;
    return result;
}

} // namespace

int GuardedFormatLength(const wchar_t* format, va_list args)
{
    return CallWithResume([&] { return _vscwprintf(format, args); });
}

int GuardedFormat(wchar_t* out, std::size_t count, const wchar_t* format, va_list args)
{
    return CallWithResume([&] { return _vsnwprintf(out, count, format, args); });
}

std::size_t GuardedTextLength(const wchar_t* text)
{
    return CallWithResume([&] { return std::wcslen(text); });
}

#else

int GuardedFormatLength(const wchar_t* format, va_list args)
{
    return _vscwprintf(format, args);
}

int GuardedFormat(wchar_t* out, std::size_t count, const wchar_t* format, va_list args)
{
    return _vsnwprintf(out, count, format, args);
}

std::size_t GuardedTextLength(const wchar_t* text)
{
    return std::wcslen(text);
}

#endif

} // namespace TarnLogging

extern "C" void kaltThrowPendingFault()
{
    using namespace TarnLogging;
    LogThreadState* state = FindThreadState();
    EXCEPTION_RECORD record = state->fault;
    EXCEPTION_POINTERS pointers = {&record, nullptr};
    TarnUtils::TranslateStructuredException(record.ExceptionCode, &pointers);
}
