#include "logging/LogHelpers.h"

#include "logging/StructuredExceptionGuard.h"

#include <vector>

namespace TarnLogging {

bool RegReadDword(HKEY key, const wchar_t* valueName, std::uint32_t& value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data)) {
        return false;
    }
    value = data;
    return true;
}

bool RegReadString(HKEY key, const wchar_t* valueName, std::wstring& value)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        return false;
    }
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    buffer.back() = L'\0';
    value = buffer.data(); // stops at the first terminating zero
    return true;
}

void ToLowerInPlace(std::wstring& text)
{
    for (auto& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
}

std::wstring FileNamePart(const std::wstring& path)
{
    const auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring WithoutExtension(const std::wstring& fileName)
{
    const auto dot = fileName.find_last_of(L'.');
    return dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
}

std::wstring GetExePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetOwnModuleBaseName()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&GetOwnModuleBaseName), &self)) {
        return std::wstring();
    }
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    return WithoutExtension(FileNamePart(std::wstring(path, length)));
}

std::wstring MakeSharedObjectName(const std::wstring& suffix)
{
    return GetOwnModuleBaseName() + L"[" + std::to_wstring(GetCurrentProcessId()) + L"]" + suffix;
}

std::wstring FormatText(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = FormatTextV(format, args);
    va_end(args);
    return text;
}

// The arguments come from callers, so the runtime's formatting runs under the fault guard.
std::wstring FormatTextV(const wchar_t* format, va_list args)
{
    if (format == nullptr) {
        return std::wstring();
    }
    va_list counting;
    va_copy(counting, args);
    const int length = GuardedFormatLength(format, counting);
    va_end(counting);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    va_list writing;
    va_copy(writing, args);
    const int written = GuardedFormat(text.data(), text.size(), format, writing);
    va_end(writing);
    text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return text;
}

namespace {

std::int64_t CounterFrequency()
{
    static const std::int64_t frequency = [] {
        LARGE_INTEGER value;
        return QueryPerformanceFrequency(&value) && value.QuadPart > 0 ? value.QuadPart : 1000000;
    }();
    return frequency;
}

} // namespace

std::int64_t CounterNow()
{
    LARGE_INTEGER value;
    return QueryPerformanceCounter(&value) ? value.QuadPart : 0;
}

// Split so that ticks x 1,000,000 cannot overflow after a long uptime.
std::int64_t CounterToMicroseconds(std::int64_t ticks)
{
    const std::int64_t frequency = CounterFrequency();
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

} // namespace TarnLogging
