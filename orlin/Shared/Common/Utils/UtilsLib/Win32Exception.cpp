#include "orlin/Shared/Common/Utils/UtilsLib/Win32Exception.h"

#include "orlin/Shared/Common/Utils/UtilsLib/AccessViolation.h"

namespace TarnUtils {

namespace {

constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kIntegerDivideByZero = 0xC0000094;

volatile LONG g_liveCount = 0;

const wchar_t* MessageFor(std::uint32_t code)
{
    switch (code) {
    case kAccessViolation:
        return L"Access violation";
    case kIntegerDivideByZero:
        return L"Division by zero";
    default:
        return L"Win32 exception";
    }
}

} // namespace

CWin32Exception::CWin32Exception(const EXCEPTION_RECORD& record)
    : message_(MessageFor(record.ExceptionCode)), address_(record.ExceptionAddress),
      code_(record.ExceptionCode)
{
    InterlockedIncrement(&g_liveCount);
}

CWin32Exception::CWin32Exception(const CWin32Exception& other)
    : std::exception(other), message_(other.message_), address_(other.address_), code_(other.code_)
{
    InterlockedIncrement(&g_liveCount);
}

CWin32Exception::~CWin32Exception()
{
    InterlockedDecrement(&g_liveCount);
}

const wchar_t* CWin32Exception::GetMessageText() const
{
    return message_;
}

std::int32_t CWin32Exception::GetLiveCount()
{
    return InterlockedCompareExchange(&g_liveCount, 0, 0);
}

void TranslateStructuredException(unsigned int code, EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    if (code == kAccessViolation) {
        throw CAccessViolation(record);
    }
    throw CWin32Exception(record);
}

} // namespace TarnUtils
