// UTF-8 texts of the wire as BSTRs and back, with lengths rather than terminators.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <string_view>

namespace Win32 {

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

// A new BSTR of the text; invalid bytes become replacement characters. NULL when memory runs out.
inline BSTR Utf8ToBstr(std::string_view text)
{
    std::wstring wide;
    AppendUtf16(wide, text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// The UTF-8 form of length UTF-16 characters.
inline std::string WideToUtf8Text(const wchar_t* text, std::size_t length)
{
    return TarnUtils::WideToUtf8(text, static_cast<int>(length));
}

// The UTF-8 form of a BSTR, to its length.
inline std::string BstrToUtf8(BSTR text)
{
    return WideToUtf8Text(text, text ? SysStringLen(text) : 0);
}

} // namespace Win32
