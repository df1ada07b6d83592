// Text helpers of kaltinfo: UTF-8 and UTF-16, a VARIANT as text, and output to the console.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <string>

namespace KaltInfo {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& text);
// A value as the user reads it: a number in decimal, a list joined by ", "; "" when it has none.
std::wstring ValueText(const VARIANT& value);
// "0x80004005".
std::wstring Hex(HRESULT code);
// UTF-8 lines on stdout and stderr.
void Out(const std::wstring& text);
void Err(const std::wstring& text);

} // namespace KaltInfo
