// UTF-8 texts of the wire as BSTRs and back, with lengths rather than terminators.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <string>
#include <string_view>

namespace Win32 {

// A new BSTR of the text; invalid bytes become replacement characters. NULL when memory runs out.
inline BSTR Utf8ToBstr(std::string_view text)
{
    bool ascii = true;
    for (char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ascii || size == 0 ? size : MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(length > 0 ? length : 0));
    if (!result || length <= 0) {
        return result;
    }
    if (ascii) {
        for (int i = 0; i < size; ++i) {
            result[i] = static_cast<wchar_t>(text[i]);
        }
    } else {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result, length);
    }
    return result;
}

// Appends the UTF-16 form of a UTF-8 text; invalid bytes become replacement characters. ASCII, which
// is nearly all of what printers send, is widened as it stands.
inline void AppendUtf16(std::wstring& out, std::string_view text)
{
    const std::size_t at = out.size();
    bool ascii = true;
    for (char c : text) {
        ascii = ascii && (c & 0x80) == 0;
    }
    if (ascii) {
        out.resize(at + text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            out[at + i] = static_cast<wchar_t>(text[i]);
        }
        return;
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length > 0) {
        out.resize(at + static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data() + at, length);
    }
}

// The UTF-8 form of length UTF-16 characters.
inline std::string WideToUtf8Text(const wchar_t* text, std::size_t length)
{
    if (!text || length == 0) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, size, result.data(), bytes, nullptr, nullptr);
    }
    return result;
}

// The UTF-8 form of a BSTR, to its length.
inline std::string BstrToUtf8(BSTR text)
{
    return WideToUtf8Text(text, text ? SysStringLen(text) : 0);
}

} // namespace Win32
