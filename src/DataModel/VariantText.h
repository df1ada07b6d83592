// Texts in and out of BSTRs and VARIANTs, made one way across the data model. A BSTR that cannot be
// allocated raises the COM error exception with E_OUTOFMEMORY.
#pragma once

#include "src/DataModel/ComError.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include <oleauto.h>
#include <string>
#include <string_view>

namespace Kaltrix::VariantText {

inline Win32::Bstr NewBstr(std::wstring_view text)
{
    Win32::Bstr bstr;
    *bstr.Put() = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!bstr.Get()) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    return bstr;
}

// A VT_BSTR holding a copy of text (an empty text gives an empty, non-NULL BSTR).
inline Win32::Variant Of(std::wstring_view text)
{
    Win32::Variant value;
    value->bstrVal = NewBstr(text).Detach();
    value->vt = VT_BSTR;
    return value;
}

// A BSTR's text up to its length; the empty text for NULL.
inline std::wstring OfBstr(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

} // namespace Kaltrix::VariantText
