// Small helpers of the logging library: registry reads, names, and text formatting.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <string>

namespace TarnLogging {

// Written only for a REG_DWORD of 4 bytes; any other type or size counts as absent.
bool RegReadDword(HKEY key, const wchar_t* valueName, std::uint32_t& value);
// Written only for a REG_SZ.
bool RegReadString(HKEY key, const wchar_t* valueName, std::wstring& value);

// ASCII letters only, so that keys compare the same in every locale.
void ToLowerInPlace(std::wstring& text);

// The part after the last '\' or '/'.
std::wstring FileNamePart(const std::wstring& path);
// The file name without its last extension.
std::wstring WithoutExtension(const std::wstring& fileName);
// Full path of the process's executable.
std::wstring GetExePath();
// Base name, without folder or extension, of the file that holds the logging code.
std::wstring GetOwnModuleBaseName();
// Base name + "[" + process id + "]" + suffix.
std::wstring MakeSharedObjectName(const std::wstring& suffix);

// printf-style formatting with the Windows meaning of "%s" (a wide text) and "%I64d".
std::wstring FormatText(const wchar_t* format, ...);
std::wstring FormatTextV(const wchar_t* format, va_list args);

// Performance counter in microseconds, and the microseconds between two counter values.
std::int64_t CounterNow();
std::int64_t CounterToMicroseconds(std::int64_t ticks);

} // namespace TarnLogging
